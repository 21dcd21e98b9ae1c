// The records of a type-curve match run: the movement a fixed stage carries into the next one,
// the per-stage match record, the results of every matched stage, and the dialogs of the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "typecurves/curve_filter_dialog.h"
#include "typecurves/display_dialogs.h"
#include "typecurves/force_dialogs.h"
#include "typecurves/match_run_util.h"
#include "typecurves/overlay.h"
#include "typecurves/results_calc.h"

namespace korva {

using namespace match_run;

namespace {

constexpr int kTitleSkin = 13;    // result titles of the results box
constexpr int kTitleLambda = 17;

}  // namespace

bool CKorvaGlobalData::SetMovement(int m, int meth, int s, int p) {
    const int f = iGetMatchType(m, meth, s);
    if (f < 0 || f >= kNoOfTCFamilies) return true;
    const TCRELATIONS& rel = TCRelations[static_cast<std::size_t>(f)];
    if (rel.iResultID == -1) {
        StageStatus(*this, s) = 0;
        return true;
    }
    if (rel.iResultID == 0) {
        StageStatus(*this, s) = rel.iMovement;
        return true;
    }
    const int first = iFirstStage;
    auto carried = [&](int k) {
        const TCMOVEMENT* mv = Movement(*this, k);
        return mv ? mv->fTotalY + mv->fOffsetY : 0.0;
    };
    auto reset = [&] {
        fOffsetY = 0.0;
        fTotalY = 0.0;
        StageStatus(*this, s) = 0;
        return true;
    };
    auto finalRule = [&] {
        if (m == 8 && (s == 2 || (s == 0 && first != 0))) return reset();
        fTotalY = 0.0;
        StageStatus(*this, s) = rel.iMovement;
        if (IsDualPorosity(m, meth) && s == 1) {
            // Both positions carried: the stage does not move.
            const TCMOVEMENT* mv = Movement(*this, p);
            fOffsetX = mv ? mv->fTotalX + mv->fOffsetX : 0.0;
            fTotalX = 0.0;
            StageStatus(*this, s) = 3;
        }
        return true;
    };
    LAYER* layer = CurrentLayer(*this);
    const int boundary = layer ? layer->BoundGeom.iBoundaryType : 0;
    const int twoComp = layer ? layer->BoundGeom.iTwoCompartmentType : 0;

    if (f == kCompartmentBuildUp) {
        double offset = 0.0;
        if (!bCompartmentOffset(*this, s, offset)) return false;
        fOffsetY = offset;
        return finalRule();
    }
    if (m == 10 || m == 11) {
        if (f == kRadialHomogeneous) {
            if (first == 1) {
                fOffsetY = 0.0;
                StageStatus(*this, s) = 0;
                return true;
            }
            fOffsetY = carried(0);
            double perforated = 0.0;
            const double h = layer ? layer->RockProp.fLayerThickness : 0.0;
            if (!(h > 0.0) || TRX_IsResultInList(iCurrentPlot, kResultPerforatedHeight, perforated) < 0) {
                StageStatus(*this, s) = 0;
                return true;
            }
            fOffsetY += std::log10(perforated / h);
            return finalRule();
        }
        if (first == 0) {
            fOffsetY = carried(0);
            return finalRule();
        }
        return reset();
    }

    fOffsetY = carried(p);
    const int T = iGetTwoCompTCStage(0);
    const auto familyOf = [&](int stage) { return iGetMatchType(m, meth, stage); };
    if (m == 9) {
        if (boundary == kTwoCompartmentBoundary) {
            if (twoComp == 0) {
                if (first < T && s == 0) fOffsetY = carried(T - 1);
                if (first == T && s == 0) return reset();
            } else if (familyOf(s) == kRadialHomogeneous || s == 0) {
                return reset();
            }
        }
        double mobility = 0.0;
        if (TRX_IsResultInList(iCurrentPlot, kResultMobilityRatio, mobility) < 0)
            mobility = layer ? layer->RockProp.fRadialMobilityRatio : 0.0;
        if (mobility != 0.0) {
            if (s == 0)
                fOffsetY -= std::log10(mobility);
            else if (s != 1)
                fOffsetY += std::log10(mobility);
        }
        return finalRule();
    }
    if (boundary == kTwoCompartmentBoundary) {
        if (twoComp == 0) {
            if (first == T - 1 && s == 0) fOffsetY = carried(first);
            if (first == T && s == 0) return reset();
            if (m == 4) {
                if (first != 1 && s == T - 1) {
                    fOffsetY = carried(0);
                    return finalRule();
                }
                return reset();
            }
            return finalRule();
        }
        if (familyOf(s) == kRadialHomogeneous || s == 0) return reset();
        return finalRule();
    }
    if (m == 4) {
        if (first != 1 && s == 2) {
            fOffsetY = carried(0);
            return finalRule();
        }
        return reset();
    }
    return finalRule();
}

// ---------------------------------------------------------------- records and results

void CKorvaGlobalData::ShowTCAnyTime() {
    if (!lpTCFamilyTPR) return;
    TPR_DATA& family = *lpTCFamilyTPR;
    const int n = family.iNoOfDataColumns;
    auto closestColumn = [&](int curve) { return (iPdCurves == 2 ? n / 2 : 0) + curve + 1; };
    const int k = closestColumn(iClosestCurve);
    if (k >= n || k < 1) return;
    double dCurveValue = ColumnNameNumber(family, k);
    double dCurveValue1 = 0.0;
    if (bDualPorosityTransition(*this)) {
        const int k1 = closestColumn(iClosestCurve1);
        if (k1 >= 1 && k1 < n) dCurveValue1 = ColumnNameNumber(family, k1);
    }
    ConvertColumnToDcurveValues(k, dCurveValue, dCurveValue1);
    if (TCMOVEMENT* slot = Movement(*this, iStage)) {
        // The record is written whole: made aside, then moved in.
        TCMOVEMENT m;
        m.fInitX = fInitX;
        m.fInitY = fInitY;
        m.fOffsetX = fOffsetX;
        m.fOffsetY = fOffsetY;
        m.fTotalX = fTotalX;
        m.fTotalY = fTotalY;
        m.iCurveNumber = iClosestCurve;
        m.iCurveNumber1 = iClosestCurve1;
        m.bXFix = fOffsetX != 0.0;
        m.bYFix = fOffsetY != 0.0;
        m.dCurveValue = dCurveValue;
        m.dCurveValue1 = dCurveValue1;
        m.iAxisType = jaxFlag;
        m.szFilename = FileInfo1.szFilename;
        *slot = std::move(m);
    }
    UpdateTypeCurve();
}

void CKorvaGlobalData::UpdateTypeCurve() {
    // The results box is rebuilt whole or left as it was: a calculation that fails part way puts
    // back what the boxes held (results are added to the current plot, changed on the type-curve
    // plot).
    struct Kept {
        std::shared_ptr<GRAPH> graph;
        RESULT_DATA results;
        int iFlags = 0;
    };
    std::array<Kept, 2> kept;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        auto g = k == 0 ? GetGraphByType(kPlotTypeTypeCurve) : CurrentGraph();
        if (g && (k == 0 || g != kept[0].graph)) kept[k] = Kept{g, g->Results, g->iFlags};
    }
    try {
        // The results recomputed are the type-curve plot's, whichever plot is current.
        TRX_PurgeResultsFromPlot(GetGraphIndexByType(kPlotTypeTypeCurve));
        if (!bValidSlot(iFirstStage) || StageStatus(*this, iFirstStage) == kNoTCFamily) return;
        std::vector<bool> done(kTCMovementSlots, false);
        // The dual-porosity transition stage reads lambda = cv e^2S with the listed skin. A run that
        // starts there reaches the radial stage, which lists the skin of the data, only after it.
        int transitionBeforeSkin = -1;
        int s = iFirstStage;
        while (bValidSlot(s) && !done[static_cast<std::size_t>(s)] && StageStatus(*this, s) != kNoTCFamily) {
            const TCMOVEMENT& m = TCMovement[static_cast<std::size_t>(s)];
            const int id = iGetTypeCurveCalculationID(iMethod, s);
            double skin = 0.0;
            if ((id == 3021 || id == 3022) && !tc::ListedOnTypeCurvePlot(*this, kTitleSkin, skin))
                transitionBeforeSkin = s;
            CalculateTypeCurves(iMethod, s, m.fTotalX, -m.fTotalY, m.dCurveValue, m.dCurveValue1, m.bXFix, m.fOffsetX,
                                m.bYFix, -m.fOffsetY);
            done[static_cast<std::size_t>(s)] = true;
            s = GetNextStage(iModel, iMethod, s);
        }
        // Lambda then takes the skin a later stage listed, as it would had that stage come first; the
        // layer's skin stays only where no stage of the run lists one.
        double skin = 0.0, lambda = 0.0;
        if (transitionBeforeSkin >= 0 && tc::ListedOnTypeCurvePlot(*this, kTitleSkin, skin) &&
            tc::ListedOnTypeCurvePlot(*this, kTitleLambda, lambda)) {
            lambda = tc::TransitionLambda(TCMovement[static_cast<std::size_t>(transitionBeforeSkin)].dCurveValue, skin);
            if (std::isfinite(lambda)) TRX_ChangeResultNoPlot(kPlotTypeTypeCurve, kTitleLambda, lambda);
        }
    } catch (...) {
        for (Kept& k : kept)
            if (k.graph) {
                k.graph->Results = k.results;
                k.graph->iFlags = k.iFlags;
            }
        throw;
    }
}

