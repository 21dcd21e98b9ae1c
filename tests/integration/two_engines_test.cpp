// Two analyses open at once, each with its own engine: neither sees the other's data, events,
// utility-object questions, match stage, progress cancel or paging files.
#include <gtest/gtest.h>

#include <memory>

#include "integration/session_fixture.h"
#include "platform/forms/progress_presenter.h"

namespace korva::integration {
namespace {

// One open analysis of the host: its utility object, engine, paging folder and build-up analysis.
struct OpenAnalysis {
    explicit OpenAnalysis(double permeability) {
        test.k = permeability;
        utils = std::make_shared<CKorUtils>();
        EXPECT_TRUE(utils->SetConfigFolder(config.Path().string()));
        utils->SetMessagePresenter(messages);
        engine = std::make_unique<CKorvaGlobalData>(utils);
        engine->szPageBasePath = paging.Path().string();
        measured = MakeDrawdownBuildUp(test);
        table = MakeMeasuredTable(*engine, measured, true);
        PutIntoWell(*engine, 0, table);
        engine->fSmoothingConsts[1] = 0.1;
        engine->lMaxInMemoryRows = 20;  // the tables made from the measured one go to disk
        ChooseTestPeriods(*engine, {1});
        loglog = engine->AddNewGraph(7, 0);
        engine->iCurrentPlot = loglog;
        engine->GraphAt(loglog)->iTimeAxis = 2;
        engine->InitialiseAnalysisPlot(7);
    }
    ~OpenAnalysis() {
        if (engine) engine->DeRegisterSomeEvents();
    }
    // The mean derivative over radial flow, against 70.6 q B mu / (k h).
    double RadialRatio() {
        TPR_DATA& t = *engine->lpLogLogTPR.at(0);
        const auto lt = Column(*engine, t, 0), d = Column(*engine, t, 4);
        double sum = 0.0;
        int n = 0;
        for (std::size_t i = 0; i < lt.size(); ++i) {
            if (std::pow(10.0, lt[i]) < 2.0 || std::pow(10.0, lt[i]) > 40.0 || IsMissing(d[i])) continue;
            sum += std::pow(10.0, d[i]);
            ++n;
        }
        return n ? sum / n / test.radialDerivative() : 0.0;
    }

