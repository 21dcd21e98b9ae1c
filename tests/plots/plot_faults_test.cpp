// Rebuilding an analysis plot when memory or disk runs out part way: the plot keeps the data it
// showed and the failure is said, or the plot is rebuilt whole.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "data/CFrmChangeF.h"
#include "platform/forms/dialog_presenter.h"
#include "support/file_size_limit.h"
#include "support/utils_fixture.h"
#include "support/well_table.h"

namespace korva {
namespace {

constexpr int kSemilog = 3;
constexpr int kLogLog = 7;

using test::FileSizeLimit;

// A drawdown at 500 STB/d to 5 h and a build-up to 10 h in well 0, the build-up analysed, and a
// plot of it built on elapsed time.
class PlotFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogs = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(dialogs);
        engine = std::make_unique<CKorvaGlobalData>(fx.utils);
        ASSERT_TRUE(engine->bStartUpComplete());
        engine->szPageBasePath = pages.Path().string();
        PutTest(40);
        engine->iCurrentWell = 0;
        engine->iAnalysisTP.fill(0);
        engine->iAnalysisTP[0] = 1;
        engine->iNoAnalysisTP = 1;
        engine->fSmoothingConsts[1] = 0.1;
    }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }

    // The test in rows + 1 rows, evenly spaced over 10 h.
    void PutTest(int rows) {
        test::MeasuredRows m;
        for (int r = 0; r <= rows; ++r) {
            const double t = 10.0 * r / rows;
            m.t.push_back(t);
            m.p.push_back(t <= 5.0 ? 5000.0 - 40.0 * std::log1p(t) : 4840.0 + 20.0 * std::log1p(t - 5.0));
            m.q.push_back(t < 5.0 ? 500.0 : 0.0);
        }
        ASSERT_TRUE(test::PutRowsIntoWell(*engine, 0, m));
    }

    int Plot(int type) {
        const int g = engine->AddNewGraph(type, 0);
        EXPECT_GE(g, 0);
        engine->iCurrentPlot = g;
        Build(0);
        EXPECT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
        fx.presenter->ClearMessages();
        return g;
    }
    void Build(int iTimeAxis) {
        engine->CurrentGraph()->iTimeAxis = iTimeAxis;
        engine->InitialiseAnalysisPlot(engine->CurrentGraph()->iPlotType);
    }
    std::vector<TPRPtr>& Tables(int type) { return type == kLogLog ? engine->lpLogLogTPR : engine->lpSemilogTPR; }

    // What the plot shows: its datasets' tables and columns, axes and time function, and the
    // engine's tables of its kind.
    struct Shown {
        std::vector<const TPR_DATA*> tables, list;
        std::vector<std::vector<double>> values;
        std::vector<double> axes;
        std::vector<std::string> labels;
        int iTimeAxis = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown Take(int g) {
        Shown s;
        const GRAPH& graph = *engine->GraphAt(g);
        for (const DATASET& ds : graph.lpDataSets) {
            TPRPtr t = engine->DatasetTPR(graph.iWellNo, ds);
            s.tables.push_back(t.get());
            if (!t) continue;
            for (const auto& col : ds.lpPlotData)
                for (std::size_t c = 0; c < t->lpColData.size(); ++c) {
                    if (t->lpColData[c] != col) continue;
                    std::vector<double> v(static_cast<std::size_t>(t->lNoOfDataRows));
                    if (!v.empty() && !engine->bGetRowData(*t, 0, t->lNoOfDataRows - 1, 1, static_cast<int>(c), v))
                        v.assign(1, -1.0);
                    s.values.push_back(std::move(v));
                }
        }
        for (const TPRPtr& t : Tables(graph.iPlotType)) s.list.push_back(t.get());
        for (int a : {0, 1}) {
            s.axes.push_back(graph.arrAXIS[static_cast<std::size_t>(a)].fMin);
            s.axes.push_back(graph.arrAXIS[static_cast<std::size_t>(a)].fMax);
            s.labels.push_back(graph.arrAXIS[static_cast<std::size_t>(a)].szText);
        }
        s.iTimeAxis = graph.iTimeAxis;
        return s;
    }
    // The same without what names the tables: what a rebuild gives whatever tables it makes.
    static Shown Values(Shown s) {
        s.tables.assign(s.tables.size(), nullptr);
        s.list.assign(s.list.size(), nullptr);
        return s;
    }
    bool Said(const char* key) const { return fx.HasMessage(kMsgError, key); }
    bool SaidAnything() const {
        for (const auto& m : fx.presenter->Messages())
            if (m.kind == kMsgError) return true;
        return false;
    }
    void ChangeFOnOK() {
        dialogs->SetScriptFor<CFrmChangeF>("CFrmChangeF", [](CFrmChangeF& f) {
            f.txtF.EnterText("0.5");
            f.btnOK.PerformClick();
        });
    }

    test::UtilsFixture fx;
    test::UtilsTempFolder pages;
    std::shared_ptr<forms::CScriptedDialogPresenter> dialogs;
    std::unique_ptr<CKorvaGlobalData> engine;
};

