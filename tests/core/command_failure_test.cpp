// Host commands of the engine that fail part way: memory that runs out at any allocation, or a
// host answer that throws, ends the command with a message and its failure value; the reservoir
// tree, the plot list and the interpretations are left whole, and the host's next command works.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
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
#include "data/paging_file.h"
#include "platform/forms/dialog_presenter.h"
#include "support/file_size_limit.h"
#include "support/scoped_env.h"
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
    // generated set belongs to a plot of the list (or to one still to come, while reading).
    bool bOneEntryPerPlot(int iPlotsToCome = 0) const {
        const std::size_t n = engine->lpAnalysisPlots->Graphs.size();
        for (const auto& layer : engine->gInterpretation)
            for (const auto& p : layer)
                for (std::size_t size : {p.lpQMatchTestTPRs.size(), p.iNoOfLinesArray.size(), p.lpLineData.size(),
                                         p.xAxis.size(), p.yAxis.size(), p.rAxis.size(), p.bScalesSet.size()})
                    if (size != n) return false;
        for (const auto& set : engine->GenSetList)
            if (set && (set->iPlot < 0 || set->iPlot >= static_cast<int>(n) + iPlotsToCome)) return false;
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

    // Paged image-well tables of `wells` wells for layers of the given rows; column c of layer l
    // is named "W<well>:X" or ":Y" and holds l * 1e6 + c * 1e3 + its row.
    void PagedImageWells(int wells, std::vector<int> rows) {
        CKorvaGlobalData& e = *engine;
        while (e.Reservoir.iNoOfLayers < static_cast<int>(rows.size())) e.AddLayer("Layer");
        e.Reservoir.iNoOfWells = wells;
        for (std::size_t l = 0; l < rows.size(); ++l) {
            auto& t = e.Reservoir.lpLayers[l].lpImageWells;
            ASSERT_TRUE(e.bCreateTPR(t, rows[l], 2 * wells, false));
            std::vector<double> v;
            for (int r = 0; r < rows[l]; ++r)
                for (int c = 0; c < 2 * wells; ++c) v.push_back(static_cast<double>(l) * 1e6 + c * 1e3 + r);
            ASSERT_TRUE(e.bPutRowData(*t, 0, rows[l] - 1, -1, {}, v));
            for (int c = 0; c < 2 * wells; ++c) {
                t->lpColData[static_cast<std::size_t>(c)]->szDataName = "W" + std::to_string(c / 2) + (c % 2 ? ":Y" : ":X");
                t->lpColData[static_cast<std::size_t>(c)]->iDataType = 109;
            }
        }
    }
    // Each column of a layer's image-well table: its name with the values of its first, a middle
    // and its last row (empty when a value cannot be read).
    std::vector<std::string> ImageWells(int l) {
        std::vector<std::string> v;
        auto& t = engine->Reservoir.lpLayers[static_cast<std::size_t>(l)].lpImageWells;
        if (!t) return v;
        for (int c = 0; c < t->iNoOfDataColumns; ++c) {
            std::string s = t->lpColData[static_cast<std::size_t>(c)]->szDataName;
            for (std::int64_t r : {std::int64_t{0}, std::int64_t{t->lNoOfDataRows / 2}, std::int64_t{t->lNoOfDataRows - 1}}) {
                double value = 0;
                if (!engine->bGetRowData(*t, r, r, 1, c, value)) return {};
                s += " " + std::to_string(value);
            }
            v.push_back(s);
        }
        return v;
    }
    // The image-well tables of every layer before the command, and as the command leaves them.
    std::vector<std::vector<std::string>> imageBefore, imageAfter;
    std::vector<std::vector<std::string>> AllImageWells() {
        std::vector<std::vector<std::string>> all;
        for (int l = 0; l < engine->Reservoir.iNoOfLayers; ++l) all.push_back(ImageWells(l));
        return all;
    }
    // The expected tables with the columns of well w taken out (or those of a new well put in at
    // the end of the list, when `added` names it).
    void ExpectImageWells(int w, const std::string& added = {}) {
        imageBefore = imageAfter = AllImageWells();
        for (auto& layer : imageAfter) {
            if (added.empty()) {
                layer.erase(layer.begin() + 2 * w, layer.begin() + 2 * w + 2);
                continue;
            }
            std::string base = added;
            base.resize(std::max<std::size_t>(base.size(), 10), ' ');
            for (const char* axis : {"X", "Y"}) layer.push_back(base + ":" + axis + " 0.000000 0.000000 0.000000");
        }
    }
    // The second layer's table alone, as it was: the first layer was deleted.
    std::vector<std::vector<std::string>> MovedDown() const { return {imageBefore.at(1)}; }
    // Either every layer's table is as it was or every one as the command leaves it, and the
    // paging folder holds the two files of each table and nothing else.
    bool bImageWellsAllOrNone() {
        const auto now = AllImageWells();
        std::size_t files = 0;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(engine->szPagePath, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() != ".lock") ++files;
        return (now == imageBefore || now == imageAfter) && files == 2 * now.size();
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
    // A run that did not do the command's work says so.
    bool bSaysFailure = false;
};

class CoreCommandFailure : public CoreCommandTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::vector<INTERPRETATION> backups;
    INTERPRETATION saved;

    int ImageWellColumns(int l) const {
        const auto& t = engine->Reservoir.lpLayers[static_cast<std::size_t>(l)].lpImageWells;
        return t ? t->iNoOfDataColumns : -1;
    }
    // Layer 5 or 6 as the host filled it: h, k and a viscosity table of two rows.
    void FillSpecialLayer(int slot) {
        LAYER& l = engine->Reservoir.lpLayers[static_cast<std::size_t>(slot)];
        l.szLayerName = "Special";
        l.RockProp.fLayerThickness = 50.0;
        l.RockProp.fRadialPerm = 10.0;
        l.UCtTable.lpUCtVals[0] = UCTVAL{1000.0, 1.0, 1e-5};
        l.UCtTable.lpUCtVals[1] = UCTVAL{2000.0, 1.2, 1e-5};
        l.UCtTable.iUCtValues = 2;
    }
    // The layer as FillSpecialLayer left it, or reset whole: never a mixture.
    bool bSpecialLayer(int slot, bool bReset) const {
        const LAYER& l = engine->Reservoir.lpLayers[static_cast<std::size_t>(slot)];
        const double u = CKorvaGlobalData::fTransformU(1500.0, l.UCtTable);
        for (std::size_t rows : {l.PUZTable.lpPUZVals.size(), l.UCtTable.lpUCtVals.size(), l.MPTable.lpMPVals.size(),
                                 l.PSITable.lpPSIVals.size(), l.IPTable.lpIPVals.size()})
            if (rows != 201) return false;
        if (!bReset)
            return l.szLayerName == "Special" && l.RockProp.fLayerThickness == 50.0 && l.RockProp.fRadialPerm == 10.0 &&
                   l.UCtTable.iUCtValues == 2 && std::abs(u - 1.1) < 1e-12;
        return l.szLayerName != "Special" && !l.szLayerName.empty() && l.RockProp.fLayerThickness == 0.0 &&
               l.RockProp.fRadialPerm == 0.0 && l.UCtTable.iUCtValues == 0 && l.UCtTable.bIsManual &&
               l.bLayerActive && l.ResModel.iModelType == 1 && l.SkinTable.size() == 5 &&
               l.Completion.fDarcySkin.size() == 5;
    }
    // A generated set with every series long enough for a plot of `type`.
    bool bFullSeries(const GEN_DATA& g, int type) const {
        const auto n = static_cast<std::size_t>(engine->GenSeriesLength(type));
        for (const auto* a : {&g.dPressure, &g.dRate, &g.dTime, &g.dDownholeRate, &g.lpDarcySkin, &g.lpNonDarcySkin,
                              &g.lpWellboreStorage, &g.lpRwEffective, &g.lpLambda})
            if (a->size() < n) return false;
        return g.iNoOfPoints == 0;
    }
    bool bPreparedSet(const CGenSet& set) const {
        return bFullSeries(set.lpOtherGenerateSet, kLogLog) && bFullSeries(set.lpDSTGenerateSet, kLogLog);
    }
    // A set as a stored analysis gives it, before the plot it belongs to is added.
    static bool bStoredSet(const CGenSet& set) {
        return set.lpOtherGenerateSet.iNoOfPoints == 7 && set.lpOtherGenerateSet.dDownholeRate.size() == 50 &&
               set.lpDSTGenerateSet.dPressure.size() == 50 && set.arriAnalysisTP[0] == 9;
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
        if (name == "AddWellPaged") {
            // Three wells and two layers with paged image-well tables, one of several blocks.
            return {[this] {
                        PagedImageWells(3, {1000, static_cast<int>(kPagingBlockRows) + 1});
                        ExpectImageWells(3, "Fourth");
                    },
                    command([&e] { e.AddWell("Fourth"); }), [this] { return AllImageWells() == imageAfter; },
                    [this] { return bImageWellsAllOrNone(); },
                    [this, &e] {
                        if (e.Reservoir.iNoOfWells == 3) e.AddWell("Fourth");
                        return e.Reservoir.iNoOfWells == 4 && AllImageWells() == imageAfter;
                    },
                    true};
        }
        if (name == "RemoveImageWells") {
            // The host removes the second of three wells: every layer loses its two columns.
            return {[this] {
                        PagedImageWells(3, {1000, static_cast<int>(kPagingBlockRows) + 1});
                        ExpectImageWells(1);
                    },
                    command([&e] { e.RemoveImageWells(1); }), [this] { return AllImageWells() == imageAfter; },
                    [this] { return bImageWellsAllOrNone(); },
                    [this, &e] {
                        if (AllImageWells() == imageBefore) e.RemoveImageWells(1);
                        return AllImageWells() == imageAfter;
                    },
                    true};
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
                    },
                    true};
        }
        if (name == "DeleteLayerPaged") {
            // The deleted layer and the one that moves down have paged image-well tables; the
            // deleted one's paging files go with it, the other's table moves whole.
            auto files = std::make_shared<std::vector<std::string>>();
            return {[this, &e, files] {
                        PagedImageWells(2, {1000, static_cast<int>(kPagingBlockRows) + 1});
                        for (int l = 0; l < 2; ++l) files->push_back(e.Reservoir.lpLayers[static_cast<std::size_t>(l)].lpImageWells->szTPRFileName);
                        imageBefore = AllImageWells();
                    },
                    command([&e] { e.DeleteLayer(0); }),
                    [this, &e, files] {
                        return e.Reservoir.iNoOfLayers == 1 && AllImageWells() == MovedDown() &&
                               !std::filesystem::exists((*files)[0] + ".rdf") && !e.Reservoir.lpLayers[1].lpImageWells;
                    },
                    [this, &e, files] {
                        if (e.Reservoir.iNoOfLayers == 2) return AllImageWells() == imageBefore;
                        return AllImageWells() == MovedDown() && !std::filesystem::exists((*files)[0] + ".rdf");
                    },
                    [this, &e] {
                        if (e.Reservoir.iNoOfLayers == 2) e.DeleteLayer(0);
                        return e.Reservoir.iNoOfLayers == 1 && AllImageWells() == MovedDown();
                    },
                    true};
        }
        for (int slot : {kCompoundLayer, kCommingledLayer})
            if (name == "DeleteLayer" + std::to_string(slot))
                return {[this, slot] { FillSpecialLayer(slot); }, command([&e, slot] { e.DeleteLayer(slot); }),
                        [this, slot] { return bSpecialLayer(slot, true); },
                        [this, slot] { return bSpecialLayer(slot, false) || bSpecialLayer(slot, true); },
                        [this, &e, slot] {
                            FillSpecialLayer(slot);
                            e.DeleteLayer(slot);
                            return bSpecialLayer(slot, true) && e.Reservoir.iNoOfLayers == 1;
                        },
                        true};
        if (name == "AddNewGraph")
            return {[this] { LogLogPlot(); }, [&e] { return e.AddNewGraph(kLogLog, 0) == 1; },
                    [this] { return Plots() == 2; }, [this] { return bOneEntryPerPlot(); },
                    [this] { return LogLogPlot() == Plots() - 1 && bOneEntryPerPlot(); }, true};
        if (name == "AddNewGraphGenSet") {
            // A plot of other test periods gets a generated set of its own, whole or not at all.
            auto sets = [this, &e](std::size_t n) {
                return e.GenSetList.size() == n && bPreparedSet(*e.GenSetList[0]) &&
                       (n == 1 || bPreparedSet(*e.GenSetList[1]));
            };
            return {[this, &e] {
                        LogLogPlot();
                        e.iAnalysisTP[0] = 0;
                    },
                    [&e] { return e.AddNewGraph(kLogLog, 0) == 1; }, [this, sets] { return Plots() == 2 && sets(2); },
                    [this, sets] { return bOneEntryPerPlot() && ((Plots() == 1 && sets(1)) || (Plots() == 2 && sets(2))); },
                    [this, sets] { return LogLogPlot() == Plots() - 1 && bOneEntryPerPlot() && sets(2); }, true};
        }
        if (name == "AddNewGraphReading") {
            // A stored analysis being read holds the set of the plot to come; adding the plot
            // prepares that set whole, or leaves it as it was.
            auto stored = std::make_shared<CGenSet>();
            return {[this, &e, stored] {
                        LogLogPlot();
                        e.bReading = true;
                        stored->iPlot = 1;
                        stored->arriAnalysisTP.fill(9);
                        stored->lpOtherGenerateSet.iNoOfPoints = 7;
                        for (auto* g : {&stored->lpOtherGenerateSet, &stored->lpDSTGenerateSet})
                            for (auto* a : {&g->dPressure, &g->dRate, &g->dTime, &g->dDownholeRate, &g->lpDarcySkin,
                                            &g->lpNonDarcySkin, &g->lpWellboreStorage, &g->lpRwEffective, &g->lpLambda})
                                a->assign(50, 1.0);
                        e.GenSetList.push_back(stored);
                    },
                    [&e] { return e.AddNewGraph(kLogLog, 0) == 1; },
                    [this, stored] { return Plots() == 2 && bPreparedSet(*stored); },
                    [this, stored] {
                        return bOneEntryPerPlot(2 - Plots()) && ((Plots() == 1 && bStoredSet(*stored)) ||
                                                                  (Plots() == 2 && bPreparedSet(*stored)));
                    },
                    [this, &e, stored] {
                        if (Plots() == 1) e.AddNewGraph(kLogLog, 0);
                        return Plots() == 2 && bPreparedSet(*stored);
                    },
                    true};
        }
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
        const bool bSaid = std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m.kind == kMsgError; });
        if (bSaid) ++reported;
        EXPECT_TRUE(bSaid || !command.bSaysFailure || command.done()) << "a failure left unsaid";
        EXPECT_TRUE(command.later());
        if (HasFailure()) break;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(reported, 0) << "no failure was reported";
}

