// Host commands of the engine that fail part way: memory that runs out at any allocation, or a
// host answer that throws, ends the command with a message and its failure value; the reservoir
// tree, the plot list and the interpretations are left whole, and the host's next command works.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "data/CFrmChangeF.h"
#include "platform/forms/dialog_presenter.h"
#include "support/utils_fixture.h"
#include "support/well_table.h"

namespace korva {
namespace {

using test::AllocationFailure;

constexpr int kLogLog = 7;

// An engine on the real utility object with a drawdown and a build-up in well 0 (the build-up
// analysed).
class CoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }
    void Restart() {
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
        engine.reset();
        if (!fx) fx = std::make_unique<test::UtilsFixture>();  // the utility object serves every engine
        engine = std::make_unique<CKorvaGlobalData>(fx->utils);
        ASSERT_TRUE(engine->bStartUpComplete());
        test::MeasuredRows rows;
        for (int r = 0; r <= 40; ++r) {
            const double t = 0.25 * r;
            rows.t.push_back(t);
            rows.p.push_back(t <= 5.0 ? 5000.0 - 40.0 * std::log1p(t) : 4840.0 + 20.0 * std::log1p(t - 5.0));
            rows.q.push_back(t < 5.0 ? 500.0 : 0.0);
        }
        test::PutRowsIntoWell(*engine, 0, rows);
        engine->iCurrentWell = 0;
        engine->iAnalysisTP.fill(0);
        engine->iAnalysisTP[0] = 1;
        engine->iNoAnalysisTP = 1;
        ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
        fx->presenter->ClearMessages();
    }
    // A log-log plot of the analysed period, made current; -1 when none could be added.
    int LogLogPlot() {
        const int g = engine->AddNewGraph(kLogLog, 0);
        if (g < 0) return g;
        engine->iCurrentPlot = g;
        auto graph = engine->GraphAt(g);
        graph->arriTestPeriod = engine->iAnalysisTP;
        graph->iNoofTestPeriod = engine->iNoAnalysisTP;
        return g;
    }
    int Plots() const { return static_cast<int>(engine->lpAnalysisPlots->Graphs.size()); }
    int CurrentDatasets() const { return engine->CurrentGraph() ? engine->CurrentGraph()->iNoOfDataSets : 0; }
    // Every interpretation holds one entry per plot in each of its per-plot lists, and every
    // generated set belongs to a plot of the list.
    bool bOneEntryPerPlot() const {
        const std::size_t n = engine->lpAnalysisPlots->Graphs.size();
        for (const auto& layer : engine->gInterpretation)
            for (const auto& p : layer)
                for (std::size_t size : {p.lpQMatchTestTPRs.size(), p.iNoOfLinesArray.size(), p.lpLineData.size(),
                                         p.xAxis.size(), p.yAxis.size(), p.rAxis.size(), p.bScalesSet.size()})
                    if (size != n) return false;
        for (const auto& set : engine->GenSetList)
            if (set && (set->iPlot < 0 || set->iPlot >= static_cast<int>(n))) return false;
        return true;
    }
    bool HasFailureMessage(const std::string& what) const {
        for (const auto& m : fx->presenter->Messages())
            if (m.kind == kMsgError && m.text.find("could not be completed") != std::string::npos &&
                m.text.find(what) != std::string::npos)
                return true;
        return false;
    }
    void SaveInterpretation(INTERPRETATION& interp) {
        CKorvaGlobalData& e = *engine;
        e.CopyCurrentDataToInterpretation(e.Reservoir.lpWells[0], e.Reservoir.lpLayers[0], *e.lpAnalysisPlots,
                                          e.lpRegimes, e.iNoOfFlowRegimes, e.AnalysisMethodsList, e.lpRulesData,
                                          interp);
    }
    void LoadInterpretation(INTERPRETATION& interp) {
        CKorvaGlobalData& e = *engine;
        e.CopyInterpretationToCurrentData(e.Reservoir.lpWells[0], e.Reservoir.lpLayers[0], *e.lpAnalysisPlots,
                                          e.lpRegimes, e.iNoOfFlowRegimes, e.AnalysisMethodsList, e.lpRulesData,
                                          interp, false);
    }

    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
    std::unique_ptr<test::UtilsFixture> fx;
    std::unique_ptr<CKorvaGlobalData> engine;
};

