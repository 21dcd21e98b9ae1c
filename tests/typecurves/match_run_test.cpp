// A whole type-curve match driven by host calls, as a desktop host makes them: start a move, drag
// the overlay by pixel steps, finish the move (nearest-curve dialog), Next to the boundary family,
// the second move, Next past the last stage, Back twice to the end of the run. Events, fixed-curve
// datasets and stage records are checked at each step. Then a generated response as a family.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/KorvaneEvent.h"
#include "core/host_constants.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/missing_value.h"
#include "support/net_parse.h"
#include "typecurves/curve_filter_dialog.h"
#include "typecurves/display_dialogs.h"
#include "typecurves/family_file.h"
#include "typecurves/force_dialogs.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/overlay.h"
#include "typecurves/selection_dialogs.h"
#include "typecurves/storage_skin.h"
#include "typecurves/typecurve_fixture.h"
#include "support/allocation_faults.h"

namespace korva {
namespace {


// Family files written for the test: x, then each Pd block, then each derivative block.
void WriteFamily(const std::filesystem::path& path, const std::string& header, const std::vector<double>& x,
                 const std::vector<std::string>& labels, const std::vector<std::vector<double>>& pd,
                 const std::vector<std::vector<double>>& der) {
    std::ofstream out(path);
    out.precision(10);
    out << header << '\n';
    for (double v : x) out << v << '\n';
    for (std::size_t i = 0; i < pd.size(); ++i) {
        out << labels[i] << '\n';
        for (double v : pd[i]) out << v << '\n';
    }
    for (std::size_t i = 0; i < der.size(); ++i) {
        out << labels[i] << '\n';
        for (double v : der[i]) out << v << '\n';
    }
}

struct Events {
    int updatePlot = 0;
    std::vector<bool> next, previous;
};

// A generated drawdown response at 400 STB/d, k 25 md, C 0.01 bbl/psi, S 3.
void FillDrawdownResponse(GEN_DATA& set) {
    set.dTime = {0.0, 0.01, 0.1, 1.0, 10.0};
    set.dPressure = {5000.0, 4990.0, 4950.0, 4880.0, 4820.0};
    set.dRate = {0.0, 400.0, 400.0, 400.0, 400.0};
    set.iNoOfPoints = 5;
    set.iPivot = 0;
    set.ModelParameters.dPermeability = 25.0;
    set.ModelParameters.dWellboreStorage = 0.01;
    set.ModelParameters.dSkin = 3.0;
}

class MatchRunTest : public tc_test::TypeCurveEngineTest {
protected:
    void SetUp() override {
        TypeCurveEngineTest::SetUp();
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
        Analyse({1});
        g = NewPlot(8);
        plot = AttachLogPlot(g);
        engine->bResetScales = true;
        engine->DrawMainTypeCurvePlot(false);
        ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
        // The window shows the data's decades.
        SetPlotRange(-4.0, 3.0, -1.0, 4.0);

        LAYER& l = engine->Reservoir.lpLayers[0];
        l.ResModel.iModelType = 1;
        l.RockProp.fLayerThickness = 50.0;
        l.RockProp.fAvPorosity = 0.2;
        l.OilPVT.fSystemCompress = 1.5e-5;
        l.OilPVT.fOilViscosity = 0.8;
        l.OilPVT.fOilFVF = 1.2;
        engine->Reservoir.lpWells[0].fWellboreRadius = 0.3;
        engine->iCurrentLayer = 0;
        engine->bUpdateTCInRealTime = true;

        // Radial homogeneous (3 curves) and boundary (2 curves) families with derivatives.
        std::vector<double> x;
        for (int j = 0; j <= 24; ++j) x.push_back(std::pow(10.0, -2.0 + 0.25 * j));
        std::vector<std::vector<double>> pd(3), der(3);
        for (int i = 0; i < 3; ++i)
            for (double v : x) {
                const double a = 1.0 + 2.0 * i;
                pd[static_cast<std::size_t>(i)].push_back(a * v / (1 + v) + 0.5 * std::log(1 + v));
                der[static_cast<std::size_t>(i)].push_back(a * v / ((1 + v) * (1 + v)) + 0.5 * v / (1 + v));
            }
        WriteFamily(folder / "radhomog.tch", "1 3 25 0 2 CDe2S 1,1", x, {"1", "100", "10000"}, pd, der);
        std::vector<std::vector<double>> fpd(2), fder(2);
        for (int i = 0; i < 2; ++i)
            for (double v : x) {
                const double l2 = i == 0 ? 100.0 : 10000.0;
                fpd[static_cast<std::size_t>(i)].push_back(0.5 * std::log(1 + v) + 0.5 * std::log(1 + v / l2) + 0.01);
                fder[static_cast<std::size_t>(i)].push_back(0.5 * v / (1 + v) + 0.5 * (v / l2) / (1 + v / l2));
            }
        WriteFamily(folder / "faults.tcb", "1 2 25 4 2 LD 1,1", x, {"10", "100"}, fpd, fder);
        fx.utils->Registry_WriteString("Configuration", "Korva-TypeCurve", folder.string());

        // The user accepts the default family and the nearest curve offered.
        presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) { f.btnOK.PerformClick(); });
        presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK.PerformClick(); });

        KorvaneEvent::add_UpdatePlotEvent({this, "u"}, [this](void*, EventArgs*) { ++events.updatePlot; });
        KorvaneEvent::add_EnableNextToolButtonsEvent({this, "n"}, [this](void*, EventArgs*, bool b) { events.next.push_back(b); });
        KorvaneEvent::add_EnablePreviousToolButtonsEvent({this, "p"},
                                                         [this](void*, EventArgs*, bool b) { events.previous.push_back(b); });
    }
    void TearDown() override {
        KorvaneEvent::remove_UpdatePlotEvent({this, "u"});
        KorvaneEvent::remove_EnableNextToolButtonsEvent({this, "n"});
        KorvaneEvent::remove_EnablePreviousToolButtonsEvent({this, "p"});
        forms::SetDialogPresenter(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void SetPlotRange(double x0, double x1, double y0, double y1) { SetLogPlotRange(*plot, x0, x1, y0, y1); }
    // One drag of n pixel steps as the host hands them over.
    void Drag(int steps, int dx, int dy) {
        engine->xShiftOffset = dx;
        engine->yShiftOffset = dy;
        for (int k = 0; k < steps; ++k) engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
    }
    GRAPH& Graph() { return *engine->GraphAt(g); }
    // A result of the type-curve plot's results box; NaN when it is not listed.
    double Result(int title) {
        const GRAPH& graph = Graph();
        for (int i = 0; i < graph.Results.iNoOfResults; ++i)
            if (graph.Results.iResultID[static_cast<std::size_t>(i)] == title)
                return graph.Results.fResult[static_cast<std::size_t>(i)];
        return std::nan("");
    }
    int Datasets() { return Graph().iNoOfDataSets; }
    // The results box of the type-curve plot: (title, value) in order.
    std::vector<std::pair<int, double>> Box() {
        const GRAPH& graph = Graph();
        std::vector<std::pair<int, double>> box;
        for (int i = 0; i < graph.Results.iNoOfResults; ++i)
            box.emplace_back(graph.Results.iResultID[static_cast<std::size_t>(i)],
                             graph.Results.fResult[static_cast<std::size_t>(i)]);
        return box;
    }
    std::vector<double> Col(TPR_DATA& t, int c) { return Column(t, c); }

    std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("korva_match_run_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
    std::shared_ptr<CHeadlessPlot> plot;
    int g = 0;
    Events events;
};

TEST_F(MatchRunTest, TwoStageMatchDrivenByHostCalls) {
    const int dataSets = Datasets();
    ASSERT_GE(dataSets, 1);

    // ---- start the first move: the starting family is chosen, drawn and centred
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_TRUE(engine->bInMatch);
    EXPECT_TRUE(engine->bDisplayTC);
    EXPECT_EQ(engine->iTCMatchStage, 1);
    EXPECT_EQ(engine->iStage, 0);
    ASSERT_TRUE(engine->lpTCFamilyTPR);
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 7);
    const double w = engine->rcTCRect.right - engine->rcTCRect.left;
    EXPECT_DOUBLE_EQ(engine->rcTCRect.left, plot->GetPlotWidth() / 2 - w / 2 + plot->GetPlotLeft());
    const TCRECT placed = engine->rcTCRect;
    engine->DoTCCalculations();  // where the placed overlay lies, in pixels of movement
    const double placedX = engine->iTotalX, placedY = engine->iTotalY;

    // ---- drag: 3 steps of (12, -7) pixels, the free stage follows both
    Drag(3, 12, -7);
    EXPECT_EQ(engine->rcTCRect.left, placed.left + 36);
    EXPECT_EQ(engine->rcTCRect.top, placed.top - 21);
    ASSERT_TRUE(plot->CurrentOverlay());
    EXPECT_EQ(plot->CurrentOverlay()->left, static_cast<int>(placed.left) + 36);

    // ---- finish: movement, closest curve, the nearest-curve dialog, the stage record, results
    const int updatesBefore = events.updatePlot;
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_FALSE(engine->bInMatch);
    EXPECT_EQ(presenter->ShownDialogs().back(), "CFrmTypeCurve4");
    const double expectedX = placedX + 36;
    EXPECT_EQ(engine->iTotalX, expectedX);
    EXPECT_EQ(engine->iTotalY, placedY - 21);
    const TCMOVEMENT first = engine->TCMovement[0];
    EXPECT_DOUBLE_EQ(first.fTotalX, expectedX * engine->fxScale);
    EXPECT_DOUBLE_EQ(first.fTotalY, engine->iTotalY * engine->fyScale);
    EXPECT_EQ(first.iCurveNumber, engine->iClosestCurve);
    EXPECT_EQ(first.szFilename, (folder / "radhomog.tch").string());
    EXPECT_FALSE(first.bXFix);
    EXPECT_GT(Graph().Results.iNoOfResults, 0);  // permeability and the rest from the match point
    EXPECT_EQ(events.updatePlot, updatesBefore);  // finishing a move leaves the redraw to the host

    // ---- Next: the closest curve is fixed on the plot, the boundary family comes with the vertical
    // position carried over
    ASSERT_TRUE(engine->NextTypeCurve());
    EXPECT_EQ(engine->iTCMatchStage, 2);
    EXPECT_EQ(engine->iStage, 1);
    EXPECT_TRUE(engine->bInNext);
    EXPECT_FALSE(engine->bDisplayTC);
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 5);  // the boundary family
    ASSERT_NE(engine->iDataSets[1], 0);
    EXPECT_EQ(Datasets(), dataSets + 1);
    ASSERT_TRUE(engine->lpDupTCTPR[1]);
    {
        TPR_DATA& dup = *engine->lpDupTCTPR[1];
        const int c = first.iCurveNumber;
        const std::vector<double> x0 = Col(dup, 0);
        const std::vector<double> pd = Col(dup, c + 1);
        EXPECT_NEAR(x0[0], -2.0 + first.fTotalX, 1e-9);
        EXPECT_NEAR(pd[24], std::log10((1.0 + 2.0 * c) * 1e4 / (1 + 1e4) + 0.5 * std::log(1 + 1e4)) - first.fTotalY,
                    1e-9);
        EXPECT_EQ(dup.lpColData[static_cast<std::size_t>(c + 1)]->iPlotData & 0xC021, 0xC021);  // shown Pd curve
        EXPECT_EQ(dup.lpColData[static_cast<std::size_t>(c + 1)]->iDataType, 408);
        EXPECT_EQ(dup.lpColData[static_cast<std::size_t>(3 + c + 1)]->iDataType, 409);  // its derivative
        for (int other = 0; other < 3; ++other)
            if (other != c) {
                EXPECT_EQ(dup.lpColData[static_cast<std::size_t>(other + 1)]->iPlotData & 0x8000, 0);
            }
    }
    EXPECT_DOUBLE_EQ(engine->fOffsetY, first.fTotalY + first.fOffsetY);
    EXPECT_EQ(engine->iStageStatus[1], 2);  // only horizontal moves

    // ---- the second move: vertical steps are refused by the stage
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_FALSE(engine->bInNext);
    const TCRECT second = engine->rcTCRect;
    Drag(2, 5, 9);
    EXPECT_EQ(engine->rcTCRect.left, second.left + 10);
    EXPECT_EQ(engine->rcTCRect.top, second.top);
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    const TCMOVEMENT boundary = engine->TCMovement[1];
    EXPECT_TRUE(boundary.bYFix);
    EXPECT_DOUBLE_EQ(boundary.fOffsetY, first.fTotalY + first.fOffsetY);
    EXPECT_EQ(boundary.fTotalY, 0.0);
    EXPECT_EQ(boundary.szFilename, (folder / "faults.tcb").string());

    // ---- Next in the last stage: a notice, the boundary curve stays fixed on the plot
    events.next.clear();
    EXPECT_FALSE(engine->NextTypeCurve());
    EXPECT_TRUE(fx.HasMessage(kMsgNotice, "ST_TC_ERROR3"));
    EXPECT_EQ(events.next, std::vector<bool>{false});
    EXPECT_FALSE(engine->bNextStatus);
    EXPECT_NE(engine->iDataSets[2], 0);
    EXPECT_EQ(Datasets(), dataSets + 2);

    // ---- Back: the boundary stage's curve goes, the radial family and its record come back
    events.next.clear();
    ASSERT_TRUE(engine->BackTypeCurve());
    EXPECT_EQ(engine->iTCMatchStage, 1);
    EXPECT_EQ(engine->iStage, 0);
    EXPECT_EQ(engine->iDataSets[2], 0);
    EXPECT_EQ(Datasets(), dataSets + 1);
    EXPECT_EQ(engine->iStageStatus[1], 127);
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 7);
    EXPECT_DOUBLE_EQ(engine->fTotalX, first.fTotalX);
    EXPECT_EQ(events.next, std::vector<bool>{true});
    EXPECT_TRUE(engine->bTCQMCancelShow);

    // ---- Back from the first stage ends the run
    events.next.clear();
    events.previous.clear();
    ASSERT_TRUE(engine->BackTypeCurve());
    EXPECT_EQ(engine->iTCMatchStage, 0);
    EXPECT_FALSE(engine->lpTCFamilyTPR);
    EXPECT_FALSE(engine->bTCDef);
    EXPECT_EQ(Datasets(), dataSets);
    EXPECT_EQ(Graph().Results.iNoOfResults, 0);
    EXPECT_FALSE(events.next.empty());
    EXPECT_FALSE(events.previous.empty());
    EXPECT_FALSE(events.previous.back());
    EXPECT_FALSE(engine->bPrevStatus);
}

