// A McKinley match on a synthetic build-up with storage after a long drawdown, driven by host calls with the shipped
// family: the overlay keeps the plot's time scale, the first stage reads C and the near-wellbore
// transmissibility, the second the formation's, and the results give back the well's values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/records_plot.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "solutions.h"
#include "typecurves/force_dialogs.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/selection_dialogs.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {


// The well: phi mu ct rw^2 / k is the diffusivity group of the family, and
// (kh/mu) / (5.6146 C) = 2500, one of its curves.
struct Well {
    double k = 18.0, h = 50.0, mu = 1.0, B = 1.2, phi = 0.2, rw = 0.3;
    double ct = tcgen::kMcKinleyDiffusivityGroup * 18.0 / (0.2 * 1.0 * 0.3 * 0.3);
    double C = 18.0 * 50.0 / (1.0 * 2500.0 * 5.6146);  // bbl/psi
    double S = 0.0;
    double q = 400.0;  // STB/D
    // Drawdown after t hours at rate q: storage and skin in radial flow.
    double dp(double t) const {
        const double td = 0.000263679 * k * t / (phi * mu * ct * rw * rw);
        const double cd = 5.6146 * C / (2.0 * tcgen::kPi * phi * ct * h * rw * rw);
        const double pd = tcgen::StorageSkin(td / cd, cd * std::exp(2.0 * S), tcgen::Inversion::DeHoog).pd;
        return 141.205 * q * B * mu / (k * h) * pd;
    }
};

class McKinleyMatch : public tc_test::TypeCurveEngineTest {
protected:
    void Build(const Well& w) {
        presenter = std::make_shared<forms::CScriptedDialogPresenter>();
        forms::SetDialogPresenter(presenter);
        // A long drawdown, then the build-up of 0.02 to 10^4 minutes that is matched.
        std::vector<double> t{0.0}, p{tc_test::kPi}, q{w.q};
        for (double e = -1.0; e <= 5.0 + 1e-9; e += 1.0) {
            t.push_back(std::pow(10.0, e));
            p.push_back(tc_test::kPi - w.dp(t.back()));
            q.push_back(w.q);
        }
        q.back() = 0.0;  // rates run from their row on: the row of tp starts the shut-in
        const double tp = t.back();
        for (double e = -3.5; e <= 2.2 + 1e-9; e += 0.05) {
            const double dt = std::pow(10.0, e);
            t.push_back(tp + dt);
            p.push_back(tc_test::kPi - w.dp(tp + dt) + w.dp(dt));
            q.push_back(0.0);
        }
        ReplaceAnalysisTable(t, p, q);
        Analyse({1});
        g = NewPlot(8);
        plot = AttachLogPlot(g, 2000, 1500);
        engine->bResetScales = true;
        engine->DrawMainTypeCurvePlot(false);

        LAYER& l = engine->Reservoir.lpLayers[0];
        l.ResModel.iModelType = 1;
        l.RockProp.fLayerThickness = w.h;
        l.RockProp.fAvPorosity = w.phi;
        l.RockProp.fRadialPerm = 0.0;  // not known before the test
        l.OilPVT.fSystemCompress = w.ct;
        l.OilPVT.fOilViscosity = w.mu;
        l.OilPVT.fOilFVF = w.B;
        engine->Reservoir.lpWells[0].fWellboreRadius = w.rw;
        engine->iCurrentLayer = 0;
        engine->bUpdateTCInRealTime = true;
        fx.utils->Registry_WriteString("Configuration", "Korva-TypeCurve",
                                       std::string(KORVA_SOURCE_DIR) + "/resources/typecurves");
        // Model 1 lists one method: the host gives the list its McKinley entry and picks it.
        presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
            f.lst_TypeCurveMethod.AddItem("McKinley");
            f.lst_TypeCurveMethod.SetSelectedIndex(1);
            f.btnOK.PerformClick();
        });
        presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK.PerformClick(); });
    }
    void TearDown() override { forms::SetDialogPresenter(nullptr); }

    // One move: the overlay dragged horizontally until the family's values lie at log10(shift)
    // decades right of their own place, then the move finished.
    void Move(double shift) {
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        engine->DoTCCalculations();
        engine->xShiftOffset = static_cast<int>(std::lround(std::log10(shift) / engine->fxScale - engine->iTotalX));
        engine->yShiftOffset = 40;  // refused: the time scale stays
        engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
        ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
        for (const auto& m : fx.presenter->Messages()) ADD_FAILURE() << m.text;
    }
    double Result(int id) {
        double v = std::nan("");
        engine->TRX_IsResultInList(8, id, v);
        return v;
    }
    // The row of the McKinley data nearest dt minutes.
    int RowAt(double minutes) {
        const std::vector<double> y = Column(*engine->lpTypeCurveTPR[0], 1);
        int best = 0;
        for (int r = 0; r < static_cast<int>(y.size()); ++r)
            if (std::fabs(y[static_cast<std::size_t>(r)] - std::log10(minutes)) <
                std::fabs(y[static_cast<std::size_t>(best)] - std::log10(minutes)))
                best = r;
        return best;
    }
    void Select(int row) {
        GRAPH& graph = *engine->GraphAt(g);
        graph.lpSelectedPoints[0].iDataSet = 0;
        graph.lpSelectedPoints[0].lPoint = row;
        graph.iNumSelectedPoints = engine->iNumSelectedPoints = 1;
    }

    std::shared_ptr<forms::CScriptedDialogPresenter> presenter;
    std::shared_ptr<CHeadlessPlot> plot;
    int g = 0;
};