// A command in the state it is given: `run` makes it (its answer, true for a command that
// answers nothing), `done` says afterwards whether it did its work, `whole` that what it changes
// is as it was or as the command leaves it, never a mixture, and `later` is what the host does
// next, which must work after any failure.
struct CoreCommand {
    std::function<void()> arrange;
    std::function<bool()> run;
    std::function<bool()> done;
    std::function<bool()> whole;
    std::function<bool()> later;
};

class CoreCommandFailure : public CoreCommandTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::vector<INTERPRETATION> backups;
    INTERPRETATION saved;

    int ImageWellColumns(int l) const {
        const auto& t = engine->Reservoir.lpLayers[static_cast<std::size_t>(l)].lpImageWells;
        return t ? t->iNoOfDataColumns : -1;
    }
    std::vector<std::string> Layers() const {
        std::vector<std::string> v;
        for (int l = 0; l < engine->Reservoir.iNoOfLayers; ++l) {
            const LAYER& layer = engine->Reservoir.lpLayers[static_cast<std::size_t>(l)];
            v.push_back(layer.szLayerName + ":" + std::to_string(layer.RockProp.fLayerThickness));
        }
        return v;
    }
    bool bRestored() const {
        return engine->gInterpretation[0][0].szName == "first" && engine->gInterpretation[0][1].szName == "second";
    }
    CoreCommand Command(const std::string& name) {
        CKorvaGlobalData& e = *engine;
        auto nothing = [] {};
        auto always = [] { return true; };
        // A command that answers nothing: its work shows in the state afterwards.
        auto command = [](std::function<void()> f) {
            return [f] {
                f();
                return true;
            };
        };
        if (name == "AddWell") {
            // Two layers with the image-well table the host made for each: X and Y of well 0.
            auto columns = [this](int n) { return ImageWellColumns(0) == n && ImageWellColumns(1) == n; };
            return {[&e] {
                        e.AddLayer("Second");
                        for (int l = 0; l < 2; ++l)
                            e.bCreateTPR(e.Reservoir.lpLayers[static_cast<std::size_t>(l)].lpImageWells, 4, 2, true);
                    },
                    command([&e] { e.AddWell("Observer"); }),
                    [&e, columns] { return e.Reservoir.iNoOfWells == 2 && columns(4); },
                    [&e, columns] { return columns(2 * e.Reservoir.iNoOfWells); },
                    [&e, columns] {
                        e.AddWell("Third");
                        const int n = e.Reservoir.iNoOfWells;
                        return e.Reservoir.lpWells[static_cast<std::size_t>(n) - 1].szWellName == "Third" && columns(2 * n);
                    }};
        }
        if (name == "AddLayer") {
            auto added = [&e](int n, const char* name) {
                return e.Reservoir.iNoOfLayers == n && e.Reservoir.lpLayers[static_cast<std::size_t>(n) - 1].szLayerName == name;
            };
            return {nothing, command([&e] { e.AddLayer("Second"); }), [added] { return added(2, "Second"); },
                    [&e, added] { return e.Reservoir.iNoOfLayers == 1 || added(2, "Second"); },
                    [&e, added] {
                        const int n = e.Reservoir.iNoOfLayers;
                        e.AddLayer("Third");
                        return added(n + 1, "Third");
                    }};
        }
        if (name == "DeleteLayer") {
            // Layers A, B and C, told apart by their names and their thicknesses.
            const std::vector<std::string> three{"A:10.000000", "B:20.000000", "C:30.000000"};
            const std::vector<std::string> two{"B:20.000000", "C:30.000000"};
            return {[&e] {
                        e.AddLayer("B");
                        e.AddLayer("C");
                        e.Reservoir.lpLayers[0].szLayerName = "A";
                        for (int l = 0; l < 3; ++l)
                            e.Reservoir.lpLayers[static_cast<std::size_t>(l)].RockProp.fLayerThickness = 10.0 * (l + 1);
                    },
                    command([&e] { e.DeleteLayer(0); }), [this, two] { return Layers() == two; },
                    [this, three, two] { return Layers() == three || Layers() == two; },
                    [this, &e] {
                        const int n = e.Reservoir.iNoOfLayers;
                        e.DeleteLayer(0);
                        return e.Reservoir.iNoOfLayers == n - 1 && Layers().back() == "C:30.000000";
                    }};
        }
        if (name == "AddNewGraph")
            return {[this] { LogLogPlot(); }, [&e] { return e.AddNewGraph(kLogLog, 0) == 1; },
                    [this] { return Plots() == 2; }, [this] { return bOneEntryPerPlot(); },
                    [this] { return LogLogPlot() == Plots() - 1 && bOneEntryPerPlot(); }};
        if (name == "InitialiseAnalysisPlot") {
            auto plotted = [this, &e] { return CurrentDatasets() > 0 && !e.lpLogLogTPR.empty(); };
            return {[this] { LogLogPlot(); }, command([&e] { e.InitialiseAnalysisPlot(kLogLog); }), plotted, always,
                    [&e, plotted] {
                        e.InitialiseAnalysisPlot(kLogLog);
                        return plotted();
                    }};
        }
        if (name == "bValidateTPRforAnalysis") {
            // The flow periods are built again from the rates.
            auto periods = [&e] { return e.GetAnalysisTPR()->iNoOfTestPeriods == 2; };
            return {[&e] { e.GetAnalysisTPR()->iNoOfFlowPeriods = 0; }, [&e] { return e.bValidateTPRforAnalysis(false); },
                    periods, [&e] { return e.iNoAnalysisTP == 1 && e.iAnalysisTP[0] == 1; },
                    [&e, periods] { return e.bValidateTPRforAnalysis(false) && periods(); }};
        }
        if (name == "BackupLayerInterpretations") {
            auto backedUp = [this] {
                return backups.size() >= 2 && backups[0].szName == "first" && backups[1].szName == "second";
            };
            return {[this, &e] {
                        LogLogPlot();
                        e.gInterpretation[0][0].szName = "first";
                        e.gInterpretation[0][1].szName = "second";
                    },
                    command([this, &e] { e.BackupLayerInterpretations(e.gInterpretation[0], backups, 2); }), backedUp,
                    // A backup made in part is not kept: a restore then changes nothing.
                    [this, backedUp] { return backups.empty() || backedUp(); },
                    [this, &e, backedUp] {
                        e.BackupLayerInterpretations(e.gInterpretation[0], backups, 2);
                        if (!backedUp()) return false;
                        e.gInterpretation[0][0].szName = e.gInterpretation[0][1].szName = "changed";
                        e.RestoreLayerInterpretations(&e.gInterpretation[0], backups, 2);
                        return bRestored();
                    }};
        }
        if (name == "CopyCurrentDataToInterpretation") {
            auto savedWhole = [this, &e] { return saved.iPlot == e.iCurrentPlot && saved.iNoAnalysisTP == 1; };
            return {[this, &e] {
                        LogLogPlot();
                        e.InitialiseAnalysisPlot(kLogLog);
                        e.AllocateInterpretation(saved);
                        saved.iPlot = -1;
                    },
                    command([this] { SaveInterpretation(saved); }), savedWhole, always,
                    [this, savedWhole] {
                        SaveInterpretation(saved);
                        return savedWhole();
                    }};
        }
        if (name == "CopyInterpretationToCurrentData") {
            auto loaded = [this] { return CurrentDatasets() > 0 && bOneEntryPerPlot(); };
            return {[this, &e] {
                        LogLogPlot();
                        e.InitialiseAnalysisPlot(kLogLog);
                        e.AllocateInterpretation(saved);
                        SaveInterpretation(saved);
                    },
                    command([this] { LoadInterpretation(saved); }), loaded, [this] { return bOneEntryPerPlot(); },
                    [this, loaded] {
                        LoadInterpretation(saved);
                        return loaded();
                    }};
        }
        if (name == "Change_F_Parameter")
            return {[this, &e] {
                        presenter->SetScriptFor<CFrmChangeF>("CFrmChangeF", [](CFrmChangeF& f) {
                            f.txtF.EnterText("0.5");
                            f.chkApplyNonDarcy.SetChecked(true);
                            f.btnOK.PerformClick();
                        });
                        e.bApplyNonDarcy = false;
                    },
                    command([&e] { e.Change_F_Parameter(); }), [&e] { return e.bApplyNonDarcy; }, always,
                    [&e] {
                        e.bApplyNonDarcy = false;
                        e.Change_F_Parameter();
                        return e.bApplyNonDarcy;
                    }};
        ADD_FAILURE() << "no command " << name;
        return {nothing, [] { return false; }, always, always, [] { return false; }};
    }
};