// A damaged family is refused at the start with the reader's message, which names its file and
// line. A family the plot cannot draw (every value at one level) leaves the move nothing to
// measure: its end records no stage and posts no results.
TEST_F(MatchRunTest, FamilyThatCannotBeDrawnGivesNoMatchAndNoResults) {
    const std::vector<double> x{0.01, 0.1, 1.0, 10.0};
    const double inf = std::numeric_limits<double>::infinity();
    WriteFamily(folder / "radhomog.tch", "1 1 4 0 2 CDe2S 1,1", x, {"1"}, {{1.0, inf, 2.0, 3.0}}, {{1, 1, 1, 1}});
    EXPECT_FALSE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_FALSE(engine->lpTCFamilyTPR);
    EXPECT_EQ(engine->iTCMatchStage, 0);
    ASSERT_FALSE(fx.presenter->Messages().empty());
    const std::string refused = fx.presenter->Messages().back().text;
    EXPECT_NE(refused.find("Line 8 of the type curve file " + (folder / "radhomog.tch").string()), std::string::npos)
        << refused;

    WriteFamily(folder / "radhomog.tch", "1 1 4 0 2 CDe2S 1,1", x, {"1"}, {{5, 5, 5, 5}}, {{5, 5, 5, 5}});
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->lpTCFamilyTPR);
    EXPECT_FALSE(engine->TCBmp);
    EXPECT_FALSE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_TRUE(fx.HasMessage(kMsgError, kTCMoveMeasuredNothing));
    EXPECT_FALSE(engine->bInMatch);
    EXPECT_EQ(Graph().Results.iNoOfResults, 0);
    EXPECT_EQ(engine->TCMovement[0].szFilename, "");
    const std::vector<std::string> shown = presenter->ShownDialogs();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "CFrmTypeCurve4"), 0);
}

// Memory that runs out while a move ends (here in the nearest-curve dialog) ends the command
// with a message; no exception reaches the host.
TEST_F(MatchRunTest, MemoryRunningOutEndsTheCommandWithAMessage) {
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4&) { throw std::bad_alloc(); });
    bool bDone = true;
    EXPECT_NO_THROW(bDone = engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_FALSE(bDone);
    EXPECT_TRUE(fx.HasMessage(kMsgError, kTCMatchNoMemory));
    EXPECT_FALSE(engine->bInMatch);
    EXPECT_FALSE(engine->bgWizDisable);
    // The family stays: the move can be made again.
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK.PerformClick(); });
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_GT(Graph().Results.iNoOfResults, 0);
}

TEST_F(MatchRunTest, CancelledSelectionLeavesNoRunAndTheResultsBoxShown) {
    presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) { f.btnCancel.PerformClick(); });
    Graph().iFlags |= kPlotResultsShown;
    EXPECT_FALSE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_FALSE(engine->bInMatch);
    EXPECT_FALSE(engine->bDisplayTC);
    EXPECT_EQ(engine->iTCMatchStage, 0);
    EXPECT_NE(Graph().iFlags & kPlotResultsShown, 0);
}