// Working tables of several paging blocks paged (the analysis table stays in memory) and a
// file-size limit that lets no new table be written: the log-log and semilog rebuilds keep the
// plot as it was and say so; so does the rate-dependency command, its tables included.
TEST_F(PlotFaultTest, DiskRunningOutKeepsThePlotAndIsSaid) {
    PutTest(40000);
    engine->lMaxInMemoryRows = 10;
    for (int type : {kLogLog, kSemilog}) {
        SCOPED_TRACE(type);
        const int g = Plot(type);
        ASSERT_FALSE(engine->lpTestTPR->bInMemory());
        ASSERT_FALSE(Tables(type).back()->bInMemory());
        Shown kept = Take(g);
        {
            FileSizeLimit limit(64 * 1024);
            Build(3);
        }
        kept.iTimeAxis = 3;  // as the host set it
        EXPECT_EQ(Take(g), kept);
        EXPECT_TRUE(Said("ST_TPRFP_ERROR5"));
        fx.presenter->ClearMessages();
        if (type == kSemilog) {
            ChangeFOnOK();
            {
                FileSizeLimit limit(64 * 1024);
                engine->Change_F_Parameter();
            }
            EXPECT_TRUE(Said("ST_TPRFP_ERROR5"));
            EXPECT_EQ(Take(g), kept);
        }
    }
}

// The rate-dependency command, OK after OK: the engine's semilog tables are the ones its semilog
// plot shows, rebuilt from a semilog plot and none once it is emptied from another plot, and a
// paged table no longer shown leaves no paging file behind.
TEST_F(PlotFaultTest, RateDependencyCommandKeepsOnlyTheSemilogTablesShown) {
    PutTest(40000);
    engine->lMaxInMemoryRows = 10;
    const int semilog = Plot(kSemilog);
    ASSERT_FALSE(engine->lpSemilogTPR.back()->bInMemory());
    const int loglog = Plot(kLogLog);
    ChangeFOnOK();
    struct Case {
        const char* what;
        int current, datasets;
    };
    for (const Case& c : {Case{"on the semilog plot", semilog, 1}, Case{"on the log-log plot", loglog, 0}}) {
        SCOPED_TRACE(c.what);
        engine->iCurrentPlot = c.current;
        for (int ok = 1; ok <= 3; ++ok) {
            SCOPED_TRACE(ok);
            std::vector<std::filesystem::path> files;  // of the semilog tables before
            for (const TPRPtr& t : engine->lpSemilogTPR) {
                files.push_back(t->szTPRFileName + ".rdf");
                EXPECT_TRUE(std::filesystem::exists(files.back()));
            }
            engine->Change_F_Parameter();
            EXPECT_FALSE(SaidAnything());
            const GRAPH& g = *engine->GraphAt(semilog);
            ASSERT_EQ(g.iNoOfDataSets, c.datasets);
            std::vector<const TPR_DATA*> shown, list;
            for (const DATASET& ds : g.lpDataSets) shown.push_back(engine->DatasetTPR(0, ds).get());
            for (const TPRPtr& t : engine->lpSemilogTPR) list.push_back(t.get());
            EXPECT_EQ(list, shown);
            for (const auto& f : files) {
                const bool bKept = std::any_of(engine->lpSemilogTPR.begin(), engine->lpSemilogTPR.end(),
                                               [&](const TPRPtr& t) { return f == t->szTPRFileName + ".rdf"; });
                EXPECT_EQ(std::filesystem::exists(f), bKept) << f;
            }
        }
    }
}

// Memory that runs out at each allocation of the rebuild in turn (from elapsed to superposition
// time): the plot is as it was and the failure said, or it is the plot a rebuild without a
// failure gives.
TEST_F(PlotFaultTest, MemoryRunningOutKeepsThePlotOrRebuildsItWhole) {
    for (int type : {kLogLog, kSemilog}) {
        SCOPED_TRACE(type);
        const int g = Plot(type);
        Build(3);
        ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
        const Shown rebuilt = Values(Take(g));
        int failed = 0;
        for (long long n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            Build(0);
            ASSERT_EQ(engine->GraphAt(g)->iTimeAxis, 0);
            const Shown before = Take(g);
            fx.presenter->ClearMessages();
            test::AllocationFailure failure(n);
            engine->CurrentGraph()->iTimeAxis = 3;
            EXPECT_NO_THROW(engine->InitialiseAnalysisPlot(type));
            failure.Stop();
            const Shown after = Take(g);
            if (!failure.Failed()) {
                EXPECT_EQ(Values(after), rebuilt);
                break;
            }
            ++failed;
            if (SaidAnything()) {
                Shown kept = before;
                kept.iTimeAxis = after.iTimeAxis;  // the time function asked for may stay
                EXPECT_EQ(after, kept);
            } else {
                EXPECT_EQ(Values(after), rebuilt);
            }
            if (HasFailure()) break;
        }
        EXPECT_GT(failed, 0);
    }
}

// The same for the rate-dependency command on the semilog plot: every run that changes what the
// plot shows otherwise than a run without a failure does says so, and a run that says so leaves
// the plot and the engine's semilog tables as they were.
TEST_F(PlotFaultTest, MemoryRunningOutInTheRateDependencyCommandIsSaid) {
    const int g = Plot(kSemilog);
    ChangeFOnOK();
    engine->Change_F_Parameter();
    ASSERT_EQ(engine->GraphAt(g)->iNoOfDataSets, 1);
    const Shown rebuilt = Values(Take(g));
    int failed = 0;
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Build(0);
        const Shown before = Take(g);
        fx.presenter->ClearMessages();
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(engine->Change_F_Parameter());
        failure.Stop();
        const Shown after = Take(g);
        if (!failure.Failed()) {
            EXPECT_EQ(Values(after), rebuilt);
            break;
        }
        ++failed;
        if (SaidAnything())
            EXPECT_EQ(after, before);
        else
            EXPECT_TRUE(after == before || Values(after) == rebuilt);
        for (const DATASET& ds : engine->GraphAt(g)->lpDataSets) EXPECT_TRUE(engine->DatasetTPR(0, ds));
        if (HasFailure()) break;
    }
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace korva
