// The same analysis with the store paging its tables to disk: a paged measured table is refused
// for analysis, the working and plot tables paged below the in-memory limit give the plots of
// the in-memory run exactly, and no paging file outlives its tables and the engine.
#include <gtest/gtest.h>

#include "integration/session_fixture.h"

namespace korva::integration {
namespace {

class PagedSession : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        engine->szPageBasePath = paging.Path().string();
    }
    void Rebuild() {
        for (int g : {loglog, semilog, cartesian}) {
            engine->iCurrentPlot = g;
            engine->InitialiseAnalysisPlot(engine->GraphAt(g)->iPlotType);
        }
    }
    test::UtilsTempFolder paging;
};

TEST_F(PagedSession, PagedTablesGiveThePlotsOfTheInMemoryRun) {
    BuildAnalysis();
    AddThePlots();
    const PlotSnapshot ll = Snapshot(*engine, loglog), sl = Snapshot(*engine, semilog), ca = Snapshot(*engine, cartesian);
    ASSERT_EQ(ll.values.size(), 1u);
    EXPECT_TRUE(PagingFiles(paging.Path()).empty());

    // A measured table on disk is raw data: analysis refuses it and the plots stay as they were.
    TPRPtr raw = MakeMeasuredTable(*engine, measured, false);
    ASSERT_TRUE(raw);
    ASSERT_FALSE(raw->bInMemory());
    const std::size_t rawFiles = PagingFiles(paging.Path()).size();
    EXPECT_GE(rawFiles, 1u);
    PutIntoWell(*engine, well, raw);
    engine->iCurrentPlot = loglog;
    engine->InitialiseAnalysisPlot(7);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, utils->szLoadString("ST_ANALYSISTPR_ERROR1"));
    EXPECT_TRUE(SamePlot(Snapshot(*engine, loglog), ll));
    ASSERT_TRUE(engine->bDestroyTPR(raw));
    EXPECT_TRUE(PagingFiles(paging.Path()).empty());

    // The measured table in memory, every table made from it on disk.
    PutIntoWell(*engine, well, table);
    engine->lMaxInMemoryRows = 20;
    Rebuild();
    ASSERT_TRUE(engine->lpTestTPR);
    EXPECT_FALSE(engine->lpTestTPR->bInMemory());
    ASSERT_EQ(engine->lpLogLogTPR.size(), 1u);
    ASSERT_EQ(engine->lpSemilogTPR.size(), 1u);
    ASSERT_EQ(engine->lpCartesianTPR.size(), 1u);
    for (const TPRPtr& t : {engine->lpLogLogTPR[0], engine->lpSemilogTPR[0], engine->lpCartesianTPR[0]})
        EXPECT_FALSE(t->bInMemory());
    EXPECT_GE(PagingFiles(paging.Path()).size(), 4u);
    EXPECT_TRUE(SamePlot(Snapshot(*engine, loglog), ll));
    EXPECT_TRUE(SamePlot(Snapshot(*engine, semilog), sl));
    EXPECT_TRUE(SamePlot(Snapshot(*engine, cartesian), ca));
    EXPECT_EQ(Shown().size(), 1u);

    // A rebuild replaces the plot's tables: the old ones' files go with them.
    const std::size_t files = PagingFiles(paging.Path()).size();
    Rebuild();
    EXPECT_EQ(PagingFiles(paging.Path()).size(), files);

    // The working table destroyed by the host, then the engine: nothing is left on disk.
    ASSERT_TRUE(engine->bDestroyTPR(engine->lpTestTPR));
    EXPECT_LT(PagingFiles(paging.Path()).size(), files);
    engine->DeRegisterSomeEvents();
    engine.reset();
    table.reset();
    EXPECT_TRUE(PagingFiles(paging.Path()).empty());
}

}  // namespace
}  // namespace korva::integration