TEST_F(MatchRunTest, ResultsBoxHiddenForTheMoveUnlessTheHostKeepsIt) {
    Graph().iFlags |= kPlotResultsShown;
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_EQ(Graph().iFlags & kPlotResultsShown, 0);
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_NE(Graph().iFlags & kPlotResultsShown, 0);
    engine->bPDA_AGRC_TC_Plot = true;
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_NE(Graph().iFlags & kPlotResultsShown, 0);
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
}

TEST_F(MatchRunTest, NextThatCannotLoadTheNextFamilyLeavesTheStageAsItWas) {
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    const int placed = Datasets();
    const std::string file = engine->FileInfo1.szFilename;
    std::filesystem::remove(folder / "faults.tcb");
    EXPECT_FALSE(engine->NextTypeCurve());
    EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_TC_ERROR7"));
    EXPECT_EQ(engine->iTCMatchStage, 1);
    EXPECT_EQ(engine->iStage, 0);
    EXPECT_FALSE(engine->bInNext);
    // No fixed curve is left on the plot, the overlay is shown, and its family's file is named.
    EXPECT_EQ(Datasets(), placed);
    EXPECT_FALSE(engine->lpDupTCTPR[1]);
    EXPECT_TRUE(engine->bDisplayTC);
    EXPECT_EQ(engine->FileInfo1.szFilename, file);
    // The user can move the stage again.
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_EQ(Datasets(), placed);
}

TEST_F(MatchRunTest, GeneratedResponseBecomesAOneCurveFamily) {
    TPRPtr gen;
    ASSERT_TRUE(engine->bCreateTPR(gen, 3, 3, true));
    const std::vector<std::vector<double>> cols{{-1.0, 0.0, 1.0}, {0.2, 0.5, 0.8}, {-0.5, -0.4, -0.3}};
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(engine->bPutRowData(*gen, 0, 2, 1, std::span<const int>(&c, 1), cols[static_cast<std::size_t>(c)]));
    gen->lpColData[1]->szDataName = "1000";
    gen->lpColData[2]->szDataName = "1000";
    engine->iModel = 1;
    engine->iMethod = 0;
    engine->iDeriv = 1;  // left from an earlier family
    events.next.clear();
    engine->GenerateTypeCurve(gen, 0.5, -0.25);
    ASSERT_TRUE(engine->lpTCFamilyTPR);
    EXPECT_EQ(engine->iTCMatchStage, 1);
    EXPECT_EQ(engine->iDeriv, 2);
    EXPECT_TRUE(engine->bgTCGenerated);
    EXPECT_TRUE(engine->bDisplayTC);
    EXPECT_EQ(engine->fTotalX, -0.5);
    EXPECT_EQ(engine->fTotalY, 0.25);
    const TCMOVEMENT& m = engine->TCMovement[static_cast<std::size_t>(engine->iStage)];
    EXPECT_EQ(m.dCurveValue, 1000.0);
    EXPECT_EQ(m.dCurveValue1, 1000.0);
    EXPECT_EQ(m.szFilename, fx.utils->szLoadString("ST_REP_GENDATA5", kKorvaStringTable, nullptr));
    EXPECT_EQ(engine->iStageStatus[static_cast<std::size_t>(engine->iStage)], 0);
    ASSERT_FALSE(events.next.empty());
    EXPECT_TRUE(events.next.back());  // after the end of the earlier run disabled it
    EXPECT_TRUE(engine->bNextStatus && engine->bPrevStatus);
    // The one curve and its derivative are shown and searched.
    int shown = 0;
    engine->TCEnumDisplayedCurves(shown);
    EXPECT_EQ(shown, 1);
    std::string label;
    engine->ConvertColumnToText(1, label, 40);
    EXPECT_EQ(label, "1000");
}

// The smoothing command opens its dialog outside a run; OK empties the type-curve plot, whose next
// initialisation rebuilds the derivative with the new constant, and a changed elapsed-time choice
// empties the log-log plot too.
TEST_F(MatchRunTest, SmoothingCommandRebuildsTheDerivativeWithTheNewConstant) {
    const int ll = NewPlot(7);
    engine->InitialiseAnalysisPlot(7);
    engine->iCurrentPlot = g;
    GRAPH& loglog = *engine->GraphAt(ll);
    const int llSets = loglog.iNoOfDataSets;
    const int tcSets = Datasets();
    ASSERT_GT(llSets, 0);
    ASSERT_GT(tcSets, 0);
    const std::vector<double> before = Col(*engine->lpTypeCurveTPR[0], 4);
    engine->fSmoothingConsts[1] = 0.0;

    struct Answer { const char* text; bool ok; bool elapsed; };
    auto answer = [this](Answer a) {
        presenter->SetScriptFor<CFrmTypeCurve8>("CFrmTypeCurve8", [a, this](CFrmTypeCurve8& f) {
            EXPECT_TRUE(engine->bgWizDisable);
            f.txt_SmoothingConstant_Value.EnterText(a.text);
            f.chk_ElapsedTime.SetChecked(a.elapsed);
            (a.ok ? f.btn_OK : f.btn_Cancel).PerformClick();
        });
    };

    // Cancel changes nothing.
    answer({"0.3", false, true});
    engine->bgDataToSave = false;
    EXPECT_TRUE(engine->ChangeSmoothConstant());
    EXPECT_EQ(presenter->ShownDialogs().back(), "CFrmTypeCurve8");
    EXPECT_EQ(engine->fSmoothingConsts[1], 0.0);
    EXPECT_FALSE(engine->bgDataToSave);
    EXPECT_EQ(Datasets(), tcSets);

    // OK: the type-curve plot is emptied for its rebuild, the log-log plot keeps its data.
    answer({"0.3", true, true});
    engine->bResetScales = true;
    const int updates = events.updatePlot;
    EXPECT_TRUE(engine->ChangeSmoothConstant());
    EXPECT_FALSE(engine->bgWizDisable);
    EXPECT_EQ(engine->fSmoothingConsts[1], 0.3);
    EXPECT_TRUE(engine->bgDataToSave);
    EXPECT_FALSE(engine->bResetScales);
    EXPECT_EQ(Datasets(), 0);
    EXPECT_EQ(loglog.iNoOfDataSets, llSets);
    EXPECT_EQ(events.updatePlot, updates + 1);

    // The host's next initialisation of the type-curve plot gives the smoothed derivative: the one
    // the log-log plot of the same period gets with the same constant.
    engine->InitialiseTypeCurvePlot();
    EXPECT_EQ(Datasets(), tcSets);
    engine->iCurrentPlot = ll;
    engine->InitialiseAnalysisPlot(7);
    engine->iCurrentPlot = g;
    const std::vector<double> after = Col(*engine->lpTypeCurveTPR[0], 4);
    const std::vector<double> reference = Col(*engine->lpLogLogTPR.back(), kLogLogDerivativeColumn);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after.size(), reference.size());
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (IsMissing(after[i])) {
            EXPECT_TRUE(IsMissing(reference[i])) << i;
            continue;
        }
        EXPECT_NEAR(after[i], reference[i], 1e-12) << i;
        if (std::fabs(after[i] - before[i]) > 1e-6) ++changed;
    }
    EXPECT_GT(changed, 0);

    // A changed elapsed-time choice (offered on a production-data plot) empties the log-log plot
    // and lets the plots take new scales.
    // The plots are those of the production-data kind the host has chosen.
    engine->bPDA_AGRT_TC_Plot = true;
    Graph().Title.szText = loglog.Title.szText = engine->strPdaAgrtTC;
    engine->bgDeltaTimeDerivative = true;
    loglog.igLoglogDataset = 1;
    answer({"0.3", true, false});
    EXPECT_TRUE(engine->ChangeSmoothConstant());
    EXPECT_FALSE(engine->bgDeltaTimeDerivative);
    EXPECT_EQ(loglog.iNoOfDataSets, 0);
    EXPECT_EQ(loglog.igLoglogDataset, -1);
    EXPECT_EQ(Datasets(), 0);
    EXPECT_TRUE(engine->bResetScales);
}