    test::UtilsTempFolder config, paging;
    std::shared_ptr<CRecordingMessagePresenter> messages = std::make_shared<CRecordingMessagePresenter>();
    std::shared_ptr<CKorUtils> utils;
    std::unique_ptr<CKorvaGlobalData> engine;
    LineSourceTest test;
    MeasuredRows measured;
    TPRPtr table;
    int loglog = -1;
};

TEST(TwoEngines, EachAnalysisKeepsToItself) {
    HostEvents events("two-engines");
    OpenAnalysis a(50.0);
    const PlotSnapshot aPlot = Snapshot(*a.engine, a.loglog);
    a.engine->iTCMatchStage = 3;
    a.engine->bgMultiphasePseudo = true;
    a.engine->Reservoir.lpLayers[0].RockProp.fKrOil = 0.5;

    OpenAnalysis b(200.0);
    ASSERT_TRUE(b.engine->lpAnalysisPlots);

    // Data: each plot shows its own reservoir, and the second analysis left the first alone.
    EXPECT_NEAR(a.RadialRatio(), 1.0, 0.01);
    EXPECT_NEAR(b.RadialRatio(), 1.0, 0.01);
    EXPECT_TRUE(SamePlot(Snapshot(*a.engine, a.loglog), aPlot));
    EXPECT_EQ(a.engine->lpAnalysisPlots->Graphs.size(), 1u);
    EXPECT_NE(a.engine->lpAnalysisPlots, b.engine->lpAnalysisPlots);

    // Match stage: starting the second analysis does not reset the first one's.
    EXPECT_EQ(a.engine->iTCMatchStage, 3);
    EXPECT_EQ(b.engine->iTCMatchStage, 0);

    // Utility-object questions are answered by the engine of that analysis.
    EXPECT_EQ(a.utils->dMultiphaseConversionFactor(11), 0.5);
    EXPECT_EQ(b.utils->dMultiphaseConversionFactor(11), 1.0);

    // Events name the engine that raised them.
    a.engine->ResetPlot(a.loglog);
    b.engine->ResetPlot(7);
    EXPECT_EQ(events.From(a.engine.get()), std::vector<std::string>{"reset 0"});
    EXPECT_EQ(events.From(b.engine.get()), std::vector<std::string>{"reset 7"});

    // Paging: each engine's files in its own folder; closing one analysis leaves the other's.
    EXPECT_FALSE(b.engine->lpLogLogTPR.at(0)->bInMemory());
    EXPECT_FALSE(PagingFiles(a.paging.Path()).empty());
    const auto bFiles = PagingFiles(b.paging.Path());
    EXPECT_FALSE(bFiles.empty());
    a.engine->DeRegisterSomeEvents();
    a.engine.reset();
    a.table.reset();
    EXPECT_TRUE(PagingFiles(a.paging.Path()).empty());
    EXPECT_EQ(PagingFiles(b.paging.Path()), bFiles);
    EXPECT_NEAR(b.RadialRatio(), 1.0, 0.01);
    EXPECT_EQ(b.utils->dMultiphaseConversionFactor(11), 1.0);
    EXPECT_TRUE(a.messages->Messages().empty());
    EXPECT_TRUE(b.messages->Messages().empty());
}

TEST(TwoEngines, ProgressCancelStopsOnlyTheLoopThatWasCancelled) {
    auto window = std::make_shared<forms::CSilentProgressPresenter>();
    forms::SetProgressPresenter(window);
    {
        OpenAnalysis a(50.0), b(80.0);
        ASSERT_TRUE(a.engine->CreateProgressBar("Analysis A", 2000, true));
        EXPECT_TRUE(a.engine->UpDateProgressBar(0.1, true));
        EXPECT_TRUE(b.engine->UpDateProgressBar(0.1, true));
        window->PressCancel();
        EXPECT_FALSE(a.engine->UpDateProgressBar(0.2, true));
        EXPECT_TRUE(b.engine->UpDateProgressBar(0.2, true));
        a.engine->CloseProgressBar(true);

        // The other analysis' next loop runs to its end; the cancelled one stays stopped.
        ASSERT_TRUE(b.engine->CreateProgressBar("Analysis B", 2000, true));
        for (double f : {0.25, 0.5, 0.75}) EXPECT_TRUE(b.engine->UpDateProgressBar(f, true));
        EXPECT_FALSE(a.engine->UpDateProgressBar(0.3, true));
        b.engine->CloseProgressBar(true);
        EXPECT_TRUE(a.engine->isProgressBarClosed());
        EXPECT_TRUE(b.engine->isProgressBarClosed());
        EXPECT_EQ(window->OpenCount(), 2);
    }
    forms::SetProgressPresenter(nullptr);
}

// Two engines on one utility object: both answer until one is taken down; the other stays.
TEST(TwoEngines, SharedUtilityObjectKeepsTheOtherEnginesHandlers) {
    test::UtilsFixture fx;
    auto a = std::make_unique<CKorvaGlobalData>(fx.utils);
    auto b = std::make_unique<CKorvaGlobalData>(fx.utils);
    EXPECT_EQ(fx.utils->MultiphaseConversionEvent.Count(), 2u);
    b->bgMultiphasePseudo = true;
    b->Reservoir.lpLayers[0].RockProp.fKrOil = 0.4;
    EXPECT_TRUE(a->DeRegisterSomeEvents());
    EXPECT_TRUE(a->DeRegisterSomeEvents());
    EXPECT_EQ(fx.utils->MultiphaseConversionEvent.Count(), 1u);
    EXPECT_EQ(fx.utils->dMultiphaseConversionFactor(11), 0.4);
    a.reset();
    EXPECT_EQ(fx.utils->dMultiphaseConversionFactor(11), 0.4);
    b.reset();
    EXPECT_EQ(fx.utils->MultiphaseConversionEvent.Count(), 0u);
}

}  // namespace
}  // namespace korva::integration