TEST_F(McKinleyMatch, TwoStagesGiveBackStorageTransmissibilityAndNoSkin) {
    const Well w;
    Build(w);
    const double F = 5.6146 * w.C;
    // Storage aligned: dp = (q B / F) Pd on the storage line.
    Move(w.q * w.B / F);
    EXPECT_EQ(engine->iMethod, 1);
    EXPECT_EQ(engine->iStageStatus[0], 2);
    EXPECT_EQ(engine->iTotalY, 0);  // the family's minutes on the plot's minutes
    ASSERT_TRUE(engine->lpTCFamilyTPR);
    EXPECT_EQ(engine->TCMovement[0].dCurveValue, 2500.0);
    // The horizontal position is good to half a pixel.
    const double tol = std::pow(10.0, engine->fxScale) - 1.0;
    EXPECT_NEAR(Result(10), w.C, tol * w.C);
    EXPECT_NEAR(Result(132), w.k, tol * w.k);
    const double cd = 0.8936 * w.C / (w.phi * w.ct * w.h * w.rw * w.rw);
    EXPECT_NEAR(Result(78), cd, (tol + 1e-6) * cd);

    // The point where the data leave the storage line; then the second family, matched again.
    const int row = RowAt(10.0);
    const double dpSelected = std::pow(10.0, Column(*engine->lpTypeCurveTPR[0], 0)[static_cast<std::size_t>(row)]);
    Select(row);
    ASSERT_TRUE(engine->NextTypeCurve());
    EXPECT_EQ(engine->iStage, 1);
    EXPECT_EQ(engine->iStageStatus[1], 2);
    Move(w.q * w.B / F);
    EXPECT_EQ(engine->iTotalY, 0);
    EXPECT_EQ(engine->TCMovement[1].dCurveValue, 2500.0);
    EXPECT_NEAR(Result(141), w.k, tol * w.k);
    EXPECT_NEAR(Result(161), w.k * w.h, tol * w.k * w.h);
    EXPECT_NEAR(Result(104), 0.0, 1e-9);
    EXPECT_NEAR(Result(13), 0.0, 1e-9);
    // The pressure scale is the pressure change at the selected point.
    EXPECT_NEAR(engine->dgPd, dpSelected, 1e-9 * dpSelected);
}

TEST_F(McKinleyMatch, DamageLowersTheNearWellboreValueAndLeavesTheStorage) {
    Well w;
    w.S = 5.0;
    Build(w);
    const double F = 5.6146 * w.C;
    Move(w.q * w.B / F);
    const double tol = std::pow(10.0, engine->fxScale) - 1.0;
    EXPECT_NEAR(Result(10), w.C, tol * w.C);
    // Afterflow through the damaged zone reads a lower transmissibility than the formation's.
    EXPECT_LE(engine->TCMovement[0].dCurveValue, 1250.0);
    EXPECT_LT(Result(132), 0.5 * (1.0 + tol) * w.k);
}

// Cancel in the force dialog of a gas test leaves the McKinley plot's data as the search and the
// results read them: time in minutes on y, the pressure change on x, on the plot as before.
TEST_F(McKinleyMatch, CancelledForcingOfAGasTestKeepsTheTransposedData) {
    const Well w;
    Build(w);
    engine->Reservoir.iFluidType = 1;
    engine->iPseudoPressureType = 0;
    LAYER& l = engine->Reservoir.lpLayers[0];
    l.GasPVT.fGasFVF = 0.85;
    l.GasPVT.fGasViscosity = 0.02;
    l.GasPVT.fSystemCompress = w.ct;
    Move(w.q * w.B / (5.6146 * w.C));
    ASSERT_EQ(engine->iTCMatchStage, 1);
    ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
    const TPRPtr table = engine->lpTypeCurveTPR[0];
    const std::vector<double> dp = Column(*table, 0), minutes = Column(*table, 1);
    const int closest = engine->iClosestCurve;
    const GRAPH& graph = *engine->GraphAt(g);
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    ASSERT_FALSE(graph.lpDataSets[0].lpPlotData.empty());
    const COL_DATA* shown = graph.lpDataSets[0].lpPlotData[0].get();

    presenter->SetScriptFor<CFrmTypeCurve10>("CFrmTypeCurve10",
                                             [](CFrmTypeCurve10& f) { f.btn_Cancel.PerformClick(); });
    engine->ForceParameter();
    ASSERT_EQ(presenter->ShownDialogs().back(), "CFrmTypeCurve10");
    ASSERT_FALSE(engine->lpTypeCurveTPR.empty());
    EXPECT_EQ(Column(*engine->lpTypeCurveTPR[0], 0), dp);
    EXPECT_EQ(Column(*engine->lpTypeCurveTPR[0], 1), minutes);
    EXPECT_NEAR(minutes[0], std::log10(60.0) - 3.5, 1e-6);  // the first shut-in row, in minutes
    ASSERT_EQ(graph.iNoOfDataSets, 1);
    ASSERT_FALSE(graph.lpDataSets[0].lpPlotData.empty());
    EXPECT_EQ(graph.lpDataSets[0].lpPlotData[0].get(), shown);
    engine->SearchForClosestCurve();
    EXPECT_EQ(engine->iClosestCurve, closest);
}

}  // namespace
}  // namespace korva