// The filter command needs a drawn family; its dialog's OK leaves only the curves that pass and
// the closest curve among them.
TEST_F(MatchRunTest, FilterCommandOpensTheFilterDialogOnADrawnFamily) {
    int opened = 0;
    presenter->SetScriptFor<CFrmTypeCurve11>("CFrmTypeCurve11", [&](CFrmTypeCurve11& f) {
        ++opened;
        EXPECT_TRUE(engine->bgWizDisable);
        f.cmb_Skip1.SetSelectedIndex(3);  // show only CDe2S 10000
        f.cmb_From1.SetSelectedIndex(2);
        f.cmb_To1.SetSelectedIndex(2);
        f.btn_Ok.PerformClick();
    });
    engine->ChangeTCFilter();
    EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_TC_ERROR32"));
    EXPECT_EQ(opened, 0);

    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    int shown = 0;
    engine->TCEnumDisplayedCurves(shown);
    ASSERT_EQ(shown, 3);
    engine->ChangeTCFilter();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(engine->bgWizDisable);
    engine->TCEnumDisplayedCurves(shown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(engine->iClosestCurve, 2);
}

// A storage-and-skin drawdown generated for k, C and S becomes a one-curve family: the family is
// the published type curve of its CDe2S, the overlay lies on the generated data, and the results of
// the generated match give k, C and S back.
TEST_F(MatchRunTest, GeneratedStorageAndSkinResponseMatchesBackToItsModel) {
    const double k = 25.0, C = 0.01, S = 3.0;                          // md, bbl/psi
    const double h = 50.0, phi = 0.2, ct = 1.5e-5, mu = 0.8, B = 1.2, rw = 0.3;  // the fixture's layer
    const double q = Graph().fQ0;  // the reference rate of the type-curve plot
    ASSERT_GT(q, 0.0);
    ASSERT_EQ(Graph().iTimeAxis, 0);
    // Earlougher (1977), oilfield units: CD = 0.8936 C/(phi ct h rw^2),
    // tD/CD = 0.0002951 k h t/(mu C), pD = k h dp/(141.2 q B mu).
    const double CDe2S = 0.8936 * C / (phi * ct * h * rw * rw) * std::exp(2.0 * S);
    const tc_test::StorageSkin solution{CDe2S};
    GEN_DATA& set = engine->lpOtherGenerateSet;
    set.dTime = {0.0};
    set.dPressure = {tc_test::kPi};
    set.dRate = {0.0};
    for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.1) {
        const double t = std::pow(10.0, e);
        const double dp = 141.2 * q * B * mu / (k * h) * solution.pD(0.0002951 * k * h * t / (mu * C));
        set.dTime.push_back(t);
        set.dPressure.push_back(tc_test::kPi - dp);
        set.dRate.push_back(q);
    }
    set.iNoOfPoints = static_cast<int>(set.dTime.size());
    set.iPivot = 0;
    set.ModelParameters.dPermeability = k;
    set.ModelParameters.dWellboreStorage = C;
    set.ModelParameters.dSkin = S;
    engine->iMethod = 0;

    engine->OriginalCodeTransformGeneratedDataTypecurve();
    ASSERT_TRUE(engine->lpTCFamilyTPR);
    EXPECT_TRUE(engine->bgTCGenerated);
    EXPECT_EQ(engine->iModel, 1);
    EXPECT_EQ(engine->lpTCFamilyTPR->szTPRDescription, fx.utils->szLoadString("ST_TC_DESCRIP2", kKorvaStringTable, nullptr));
    TPR_DATA& family = *engine->lpTCFamilyTPR;
    ASSERT_EQ(family.iNoOfDataColumns, 3);
    const std::string name = family.lpColData[1]->szDataName;
    EXPECT_EQ(family.lpColData[2]->szDataName, name);
    EXPECT_LE(name.size(), 14u);  // eight significant digits
    EXPECT_NEAR(TryParseDouble(name).value_or(0.0), CDe2S, 1e-7 * CDe2S);
    ASSERT_TRUE(Graph().lpGenTypecurveTPR);  // the graph's generated table is the family's source
    EXPECT_EQ(Graph().lpGenTypecurveTPR->lpColData[1]->szDataName, name);

    // The family is pD against tD/CD of that CDe2S (the constants above agree with the engine's to
    // a few parts in 10^4), and the overlay at the run's movement lies on the generated series.
    const std::vector<double> x = Col(family, 0), pd = Col(family, 1), der = Col(family, 2);
    ASSERT_EQ(x.size(), set.dTime.size() - 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double expected = 0.0, derivative = 0.0;
        solution.Evaluate(std::pow(10.0, x[i]), expected, derivative);
        EXPECT_NEAR(std::pow(10.0, pd[i]), expected, 1e-3 * expected) << i;
        // The derivative of the data's routine (a difference over 0.1 decade) against the exact one.
        if (i > 0 && i + 1 < x.size()) {
            EXPECT_NEAR(std::pow(10.0, der[i]), derivative, 0.02 * derivative) << i;
        }
        EXPECT_NEAR(x[i] + engine->fTotalX, std::log10(set.dTime[i + 1]), 1e-12) << i;
        EXPECT_NEAR(pd[i] - engine->fTotalY, std::log10(tc_test::kPi - set.dPressure[i + 1]), 1e-12) << i;
    }

    // The results of the generated match.
    engine->UpdateTypeCurve();
    EXPECT_NEAR(Result(11), k, 1e-9 * k);
    EXPECT_NEAR(Result(10), C, 1e-9 * C);
    EXPECT_NEAR(Result(13), S, 1e-7);
}

// Cancelling a later generation with the generated curve on the plot shows that curve again in
// plot coordinates, puts the stage back where it was and recomputes its results.
TEST_F(MatchRunTest, CancelledGenerationRestoresTheGeneratedMatch) {
    GEN_DATA& set = engine->lpOtherGenerateSet;
    FillDrawdownResponse(set);
    engine->iMethod = 0;
    engine->OriginalCodeTransformGeneratedDataTypecurve();
    ASSERT_TRUE(engine->bgTCGenerated);
    ASSERT_TRUE(engine->bIsGenerateValid());  // the generation starts: the stage is backed up
    const TCMOVEMENT generated = engine->TCMovement[static_cast<std::size_t>(engine->iStage)];

    // The generation moved the overlay before it was cancelled.
    engine->fTotalX += 0.7;
    engine->TCMovement[static_cast<std::size_t>(engine->iStage)].fTotalX += 0.7;
    engine->bgTCGeneratedPlot = true;
    engine->DoGenerateCancelButton();
    EXPECT_DOUBLE_EQ(engine->fTotalX, generated.fTotalX);
    EXPECT_DOUBLE_EQ(engine->TCMovement[static_cast<std::size_t>(engine->iStage)].fTotalX, generated.fTotalX);
    ASSERT_GE(Graph().igTypeCurveDataset, 0);
    ASSERT_TRUE(Graph().lpGenTypecurveTPR);
    EXPECT_NEAR(Col(*Graph().lpGenTypecurveTPR, 0)[2], 0.0, 1e-12);  // log10 of 1 h: plot coordinates
    EXPECT_NEAR(Result(11), 25.0, 1e-9);
    EXPECT_NEAR(Result(13), 3.0, 1e-7);
}

// The generated curve a quick-match reset left on the type-curve plot (its index forgotten) goes
// with its table when the generated family takes that table's place.
TEST_F(MatchRunTest, GeneratedFamilyTakesDownTheCurveTheResetLeft) {
    GEN_DATA& set = engine->lpOtherGenerateSet;
    FillDrawdownResponse(set);
    engine->iMethod = 0;
    engine->DisplaySimulatedData(-1);
    ASSERT_GE(Graph().igTypeCurveDataset, 0);
    const auto curve = Graph().lpGenTypecurveTPR;
    ASSERT_TRUE(curve);
    const auto column0 = curve->lpColData[0];
    ASSERT_TRUE(engine->bInitialiseGenerate(set));
    ASSERT_EQ(Graph().igTypeCurveDataset, -1);
    FillDrawdownResponse(set);
    engine->OriginalCodeTransformGeneratedDataTypecurve();
    ASSERT_TRUE(engine->bgTCGenerated);
    EXPECT_EQ(curve->iNoOfDataColumns, 0);
    for (std::size_t d = 0; d < Graph().lpDataSets.size(); ++d) {
        const DATASET& ds = Graph().lpDataSets[d];
        EXPECT_NE(ds.lpPlotData[0], column0) << d;
        EXPECT_TRUE(engine->DatasetTPR(Graph().iWellNo, ds)) << d;
    }
}

// Without a generated response, or without the match point of its model, no family is made.
TEST_F(MatchRunTest, GeneratedFamilyRefusedWithoutAResponseOrAMatchPoint) {
    struct Case { int model; double k; bool points; const char* key; };
    for (const Case c : {Case{2, 25.0, true, "ST_TC_GENERATE2"}, Case{1, 0.0, true, "ST_TC_GENERATE2"},
                         Case{1, 25.0, false, "ST_TC_GENERATE1"}}) {
        SCOPED_TRACE(c.key + std::to_string(c.model));
        fx.presenter->ClearMessages();
        engine->Reservoir.lpLayers[0].ResModel.iModelType = c.model;
        GEN_DATA& set = engine->lpOtherGenerateSet;
        set = GEN_DATA{};
        if (c.points) {
            set.dTime = {0.0, 1.0, 2.0};
            set.dPressure = {5000.0, 4900.0, 4850.0};
            set.dRate = {0.0, 400.0, 400.0};
            set.iNoOfPoints = 3;
        }
        set.ModelParameters.dPermeability = c.k;
        set.ModelParameters.dWellboreStorage = 0.01;
        engine->OriginalCodeTransformGeneratedDataTypecurve();
        EXPECT_TRUE(fx.HasMessage(kMsgError, c.key));
        EXPECT_FALSE(engine->lpTCFamilyTPR);
        EXPECT_FALSE(engine->bgTCGenerated);
    }
}