// Memory runs out at each allocation of the command in turn: no exception reaches the host, what
// the command changes is left whole, a failure the command meets itself is reported, and what
// the host does next works.
TEST_P(CoreCommandFailure, MemoryRunningOutAtAnyAllocationEndsTheCommandCleanly) {
    int failed = 0, reported = 0;  // runs that met the failure, and those the command reported
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Restart();
        backups.clear();
        saved = INTERPRETATION{};
        CoreCommand command = Command(GetParam());
        command.arrange();
        fx->presenter->ClearMessages();
        bool bAnswer = false;
        AllocationFailure failure(n);
        EXPECT_NO_THROW(bAnswer = command.run());
        failure.Stop();
        if (!failure.Failed()) {
            EXPECT_TRUE(bAnswer && command.done()) << "the command without a failure";
            break;
        }
        ++failed;
        EXPECT_TRUE(command.whole());
        EXPECT_FALSE(engine->bgWizDisable);
        const auto messages = fx->presenter->Messages();
        if (std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m.kind == kMsgError; })) ++reported;
        EXPECT_TRUE(command.later());
        if (HasFailure()) break;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(reported, 0) << "no failure was reported";
}

INSTANTIATE_TEST_SUITE_P(EngineCommands, CoreCommandFailure,
                         ::testing::Values("AddWell", "AddLayer", "DeleteLayer", "AddNewGraph",
                                           "InitialiseAnalysisPlot", "bValidateTPRforAnalysis",
                                           "BackupLayerInterpretations", "CopyCurrentDataToInterpretation", "CopyInterpretationToCurrentData",
                                           "Change_F_Parameter"));