// ---------------------------------------------------------------- dialogs of the run

void CKorvaGlobalData::ForceParameter() {
    // A forcing that fails part way leaves the stage's position as it was.
    const RunFields entry = RunFields::Of(*this);
    try {
        // Permeability and area on the Cartesian production-data curves and for every fluid but oil.
        if (bPDACartesianPlot() || Reservoir.iFluidType != 0) {
            if (iTCMatchStage != 1) {
                Message(*this, kMsgError, "ST_TC_ERROR6");
                return;
            }
            CFrmTypeCurve10 dialog(*this);
            bgWizDisable = true;
            dialog.ShowDialog();
            bgWizDisable = false;
            return;
        }
        if (iTCMatchStage != 1) {
            Message(*this, kMsgError, "ST_TC_ERROR6");
            return;
        }
        const int f = iGetMatchType(iModel, iMethod, iStage);
        if (f < 0 || f >= kNoOfTCFamilies || !TCData[static_cast<std::size_t>(f)].bAllowForce) {
            Message(*this, kMsgError, "ST_TC_ERROR5");
            return;
        }
        CFrmTypeCurve3 dialog(*this);
        bgWizDisable = true;
        const forms::DialogResult result = dialog.ShowDialog();
        bgWizDisable = false;
        if (result == forms::DialogResult::Cancel) return;
        bResetScales = false;
        BuildTypeCurves(CurrentGraph(), lpTCFamilyTPR, true, 0);
        SearchForClosestCurve();
        EventArgs args;
        KorvaneEvent::RaiseUpdateResultEvent(this, &args);
    } catch (const std::exception& x) {
        entry.Restore(*this);
        match_run::ReportFailure(*this, x);
    }
}

void CKorvaGlobalData::ChangePext() try {
    if (bInMatch) {
        Message(*this, kMsgError, "ST_TC_ERROR21");
        return;
    }
    CFrmTypeCurve9 dialog(*this);
    bgWizDisable = true;
    const forms::DialogResult result = dialog.ShowDialog();
    bgWizDisable = false;
    if (result == forms::DialogResult::OK) UpdateTypeCurve();
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

void CKorvaGlobalData::ChangeTCFilter() try {
    if (!bTCDef) {
        Message(*this, kMsgError, "ST_TC_ERROR32");
        return;
    }
    // The dialog applies the filters itself (rebuilt overlay, closest curve searched again).
    CFrmTypeCurve11 dialog(*this);
    bgWizDisable = true;
    dialog.ShowDialog();
    bgWizDisable = false;
} catch (const std::exception& x) {
    match_run::ReportFailure(*this, x);
}

}  // namespace korva