// A paint searches the closest curve; a rebuild it asks for is painted at the next paint, and once
// the closest curve stays the same, paints with no move rebuild nothing.
TEST_F(MatchRunTest, PaintsWithoutChangeDoNotRebuildTheOverlay) {
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    const RECT area{};
    int paints = 0;
    do {
        engine->DrawTypeCurves(area, 0);
        ++paints;
    } while (engine->bRedrawCurves && paints < 6);
    ASSERT_FALSE(engine->bRedrawCurves) << "every paint asks for another rebuild";
    const auto bitmap = engine->TCBmp;
    const int closest = engine->iClosestCurve;
    for (int paint = 0; paint < 2; ++paint) {
        engine->DrawTypeCurves(area, 0);
        EXPECT_EQ(engine->TCBmp, bitmap) << paint;
        EXPECT_EQ(engine->iClosestCurve, closest) << paint;
        EXPECT_FALSE(engine->bRedrawCurves || engine->bForceTCDraw) << paint;
    }
}

// A finished stage moved again without a drag stays where it was: the overlay is rebuilt at the
// stage's movement, half pixels of a centred overlay and movements whose quotient by the scale
// comes back a hair below a whole pixel included, and every result is as it was. A resize of the
// window rebuilds the overlay at the same movement in the new pixels.
TEST_F(MatchRunTest, MoveStartedAgainWithoutADragLeavesTheMatchAsItWas) {
    struct Case {
        int width, height;
        double toX, toY;  // pixel movement dragged to (a half pixel stays from an odd centring)
    };
    const Case cases[] = {{1366, 768, -203.0, -100.0}, {1203, 907, -176.0, -41.0}, {1000, 700, -255.0, 62.0},
                          {1366, 768, 5.0, -3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " to " + std::to_string(c.toX));
        plot->SetClientSize(c.width, c.height);
        SetPlotRange(-4.0, 3.0, -1.0, 4.0);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        engine->DoTCCalculations();
        const double fracX = engine->iTotalX - std::floor(engine->iTotalX);
        const double fracY = engine->iTotalY - std::floor(engine->iTotalY);
        engine->xShiftOffset = static_cast<int>(std::lround(c.toX - engine->iTotalX + fracX));
        engine->yShiftOffset = 0;
        engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
        engine->xShiftOffset = 0;
        engine->yShiftOffset = static_cast<int>(std::lround(c.toY - engine->iTotalY + fracY));
        engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        ASSERT_EQ(engine->iTotalX, c.toX + fracX);
        ASSERT_EQ(engine->iTotalY, c.toY + fracY);
        const TCMOVEMENT matched = engine->TCMovement[0];
        const auto results = Box();
        ASSERT_FALSE(results.empty());

        for (int again = 0; again < 3; ++again) {
            SCOPED_TRACE(again);
            ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
            ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
            EXPECT_EQ(engine->iTotalX, c.toX + fracX);
            EXPECT_EQ(engine->iTotalY, c.toY + fracY);
            EXPECT_EQ(engine->TCMovement[0].fTotalX, matched.fTotalX);
            EXPECT_EQ(engine->TCMovement[0].fTotalY, matched.fTotalY);
            EXPECT_EQ(engine->TCMovement[0].iCurveNumber, matched.iCurveNumber);
            EXPECT_EQ(Box(), results);
        }

        // A larger window: the same movement over more pixels; the move started again keeps it.
        plot->SetClientSize(c.width + 301, c.height + 203);
        engine->CreateTypeCurves(engine->CurrentGraph(), engine->lpTCFamilyTPR, true, 0);
        for (int again = 0; again < 2; ++again) {
            ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
            ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
            EXPECT_NEAR(engine->TCMovement[0].fTotalX, matched.fTotalX, 1e-12);
            EXPECT_NEAR(engine->TCMovement[0].fTotalY, matched.fTotalY, 1e-12);
        }
        ASSERT_TRUE(engine->BackTypeCurve());  // the run ends
        ASSERT_EQ(engine->iTCMatchStage, 0);
    }
}

// The results rebuilt are the type-curve plot's, whichever plot is current: the log-log plot's
// results stay, a stale entry of the type-curve plot goes.
TEST_F(MatchRunTest, ResultsRebuildPurgesTheTypeCurvePlotOnly) {
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    const int matched = Graph().Results.iNoOfResults;
    ASSERT_GT(matched, 0);
    ASSERT_TRUE(std::isnan(Result(92)));
    engine->TRX_AddResultToPlot(8, 92, 40.0);  // stale: no stage of this match posts an area
    const int ll = NewPlot(7);
    engine->TRX_AddResultToPlot(7, 11, 12.5);
    ASSERT_EQ(engine->GraphAt(ll)->Results.iNoOfResults, 1);
    engine->UpdateTypeCurve();
    EXPECT_EQ(engine->GraphAt(ll)->Results.iNoOfResults, 1);
    EXPECT_TRUE(std::isnan(Result(92)));
    EXPECT_EQ(Graph().Results.iNoOfResults, matched);
}

// A change that invalidates the match (column 3 of the consistency rules set to 1) ends the run:
// the family and the fixed curves leave the plot, every stage is unset, the stage records and the
// movement are cleared and the match stage is 0, so the next move starts a run of its own. A row
// whose column 3 is 0 leaves the match as it was.
TEST_F(MatchRunTest, ConsistencyCheckClearsTheTypeCurveMatch) {
    const int dataSets = Datasets();
    engine->bListDefined = true;
    for (const int clear : {0, 1}) {
        SCOPED_TRACE(clear);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        Drag(2, 12, -7);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        ASSERT_TRUE(engine->NextTypeCurve());
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        Drag(2, 5, 0);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        ASSERT_EQ(engine->iTCMatchStage, 2);
        ASSERT_NE(engine->TCMovement[0].fTotalX, 0.0);
        ASSERT_EQ(Datasets(), dataSets + 1);
        ASSERT_GT(Graph().Results.iNoOfResults, 0);

        engine->RulesTableB[5] = {2, 3, 1, clear, 0, 0};  // analysed well, layer and model chosen
        EXPECT_TRUE(engine->bResultsConsistencyCheck(5, false));
        if (!clear) {
            EXPECT_EQ(engine->iTCMatchStage, 2);
            EXPECT_EQ(engine->iStageStatus[1], 2);
            EXPECT_TRUE(engine->lpTCFamilyTPR);
            EXPECT_EQ(Datasets(), dataSets + 1);
            EXPECT_NE(engine->TCMovement[1].fTotalX, 0.0);
            // back to a plot without a run for the case that clears
            ASSERT_TRUE(engine->BackTypeCurve());
            ASSERT_TRUE(engine->BackTypeCurve());
            ASSERT_EQ(engine->iTCMatchStage, 0);
            continue;
        }
        EXPECT_EQ(engine->iTCMatchStage, 0);
        for (int s = 0; s < 5; ++s) EXPECT_EQ(engine->iStageStatus[static_cast<std::size_t>(s)], 127) << s;
        for (const TCMOVEMENT& m : engine->TCMovement) {
            EXPECT_EQ(m.fTotalX, 0.0);
            EXPECT_EQ(m.fTotalY, 0.0);
            EXPECT_EQ(m.fOffsetY, 0.0);
            EXPECT_EQ(m.dCurveValue, 0.0);
            EXPECT_TRUE(m.szFilename.empty());
        }
        EXPECT_EQ(engine->fTotalX, 0.0);
        EXPECT_EQ(engine->fOffsetY, 0.0);
        EXPECT_FALSE(engine->lpTCFamilyTPR);
        EXPECT_FALSE(engine->bTCDef);
        EXPECT_EQ(Datasets(), dataSets);
        EXPECT_EQ(engine->iDataSets[1], 0);
        EXPECT_EQ(Graph().Results.iNoOfResults, 0);

        // The next move starts a new run at its first stage.
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        EXPECT_EQ(engine->iTCMatchStage, 1);
        EXPECT_EQ(engine->iStage, 0);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    }
}

// ---------------------------------------------------------------- commands that fail part way