// Memory that runs out while an engine starts up leaves an engine whose start-up stopped early
// and says why; its host commands refuse, and the next engine starts whole. Only the engine's own
// storage (the first allocations, its fields' initial arrays) fails the construction itself, as
// the host's allocation of any object does. Every allocation up to the 64th fails in turn, then
// one in every 5 % further on.
TEST_F(CoreCommandTest, MemoryRunningOutDuringStartUpLeavesAnEngineThatSaysWhy) {
    bool bStarted = false;  // a construction has got as far as its start-up
    for (long long n = 1;; n = n < 64 ? n + 1 : n + n / 20) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        auto partial = std::make_unique<std::optional<CKorvaGlobalData>>();  // the host's own allocation
        AllocationFailure failure(n);
        try {
            partial->emplace(fx->utils);
        } catch (const std::bad_alloc&) {
            EXPECT_FALSE(bStarted) << "memory that ran out during start-up left the constructor";
            continue;
        }
        failure.Stop();
        bStarted = true;
        CKorvaGlobalData& engine = **partial;
        if (!failure.Failed()) {
            EXPECT_TRUE(engine.bStartUpComplete());
            break;
        }
        if (engine.bStartUpComplete()) continue;  // a step that does without what it could not get
        EXPECT_NE(engine.iStartUpState, kStartUpRunning);
        EXPECT_FALSE(engine.szStartUpMessage.empty());
        const int wells = engine.Reservoir.iNoOfWells;
        engine.AddWell("refused");
        EXPECT_EQ(engine.Reservoir.iNoOfWells, wells);
        EXPECT_EQ(engine.AddNewGraph(kLogLog, 0), -1);
        partial.reset();
        EXPECT_TRUE(CKorvaGlobalData(fx->utils).bStartUpComplete());
        if (HasFailure()) break;
    }
    EXPECT_TRUE(bStarted);
}