INSTANTIATE_TEST_SUITE_P(EngineCommands, CoreCommandFailure,
                         ::testing::Values("AddWell", "AddWellPaged", "RemoveImageWells", "AddLayer", "DeleteLayer",
                                           "DeleteLayerPaged", "DeleteLayer5", "DeleteLayer6", "AddNewGraph",
                                           "AddNewGraphGenSet", "AddNewGraphReading",
                                           "InitialiseAnalysisPlot", "bValidateTPRforAnalysis",
                                           "BackupLayerInterpretations", "CopyCurrentDataToInterpretation", "CopyInterpretationToCurrentData",
                                           "Change_F_Parameter"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Data files and a configuration for an engine that makes its own utility object: the units
// database, the string tables, rules files whose names differ in case from the names looked for,
// and a customer-model folder of one model. Every folder the start-up reads also holds 32 files it
// does not read, so that a reader that allocates for each entry allocates many times in each.
class OwnDataFiles {
public:
    OwnDataFiles() {
        namespace fs = std::filesystem;
        const fs::path source = test::UtilsSourceResources(), res = root.Path() / "resources";
        fs::create_directories(res / "rules");
        fs::copy(source / "strings", res / "strings", fs::copy_options::recursive);
        fs::copy(source / "units", res / "units", fs::copy_options::recursive);
        fs::copy_file(source / "rules" / "korva_rules1.bin", res / "rules" / "KORVA_RULES1.BIN");
        fs::copy_file(source / "rules" / "korva_rules2.bin", res / "rules" / "Korva_Rules2.bin");
        const fs::path models = root.Path() / "models", config = root.Path() / "config";
        fs::create_directories(models);
        fs::create_directories(config);
        std::ofstream(models / "Probe.DLI") << "model\n";
        std::ofstream(models / "probe.dlm") << "library\n";
        std::ofstream(config / "Korva2011.ini") << "[Configuration]\nKorva-CustomerModels=" << models.string() << "\n";
        for (const fs::path& folder : {res / "units", res / "strings" / "BRMKorUtils.Korvane40",
                                       res / "strings" / "BRMKorUtils.KorvanePath", res / "rules", models})
            for (int i = 0; i < 32; ++i) std::ofstream(folder / ("unread-" + std::to_string(i) + ".bak"));
        resources.emplace("KORVA_RESOURCE_DIR", res.string());
        configuration.emplace("KORVA_CONFIG_DIR", config.string());
    }

private:
    test::UtilsTempFolder root;
    std::optional<test::ScopedEnv> resources, configuration;
};

// Memory that runs out while an engine starts up leaves an engine whose start-up stopped early
// and says why; its host commands refuse, and the next engine starts whole. Only the engine's own
// storage (the first allocations, its fields' initial arrays) fails the construction itself, as
// the host's allocation of any object does. An engine that started whole has every customer
// model. Two start-ups: on the host's utility object, every allocation up to the 64th in turn,
// then one in every 5 % further on; and on the engine's own, which reads its data files from
// those folders, one allocation in every 64.
TEST_F(CoreCommandTest, MemoryRunningOutDuringStartUpLeavesAnEngineThatSaysWhy) {
    struct StartUp {
        const char* what;
        bool bOwnUtils;
        long long step;  // 0: one in every 5 % past the 64th
        int models;
    };
    for (const StartUp& c : {StartUp{"on the host's utility object", false, 0, 0},
                             StartUp{"on its own utility object", true, 64, 1}}) {
        SCOPED_TRACE(c.what);
        std::optional<OwnDataFiles> files;
        if (c.bOwnUtils) files.emplace();
        const std::shared_ptr<IKorUtils> utils = c.bOwnUtils ? nullptr : fx->utils;
        bool bStarted = false;  // a construction has got as far as its start-up
        for (long long n = 1;; n = c.step > 0 ? n + c.step : n < 64 ? n + 1 : n + n / 20) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            auto partial = std::make_unique<std::optional<CKorvaGlobalData>>();  // the host's own allocation
            AllocationFailure failure(n);
            try {
                partial->emplace(utils);
            } catch (const std::bad_alloc&) {
                EXPECT_FALSE(bStarted) << "memory that ran out during start-up left the constructor";
                continue;
            }
            failure.Stop();
            bStarted = true;
            CKorvaGlobalData& engine = **partial;
            if (engine.bStartUpComplete()) {
                EXPECT_EQ(engine.iNoOfCustomerModels, c.models);
            }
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
            const CKorvaGlobalData next(utils);
            EXPECT_TRUE(next.bStartUpComplete());
            EXPECT_EQ(next.iNoOfCustomerModels, c.models);
            if (HasFailure()) break;
        }
        EXPECT_TRUE(bStarted);
    }
}

// A file-size limit that leaves room for the rebuilt image-well table of one layer and not of
// another: the well's columns are added to, or taken from, every layer or none, and a command
// that changed none says so.
TEST_F(CoreCommandTest, ImageWellColumnsUnderAFileSizeLimitChangeInEveryLayerOrNone) {
    struct Case {
        const char* command;
        rlim_t limit;
        bool bDone;
    };
    constexpr rlim_t kMiB = 1 << 20;
    // The second layer's table holds 9.6 MB; without one well 6.4 MB, with one more 12.8 MB.
    const Case cases[] = {{"RemoveImageWells", 2 * kMiB, false}, {"RemoveImageWells", 8 * kMiB, true},
                          {"AddWell", 2 * kMiB, false},          {"AddWell", 8 * kMiB, false},
                          {"AddWell", 16 * kMiB, true}};
    for (const Case& c : cases) {
        const bool bRemove = std::string(c.command) == "RemoveImageWells";
        SCOPED_TRACE(std::string(c.command) + " under " + std::to_string(c.limit / kMiB) + " MiB");
        Restart();
        PagedImageWells(3, {1000, 200000});
        if (bRemove)
            ExpectImageWells(1);
        else
            ExpectImageWells(3, "Fourth");
        fx->presenter->ClearMessages();
        {
            test::FileSizeLimit limit(c.limit);
            if (bRemove)
                engine->RemoveImageWells(1);
            else
                engine->AddWell("Fourth");
        }
        EXPECT_EQ(AllImageWells(), c.bDone ? imageAfter : imageBefore);
        EXPECT_EQ(engine->Reservoir.iNoOfWells, !bRemove && c.bDone ? 4 : 3);
        EXPECT_EQ(fx->HasMessage(kMsgError, bRemove ? "ST_COMMAND_ERROR4" : "ST_COMMAND_ERROR3"), !c.bDone);
        EXPECT_FALSE(engine->bgWizDisable);
        if (HasFailure()) break;
    }
}

// The default data folder read while memory runs out at each allocation in turn: the host gets
// the folder, or nothing with the message that memory ran out; never an exception.
TEST_F(CoreCommandTest, DefaultDataFolderWithoutMemoryReachesTheHostAsNoException) {
    const std::string folder = "/srv/well-tests/a folder name longer than any short string";
    fx->utils->Registry_WriteString("Configuration", "Korva-data", folder);
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        fx->presenter->ClearMessages();
        std::string got = "unset";
        AllocationFailure failure(n);
        EXPECT_NO_THROW(got = engine->GetKorDefaultDataFolder());
        failure.Stop();
        if (!failure.Failed()) {
            EXPECT_EQ(got, folder);
            break;
        }
        if (got != folder) {
            EXPECT_EQ(got, "");
            EXPECT_TRUE(fx->HasMessage(kMsgError, "ST_COMMAND_ERROR1"));
        }
        EXPECT_FALSE(engine->bgWizDisable);
        if (HasFailure()) break;
    }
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