// What the type-curve commands change, in parts that are each whole or not: the run (stage, plan
// stage, flags, fixed curves, movement), the family, the plot's datasets and data tables, the
// stage records, the results box, the curve choice (filters, Pd or derivative, labels), the
// overlay (none, or drawn at its place), the layer's permeability and the plot's axes.
struct RunState {
    std::vector<std::vector<std::string>> parts;
    static constexpr const char* kNames[] = {"run", "family", "datasets", "records", "results",
                                             "curves", "overlay", "layer", "axes"};
    static constexpr std::size_t kOverlay = 6;
    bool bOverlay() const { return parts[kOverlay].size() > 1; }
};

std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
template <class T>
std::string List(const std::vector<T>& v) {
    std::string s;
    for (const auto& x : v) s += std::to_string(x) + ",";
    return s;
}

// A type-curve command of the host in the state it is given: `run` makes it (its answer, true
// for a command that answers nothing), `done` says afterwards whether it did its work, and
// `later` is what the host does next, which must work after any failure. A run that fails leaves
// each part of the state as it was before the command or as the command leaves it, never a
// mixture; the overlay may also be left out (the end of the move then says it measured nothing).
// `bAllOrNothing` asks more: the run, its family and the plot's datasets all as they were or all
// as the command leaves them. A failure ends a Next; `fails` gives the other parts of the state a
// failure leaves when they differ from both (a move that ends closed, a family read whole).
struct TCCommand {
    std::function<void()> arrange;
    std::function<bool()> run;
    std::function<bool()> done;
    std::function<bool()> later;
    bool bAllOrNothing = false;
    std::function<void(RunState& failed, const RunState& after)> fails = [](RunState&, const RunState&) {};
};