// A host's dialog answer that throws ends the command with the message that it failed, naming
// what went wrong, and the next command works.
TEST_F(CoreCommandTest, DialogAnswerThatThrowsEndsTheCommandWithAMessage) {
    presenter->SetScript("CFrmChangeF", [](forms::Form&) { throw std::out_of_range("host answer"); });
    EXPECT_NO_THROW(engine->Change_F_Parameter());
    EXPECT_TRUE(HasFailureMessage("host answer"));
    EXPECT_FALSE(engine->bgWizDisable);
    presenter->SetScriptFor<CFrmChangeF>("CFrmChangeF", [](CFrmChangeF& f) {
        f.txtF.EnterText("0.5");
        f.chkApplyNonDarcy.SetChecked(true);
        f.btnOK.PerformClick();
    });
    engine->Change_F_Parameter();
    EXPECT_TRUE(engine->bApplyNonDarcy);
}

// The save of an interpretation from a worker thread whose copy finds no memory: the worker gets
// no exception, the user gets the message, and the next save works.
TEST_F(CoreCommandTest, WorkerSaveWithoutMemoryReachesTheWorkerAsNoException) {
    LogLogPlot();
    engine->InitialiseAnalysisPlot(kLogLog);
    INTERPRETATION interp;
    engine->AllocateInterpretation(interp);
    bool bEscaped = false;
    std::thread worker([&] {
        try {
            AllocationFailure failure(1);
            SaveInterpretation(interp);
        } catch (...) {
            bEscaped = true;
        }
    });
    worker.join();
    EXPECT_FALSE(bEscaped);
    EXPECT_TRUE(fx->HasMessage(kMsgError, "ST_COMMAND_ERROR1"));
    SaveInterpretation(interp);
    EXPECT_EQ(interp.iPlot, engine->iCurrentPlot);
}

// An interpretation whose save stopped part way holds more line counts than line lists; loading
// it gives the plots past its lists no lines, and reads nothing past them.
TEST_F(CoreCommandTest, InterpretationWithFewerLineListsThanCountsLoadsNoLinesForTheRest) {
    LogLogPlot();
    LogLogPlot();
    INTERPRETATION interp;
    engine->AllocateInterpretation(interp);
    interp.iNoOfLinesArray.assign(2, 1);
    interp.lpLineData.assign(1, std::vector<LINE_DATA>(1));
    engine->GraphAt(1)->lpLineData.assign(2, LINE_DATA{});
    engine->GraphAt(1)->iNoOfLines = 2;
    CKorvaGlobalData& e = *engine;
    e.CopyInterpretationToLinesAndRegimes(*e.lpAnalysisPlots, e.lpRegimes, e.iNoOfFlowRegimes, e.lpRulesData, interp);
    EXPECT_EQ(e.GraphAt(0)->iNoOfLines, 1);
    EXPECT_EQ(e.GraphAt(1)->iNoOfLines, 0);
    EXPECT_TRUE(e.GraphAt(1)->lpLineData.empty());
}

}  // namespace
}  // namespace korva