class MatchCommandFailure : public MatchRunTest, public ::testing::WithParamInterface<std::string> {
protected:
    bool Start() { return engine->MatchTypeCurve(false, "MatchTypeCurve"); }
    bool Finish() { return engine->MatchTypeCurve(false, "MatchTypeCurve") && Graph().Results.iNoOfResults > 0; }
    bool Matched() { return Start() && Finish(); }
    // A match made whole, after the end of a move a failure left open (which may measure nothing).
    bool MatchedAgain() {
        if (engine->bInMatch) engine->MatchTypeCurve(false, "MatchTypeCurve");
        return !engine->bInMatch && Matched();
    }
    int Shown() {
        int shown = 0;
        engine->TCEnumDisplayedCurves(shown);
        return shown;
    }
    RunState State() {
        CKorvaGlobalData& e = *engine;
        RunState s;
        s.parts.resize(std::size(RunState::kNames));
        auto& run = s.parts[0];
        run.push_back("stage " + std::to_string(e.iTCMatchStage) + " plan " + std::to_string(e.iStage) + " first " +
                      std::to_string(e.iFirstStage));
        run.push_back("move " + std::to_string(e.bInMatch));
        run.push_back("next " + std::to_string(e.bInNext));
        run.push_back("defined " + std::to_string(e.bTCDef) + " shown " + std::to_string(e.bDisplayTC));
        run.push_back("fixed " + List(e.iDataSets));
        for (const auto& dup : e.lpDupTCTPR)
            run.push_back(dup && !dup->lpColData.empty() ? "copy " + dup->lpColData[0]->szDataName : "no copy");
        run.push_back("status " + List(e.iStageStatus));
        for (double v : {e.fInitX, e.fInitY, e.fOffsetX, e.fOffsetY, e.fTotalX, e.fTotalY}) run.push_back(Number(v));
        if (e.lpTCFamilyTPR)
            s.parts[1].push_back(e.FileInfo1.szFilename + " " + std::to_string(e.lpTCFamilyTPR->iNoOfDataColumns));
        for (const DATASET& d : Graph().lpDataSets) {
            std::string names;
            for (const auto& c : d.lpPlotData) names += (c ? c->szDataName : "?") + "|";
            s.parts[2].push_back(names);
        }
        s.parts[2].push_back("tables " + std::to_string(e.lpTypeCurveTPR.size()));
        for (const TCMOVEMENT& m : e.TCMovement)
            s.parts[3].push_back(m.szFilename + " " + Number(m.fTotalX) + " " + Number(m.fTotalY) + " " +
                                 Number(m.fOffsetY) + " " + std::to_string(m.iCurveNumber) + " " +
                                 Number(m.dCurveValue));
        for (const auto& [id, value] : Box()) s.parts[4].push_back(std::to_string(id) + " " + Number(value));
        s.parts[4].push_back("shown " + std::to_string(Graph().iFlags & kPlotResultsShown));
        s.parts[5].push_back(List(e.aiFilterFromIndex) + " " + List(e.aiFilterToIndex) + " " +
                             List(e.aiFilterSkipIndex));
        s.parts[5].push_back("pd " + std::to_string(e.iPdCurves) + " labels " + std::to_string(e.bWriteLabels));
        s.parts[RunState::kOverlay].push_back("overlay");
        if (e.TCBmp)
            s.parts[RunState::kOverlay].push_back(Number(e.rcTCRect.left) + " " + Number(e.rcTCRect.top) + " " +
                                                  std::to_string(e.TCBmp->Width()) + "x" +
                                                  std::to_string(e.TCBmp->Height()));
        s.parts[7].push_back(Number(e.Reservoir.lpLayers[0].RockProp.fRadialPerm));
        for (int a : {0, 1}) {
            const AXIS& axis = Graph().arrAXIS[static_cast<std::size_t>(a)];
            s.parts[8].push_back(axis.szText + " " + Number(axis.fNormalMin) + " " + Number(axis.fNormalMax) + " " +
                                 std::to_string(axis.iflags));
        }
        return s;
    }
    // Each part of the state as it was or as the command leaves it (the overlay also left out);
    // with bAllOrNothing the run, family and datasets all from one side.
    void ExpectWhole(const RunState& now, const RunState& before, const RunState& after, const TCCommand& command) {
        RunState failed = before;
        failed.parts[0][2] = "next 0";
        command.fails(failed, after);
        int common = 3;  // 1: as it was, 2: as the command leaves it
        for (std::size_t k = 0; k < now.parts.size(); ++k) {
            const int side = (now.parts[k] == before.parts[k] || now.parts[k] == failed.parts[k] ? 1 : 0) |
                             (now.parts[k] == after.parts[k] ? 2 : 0);
            if (k <= 2) common &= side;
            if (side == 0 && !(k == RunState::kOverlay && !now.bOverlay())) {
                std::string diff;
                for (const auto& l : now.parts[k]) diff += "\n  now:    " + l;
                for (const auto& l : before.parts[k]) diff += "\n  before: " + l;
                for (const auto& l : after.parts[k]) diff += "\n  after:  " + l;
                ADD_FAILURE() << "the " << RunState::kNames[k] << " is a mixture" << diff;
            }
        }
        if (command.bAllOrNothing) {
            EXPECT_NE(common, 0) << "the run, its family and the datasets do not agree";
        }
    }
    // The answers a user gives to the dialogs of these commands.
    void AnswerDialogs() {
        presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) { f.btnOK.PerformClick(); });
        presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK.PerformClick(); });
        presenter->SetScriptFor<CFrmTypeCurve11>("CFrmTypeCurve11", [](CFrmTypeCurve11& f) {
            for (auto* skip : {&f.cmb_Skip1, &f.cmb_Skip2, &f.cmb_Skip3}) skip->SetSelectedIndex(0);
            f.btn_Ok.PerformClick();
        });
        presenter->SetScriptFor<CFrmTypeCurve3>("CFrmTypeCurve3", [](CFrmTypeCurve3& f) {
            f.nupd_Permeability.SetValue(40.0);
            f.btn_OK.PerformClick();
        });
        presenter->SetScriptFor<CFrmTypeCurve2>("CFrmTypeCurve2", [](CFrmTypeCurve2& f) { f.btn_OK.PerformClick(); });
        presenter->SetScriptFor<CFrmTypeCurve9>("CFrmTypeCurve9", [](CFrmTypeCurve9& f) {
            f.txt_ExtrapolateddPressure.EnterText("5000");
            f.btn_OK.PerformClick();
        });
        presenter->SetScriptFor<CFrmTypeCurve8>("CFrmTypeCurve8", [](CFrmTypeCurve8& f) {
            f.txt_SmoothingConstant_Value.EnterText("0.2");
            f.btn_OK.PerformClick();
        });
    }
    TCCommand Command(const std::string& name) {
        CKorvaGlobalData& e = *engine;
        auto nothing = [] {};
        auto start = [this] { Start(); };
        auto matched = [this] { Matched(); };
        auto overlay = [&e] { return static_cast<bool>(e.TCBmp); };
        // A void command: it answers true, its work shows in the state afterwards.
        auto command = [](std::function<void()> f) {
            return [f] {
                f();
                return true;
            };
        };
        if (name == "MatchTypeCurveStart") {
            TCCommand c{nothing, [this] { return Start(); }, [&e] { return e.bInMatch && e.TCBmp; },
                        [this] { return MatchedAgain(); }};
            c.bAllOrNothing = true;
            // The family read stays loaded (not defined: the next start reads one again).
            c.fails = [](RunState& s, const RunState& after) { s.parts[1] = after.parts[1]; };
            return c;
        }
        if (name == "MatchTypeCurveStartMcKinley") {
            // The McKinley family turns the plot into the McKinley plot: a start that fails
            // leaves the plot's ordinary data.
            TCCommand c{[this] {
                            std::filesystem::copy_file(std::filesystem::path(KORVA_SOURCE_DIR) /
                                                           "resources/typecurves/mckinley.tcy",
                                                       folder / "mckinley.tcy");
                            presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
                                f.lst_TypeCurveMethod.AddItem("McKinley");
                                f.lst_TypeCurveMethod.SetSelectedIndex(1);
                                f.btnOK.PerformClick();
                            });
                        },
                        [this] { return Start(); },
                        [&e] { return e.bInMatch && e.TCBmp && e.IsMcKinley(e.iModel, e.iMethod); },
                        [this] {
                            AnswerDialogs();
                            return MatchedAgain();
                        }};
            c.bAllOrNothing = true;
            c.fails = [](RunState& s, const RunState& after) { s.parts[1] = after.parts[1]; };
            return c;
        }
        if (name == "MatchTypeCurveFinish") {
            TCCommand c{[this] {
                            Start();
                            Drag(2, 6, -4);
                        },
                        [&e] { return e.MatchTypeCurve(false, "MatchTypeCurve"); },
                        [this] { return Graph().Results.iNoOfResults > 0; }, [this] { return MatchedAgain(); }};
            // The move ends, its results box shown again.
            c.fails = [](RunState& s, const RunState&) {
                s.parts[0][1] = "move 0";
                s.parts[4].back() = "shown " + std::to_string(kPlotResultsShown);
            };
            return c;
        }
        if (name == "MatchTypeCurveAgain") {
            // The first stage moved again after Next and Back: its fixed curve leaves the plot.
            TCCommand c{[this] {
                            Matched();
                            engine->NextTypeCurve();
                            engine->BackTypeCurve();
                        },
                        [this] { return Start(); },
                        [this, &e] { return e.bInMatch && e.TCBmp && !e.lpDupTCTPR[1] && Datasets() == 1; },
                        [this] { return MatchedAgain(); }};
            c.bAllOrNothing = true;
            return c;
        }
        if (name == "RedrawTypeCurves")
            return {[this] {
                        Start();
                        before = engine->rcTCRect.left;
                    },
                    command([this] { Drag(1, 5, 0); }), [this] { return engine->rcTCRect.left == before + 5; },
                    [this] { return Finish(); }};
        if (name == "DrawTypeCurves") {
            // A paint that rebuilds the overlay.
            auto paint = [&e] {
                e.bRedrawCurves = true;
                e.DrawTypeCurves(RECT{}, 0);
            };
            return {start, command(paint), overlay, [this, paint, overlay] {
                        paint();
                        return overlay() && Finish();
                    }};
        }
        if (name == "CreateTypeCurves") {
            auto build = [&e] { e.CreateTypeCurves(e.CurrentGraph(), e.lpTCFamilyTPR, true, 0); };
            return {start, command(build), overlay, [this, build, overlay] {
                        build();
                        return overlay() && Finish();
                    }};
        }
        if (name == "ChangeTCFilter") {
            auto filtered = [this] { return Shown() == 3 && engine->TCBmp; };
            return {start, command([&e] { e.ChangeTCFilter(); }), filtered, [this, &e, filtered] {
                        e.ChangeTCFilter();
                        return filtered() && Finish();
                    }};
        }
        if (name == "ShowPdCurves")
            return {start, command([&e] { e.ShowPdCurves(); }), overlay, [this, &e, overlay] {
                        e.ShowPdCurves();
                        return overlay() && Finish();
                    }};
        if (name == "ForceParameter") {
            auto forced = [&e] { return e.iStageStatus[0] == 2; };
            return {matched, command([&e] { e.ForceParameter(); }), forced, [this, &e, forced] {
                        e.ForceParameter();
                        return forced() && MatchedAgain();
                    }};
        }
        if (name == "ChangePext") {
            auto results = [this] { return Graph().Results.iNoOfResults > 0; };
            return {matched, command([&e] { e.ChangePext(); }), results, [this, &e, results] {
                        e.ChangePext();
                        return results() && MatchedAgain();
                    }};
        }
        if (name == "NextTypeCurve") {
            TCCommand c{matched, [&e] { return e.NextTypeCurve(); }, [&e] { return e.iTCMatchStage == 2; },
                        [this, &e] {
                            // From the stage it fixed, or back at it: Next reaches the boundary family.
                            if (e.iTCMatchStage == 1 && !e.NextTypeCurve()) return false;
                            return e.iTCMatchStage == 2 && e.lpTCFamilyTPR && e.lpTCFamilyTPR->iNoOfDataColumns == 5 &&
                                   MatchedAgain();
                        }};
            c.bAllOrNothing = true;
            return c;
        }
        if (name == "BackTypeCurve") {
            TCCommand c{[this] {
                            Matched();
                            engine->NextTypeCurve();
                            Matched();
                        },
                        [&e] { return e.BackTypeCurve(); }, [&e] { return e.iTCMatchStage == 1; },
                        [this] { return MatchedAgain(); }};
            c.bAllOrNothing = true;
            return c;
        }
        if (name == "AddTCtoPlot") {
            TCCommand c{[this] {
                            Matched();
                            before = Datasets();
                        },
                        [&e] { return e.AddTCtoPlot(); }, [this] { return Datasets() == before + 1; },
                        [this, &e] { return e.AddTCtoPlot() && MatchedAgain(); }};
            c.bAllOrNothing = true;
            return c;
        }
        if (name == "ChangeSmoothConstant")
            return {nothing, [&e] { return e.ChangeSmoothConstant(); }, [&e] { return e.fSmoothingConsts[1] == 0.2; },
                    [this, &e] {
                        e.InitialiseTypeCurvePlot();
                        return Datasets() > 0 && MatchedAgain();
                    }};
        if (name == "DrawMainTypeCurvePlot") {
            // Built on an empty plot, as the host first opens it, and built again over its data.
            auto drawn = [this, &e] { return e.lpTypeCurveTPR.size() == 1 && Datasets() == 1; };
            TCCommand c{[&e] { e.TRX_PurgeDataSets(kPlotTypeTypeCurve); },
                        command([&e] { e.DrawMainTypeCurvePlot(false); }), drawn, [this, &e, drawn] {
                            e.TRX_PurgeDataSets(kPlotTypeTypeCurve);
                            e.DrawMainTypeCurvePlot(false);
                            return drawn() && MatchedAgain();
                        }};
            c.bAllOrNothing = true;
            return c;
        }
        if (name == "DrawMainTypeCurvePlotTwoPeriods") {
            // The drawdown and the build-up: both tables on the plot, or the plot as it was.
            auto drawn = [this, &e] { return e.lpTypeCurveTPR.size() == 2 && Datasets() == 2; };
            TCCommand c{[this] {
                            Analyse({0, 1});
                            Graph().arriTestPeriod = engine->iAnalysisTP;
                            Graph().iNoofTestPeriod = engine->iNoAnalysisTP;
                        },
                        command([&e] { e.DrawMainTypeCurvePlot(false); }), drawn, [&e, drawn] {
                            e.DrawMainTypeCurvePlot(false);
                            return drawn();
                        }};
            c.bAllOrNothing = true;
            return c;
        }
        if (name == "DrawMainTypeCurvePlotAgain") {
            auto drawn = [this, &e] { return e.lpTypeCurveTPR.size() == 1 && Datasets() == 1; };
            TCCommand c{nothing, command([&e] { e.DrawMainTypeCurvePlot(false); }), drawn, [this, &e, drawn] {
                            e.DrawMainTypeCurvePlot(false);
                            return drawn() && MatchedAgain();
                        }};
            c.bAllOrNothing = true;
            return c;
        }
        ADD_FAILURE() << "no command " << name;
        return {nothing, [] { return false; }, [] { return false; }, [] { return false; }};
    }
    // A fresh engine in the fixture's state, its dialogs answered.
    void Restart() {
        TearDown();
        std::filesystem::create_directories(folder);
        SetUp();
        AnswerDialogs();
    }
    double before = 0.0;  // what the command changes, as it was before it
};

// Memory runs out at each allocation of the command in turn: no exception reaches the host,
// nothing is left open (no move ended half way, no Next, no dialog state), what the command
// changes is left whole, a run that did not do the command's work says so, and what the host
// does next works.
TEST_P(MatchCommandFailure, MemoryRunningOutAtAnyAllocationEndsTheCommandCleanly) {
    // The state before the command and as the command leaves it.
    Restart();
    TCCommand reference = Command(GetParam());
    reference.arrange();
    const RunState before = State();
    ASSERT_TRUE(reference.run() && reference.done());
    const RunState after = State();

    int failed = 0, reported = 0;  // runs that met the failure, and those the command reported
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Restart();
        TCCommand command = Command(GetParam());
        command.arrange();
        fx.presenter->ClearMessages();
        bool bAnswer = false;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bAnswer = command.run());
        failure.Stop();
        if (!failure.Failed()) {
            EXPECT_TRUE(bAnswer && command.done()) << "the command without a failure";
            break;
        }
        ++failed;
        EXPECT_FALSE(engine->bgWizDisable);
        EXPECT_FALSE(engine->bInNext);
        ExpectWhole(State(), before, after, command);
        const auto messages = fx.presenter->Messages();
        const bool bSaid =
            std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m.kind == kMsgError; });
        if (bSaid) ++reported;
        EXPECT_TRUE(bSaid || command.done()) << "a failure left unsaid";
        EXPECT_TRUE(command.later());
        if (HasFailure()) break;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(reported, 0) << "no failure was reported";
}

INSTANTIATE_TEST_SUITE_P(TypeCurveCommands, MatchCommandFailure,
                         ::testing::Values("MatchTypeCurveStart", "MatchTypeCurveStartMcKinley",
                                           "MatchTypeCurveFinish", "MatchTypeCurveAgain",
                                           "RedrawTypeCurves", "DrawTypeCurves", "CreateTypeCurves", "ChangeTCFilter",
                                           "ShowPdCurves", "ForceParameter", "ChangePext", "NextTypeCurve",
                                           "BackTypeCurve", "AddTCtoPlot",
                                           "ChangeSmoothConstant", "DrawMainTypeCurvePlot",
                                           "DrawMainTypeCurvePlotAgain", "DrawMainTypeCurvePlotTwoPeriods"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A host whose answer throws (a dialog of the command, or a handler of the plot event it raises)
// ends the command with the message that it failed, naming what went wrong; nothing is left open
// and the host's next command works.
class HostAnswerFailure : public MatchCommandFailure {};

TEST_F(HostAnswerFailure, AnswerThatThrowsEndsTheCommandWithAMessage) {
    struct Case {
        std::string name, answer;
        bool bReturnsFailure;  // a command that answers true or false answers false
    };
    const std::vector<Case> cases{{"MatchTypeCurveStart", "CFrmTypeCurve", true},
                                  {"MatchTypeCurveFinish", "CFrmTypeCurve4", true},
                                  {"ChangeTCFilter", "CFrmTypeCurve11", false},
                                  {"ForceParameter", "CFrmTypeCurve3", false},
                                  {"ShowPdCurves", "CFrmTypeCurve2", false},
                                  {"ChangePext", "CFrmTypeCurve9", false},
                                  {"ChangeSmoothConstant", "CFrmTypeCurve8", true},
                                  {"NextTypeCurve", "UpdatePlotEvent", true}};
    for (const auto& [name, answer, bReturnsFailure] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        std::filesystem::create_directories(folder);
        SetUp();
        AnswerDialogs();
        TCCommand command = Command(name);
        command.arrange();
        fx.presenter->ClearMessages();
        const auto thrower = [](auto&&...) { throw std::out_of_range("host answer"); };
        if (answer == "UpdatePlotEvent")
            KorvaneEvent::add_UpdatePlotEvent({this, "throws"}, [thrower](void*, EventArgs*) { thrower(); });
        else
            presenter->SetScript(answer, [thrower](forms::Form&) { thrower(); });
        bool bAnswer = true;
        EXPECT_NO_THROW(bAnswer = command.run());
        KorvaneEvent::remove_UpdatePlotEvent({this, "throws"});
        AnswerDialogs();
        if (bReturnsFailure) {
            EXPECT_FALSE(bAnswer);
        }
        const auto messages = fx.presenter->Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
            return m.kind == kMsgError && m.text.find("could not be completed") != std::string::npos &&
                   m.text.find("host answer") != std::string::npos;
        }));
        EXPECT_FALSE(engine->bgWizDisable);
        EXPECT_FALSE(engine->bInNext);
        EXPECT_TRUE(command.later());
    }
}

// ---------------------------------------------------------------- datasets of the run

// The fixed curves of the stages and the family's copy on the plot are named by their dataset
// indexes: a dataset removed before them, by the engine (a generated family taken down) or by the
// host (the plot-record functions), moves them down with it, and one removed with them leaves no
// index that names it. The end of the run then takes down its own curves and nothing else.
class StageDatasets : public MatchCommandFailure {};

TEST_F(StageDatasets, IndexesFollowTheRemovalOfAnEarlierDataset) {
    struct Case {
        const char* name;
        std::function<void(CKorvaGlobalData&)> remove;
    };
    const std::vector<Case> cases{
        {"the generated curve taken down by a new generation",
         [](CKorvaGlobalData& e) { ASSERT_TRUE(e.bInitialiseGenerate(true, e.lpOtherGenerateSet)); }},
        {"the data removed by the host",
         [](CKorvaGlobalData& e) { e.TRX_RemoveDatasetFromPlot(kPlotTypeTypeCurve, 0); }},
        {"the first stage's curve removed by the host",
         [](CKorvaGlobalData& e) { e.TRX_RemoveDatasetFromPlot(kPlotTypeTypeCurve, e.iDataSets[1]); }},
        {"the data built again by the engine", [](CKorvaGlobalData& e) { e.DrawMainTypeCurvePlot(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CKorvaGlobalData& e = *engine;
        // A generated curve on the plot before the run, then both stages fixed and the family's
        // copy added: data, generated curve, stage 1, stage 2, copy.
        GEN_DATA& set = e.lpOtherGenerateSet;
        set.dTime = {0.0, 0.01, 0.1, 1.0, 10.0};
        set.dPressure = {5000.0, 4990.0, 4950.0, 4880.0, 4820.0};
        set.dRate = {0.0, 400.0, 400.0, 400.0, 400.0};
        set.iNoOfPoints = 5;
        set.iPivot = 0;
        e.DisplaySimulatedData(-1);
        ASSERT_EQ(Graph().igTypeCurveDataset, 1);
        ASSERT_TRUE(Matched());
        ASSERT_TRUE(e.NextTypeCurve());
        ASSERT_TRUE(Matched());
        EXPECT_FALSE(e.NextTypeCurve());  // the last stage: its curve stays fixed
        ASSERT_TRUE(e.AddTCtoPlot());
        ASSERT_EQ(e.iDataSets[1], 2);
        ASSERT_EQ(e.iDataSets[2], 3);
        ASSERT_EQ(e.iCurrentTCDataSet, 4);

        const TPRPtr stage1 = e.lpDupTCTPR[1];
        const auto stage2 = e.lpDupTCTPR[2]->lpColData[0];
        c.remove(e);
        auto named = [&](int index, const TPRPtr& t) {
            return index >= 0 && index < Datasets() &&
                   Graph().lpDataSets[static_cast<std::size_t>(index)].lpPlotData[0] == t->lpColData[0];
        };
        auto shown = [&](const TPRPtr& t) {
            return std::any_of(Graph().lpDataSets.begin(), Graph().lpDataSets.end(),
                               [&](const DATASET& d) { return d.lpPlotData[0] == t->lpColData[0]; });
        };
        if (shown(stage1)) {
            EXPECT_TRUE(named(e.iDataSets[1], e.lpDupTCTPR[1]));
        } else {
            EXPECT_EQ(e.iDataSets[1], 0);
        }
        EXPECT_TRUE(named(e.iDataSets[2], e.lpDupTCTPR[2]));
        EXPECT_TRUE(named(e.iCurrentTCDataSet, e.lpDupTCTPRPlot[0]));
        std::vector<const COL_DATA*> kept;  // what stays on the plot after the run
        for (const DATASET& d : Graph().lpDataSets)
            if (d.lpPlotData[0] != stage1->lpColData[0] && d.lpPlotData[0] != stage2)
                kept.push_back(d.lpPlotData[0].get());

        // Back twice ends the run: its fixed curves leave the plot, the rest stays.
        ASSERT_TRUE(e.BackTypeCurve());
        ASSERT_TRUE(e.BackTypeCurve());
        ASSERT_EQ(e.iTCMatchStage, 0);
        std::vector<const COL_DATA*> left;
        for (const DATASET& d : Graph().lpDataSets) left.push_back(d.lpPlotData[0].get());
        EXPECT_EQ(left, kept);
        EXPECT_TRUE(named(e.iCurrentTCDataSet, e.lpDupTCTPRPlot[0]));
        if (HasFailure()) break;

    }
}

}  // namespace
}  // namespace korva
