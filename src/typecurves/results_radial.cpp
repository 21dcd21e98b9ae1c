// Results of the radial-homogeneous, dual-porosity, dual-permeability, radial-composite,
// partial-penetration and gas-cap, interference, slug-test and McKinley families.
#include <cmath>

#include "data/tpr_records.h"
#include "typecurves/results_calc.h"

namespace korva::tc {

namespace {

constexpr double k0295F = static_cast<double>(0.000295f);
constexpr double k8936F = static_cast<double>(0.8936f);

// Radial homogeneous with storage and skin (3001 oil, 3002 gas).
void RadialHomogeneous(CResultCalc& c) {
    const int m = c.model();
    const bool firstIsRadial = c.Family(c.e.iFirstStage) == 1;
    double hp = c.h();
    int P = 11;
    const bool perfHeight = c.gas ? m == 10 : (m == 10 || m == 11);
    if (perfHeight && firstIsRadial) {
        if (!c.Need(123, c.layer.Completion.fPerfHeight)) return;
        hp = c.layer.Completion.fPerfHeight;
        P = 127;
    }
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M, hp, c.ym);
    double C = 0.0, CD = 0.0, Vw = 0.0;
    if (c.gas) {
        C = 0.000295 * kh / (c.mug() * c.xm);
        CD = 0.8936 * C / (hp * c.phi() * c.ct() * c.rw() * c.rw());
        Vw = C / c.cg();
    } else {
        C = 0.000295 * hp * M / c.xm;
        CD = 0.8936 * C / (c.phi() * c.ct() * hp * c.rw() * c.rw());
        kh = hp * k;
    }
    const double S = 0.5 * std::log(c.cv / CD);
    if (m == 9 || c.boundaryType() == 10) {
        if (c.Family(c.e.iStage) == 1) c.Post(P, k);
    } else if (firstIsRadial) {
        c.Post(P, k);
        if (!c.gas) c.Post(161, kh);
    }
    c.Post(10, C);
    c.Post(78, CD);
    if (c.gas) {
        c.Post(79, Vw);
        c.Post(161, k * hp);
    }
    if (m == 6 || m == 7) return;
    c.Post(13, S);
}

// Storage of the radial stage of a dual-porosity match: C, CD and (gas) Vw.
void DualPorosityStorage(CResultCalc& c, double kh, double M, double c295, double c8936, double& C, double& CD,
                         double& Vw) {
    const double rw2 = c.rw() * c.rw();
    if (c.gas) {
        C = c295 * kh / (c.mug() * c.xm);
        CD = c8936 * C / (c.h() * c.phi() * c.ct() * rw2);
        Vw = C / c.cg();
    } else {
        C = c295 * c.h() * M / c.xm;
        CD = c8936 * C / (c.phi() * c.ct() * c.h() * rw2);
    }
}

// Dual porosity, method 0, radial stage (3019 oil, 3020 gas).
void DualPorosityRadial(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0, C = 0.0, CD = 0.0, Vw = 0.0;
    c.PermByFluid(kh, k, M);
    if (c.gas)
        DualPorosityStorage(c, kh, M, 0.000295, 0.8936, C, CD, Vw);
    else
        DualPorosityStorage(c, kh, M, k0295F, k8936F, C, CD, Vw);
    const double S = 0.5 * std::log(c.cv2 / CD);
    double omega = 0.0;
    if (c.e.bgInTCQMatch)
        omega = c.e.lpCurrentGenerateParameters.dOmega;
    else if (c.cv > c.cv2)
        omega = c.cv2 / c.cv;
    c.Post(11, k);
    c.Post(10, C);
    c.Post(78, CD);
    if (c.gas) c.Post(79, Vw);
    c.Post(13, S);
    c.Post(16, omega);
    c.Post(161, k * c.h());
}

// Dual porosity, method 0, dual-porosity stage (3021 oil, 3022 gas).
void DualPorosityTransition(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0, C = 0.0, CD = 0.0, Vw = 0.0;
    c.PermByFluid(kh, k, M);
    DualPorosityStorage(c, kh, M, 0.000295, 0.8936, C, CD, Vw);
    double S = 0.0;
    if (!c.Listed(13, S)) {
        const int w = c.e.iCurrentWell;
        const double* row = c.e.bgUseVariableSkin ? c.SkinTableCell(&SKINTABLE::lpDarcySkin) : nullptr;
        if (row)
            S = *row;
        else if (w >= 0 && w < static_cast<int>(c.layer.Completion.fDarcySkin.size()))
            S = c.layer.Completion.fDarcySkin[static_cast<std::size_t>(w)];
    }
    const double lambda = TransitionLambda(c.cv, S);
    c.Post(11, k);
    c.Post(10, C);
    c.Post(78, CD);
    if (c.gas) c.Post(79, Vw);
    c.Post(17, lambda);
    c.Post(161, k * c.h());
}

// Dual porosity pseudo-steady state and transient, dual permeability (3009/3010, 3013/3014,
// 3029/3030).
void Interporosity(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    double lambda = 4.0 * c.phi() * c.ct() * c.rw() * c.rw() * c.xm / (0.000263679 * M);
    if (c.iID == 3013 || c.iID == 3014) {
        switch (c.e.iBlockType) {
            case 0: lambda *= 1.8; break;
            case 2: lambda *= 7.2; break;
            case 3: lambda *= 1.2; break;
            default: break;
        }
    }
    c.Post(11, k);
    c.Post(17, lambda);
    c.Post(c.iID == 3029 || c.iID == 3030 ? 21 : 16, c.cv);
    c.Post(161, k * c.h());
}

// Radial composite (3040 oil, 3041 gas).
void RadialComposite(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    c.Post(11, k);
    c.Post(126, std::sqrt(0.000263679 * M / (c.xm * c.ct() * c.phi())));
    c.Post(124, c.cv);
    c.Post(161, k * c.h());
}

// Partial penetration and gas cap (3038 oil, 3039 gas).
void PartialPenetration(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    if (c.gas)
        c.Post(11, k);
    else
        c.AddOnly(11, k);
    c.Post(12, c.h() * c.h() * c.xm * c.ct() * c.phi() * c.mu() / 0.000263679);
    c.Post(123, c.cv * c.h());
    c.Post(161, k * c.h());
}

// Interference (3031 oil, 3032 gas).
void Interference(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    if (!c.Need(94, c.well.fObserveWellDistance)) return;
    const double r = c.well.fObserveWellDistance;
    c.Post(11, k);
    c.Post(108, 0.000263679 * M / (c.xm * r * r));
    c.Post(161, k * c.h());
}

// Slug test (3033); oil only.
void SlugTest(CResultCalc& c) {
    if (c.gas) return;
    double* field = &c.well.fWellboreStorage;
    if (c.e.bgUseVariableSkin) {
        // Without the table's row the well's own storage is used.
        if (double* row = c.SkinTableCell(&SKINTABLE::lpWellboreStorage)) field = row;
    }
    if (!c.Need(10, *field)) return;
    double C = *field;
    if (!(C > 0.0)) return;
    if (c.e.Reservoir.bMultiphase || c.e.bgMultiphasePseudo) C *= 1.0 - c.WC();
    const double k = c.xm * c.muo() * C / (0.000295 * c.h());
    const double CD = 0.8936 * C / (c.phi() * c.ct() * c.h() * c.rw() * c.rw());
    c.Post(11, k);
    c.Post(13, 0.5 * std::log(c.cv / CD));
    c.Post(161, k * c.h());
}

// The analysed test period's extrapolated pressure, 0 without one.
double ExtrapolatedPressure(CResultCalc& c) {
    auto tpr = c.e.GetAnalysisTPR();
    if (!tpr || c.tp < 0 || c.tp >= static_cast<int>(tpr->tpTestPeriod.size())) return 0.0;
    return tpr->tpTestPeriod[static_cast<std::size_t>(c.tp)].fExtrapolatedPressure;
}

// Flow efficiency and p* of a McKinley match; bChange posts them, otherwise they are added once.
void FlowEfficiency(CResultCalc& c, const GRAPH& plot, double dps, bool bChange) {
    const double pstar = ExtrapolatedPressure(c);
    if (pstar == 0.0) return;
    const double p0 = plot.fP0;
    const double dp = p0 < pstar ? pstar - p0 : p0 - pstar;
    const double E = (dp - dps) / dp;
    if (!(E >= 0.0) || !std::isfinite(E)) return;
    if (bChange) {
        c.Post(118, E);
        c.Post(98, pstar);
    } else if (!c.Listed(118)) {
        c.AddOnly(118, E);
        c.AddOnly(98, pstar);
    }
}

// The log-log x value of the one selected point of the type-curve plot, from the table of the
// point's own dataset; false when the point or its row is not there.
bool SelectedPointX(CResultCalc& c, const GRAPH& plot, double& x) {
    if (c.e.iNumSelectedPoints != 1 || plot.lpSelectedPoints.empty()) return false;
    const SELPOINT& sel = plot.lpSelectedPoints[0];
    if (sel.iDataSet < 0 || sel.iDataSet >= static_cast<int>(plot.lpDataSets.size())) return false;
    auto tpr = c.e.DatasetTPR(plot.iWellNo, plot.lpDataSets[static_cast<std::size_t>(sel.iDataSet)]);
    if (!tpr || sel.lPoint < 0 || sel.lPoint >= tpr->lNoOfDataRows) return false;
    int col = 0;
    double v = 0.0;
    if (!c.e.bGetRowData(*tpr, sel.lPoint, sel.lPoint, 1, col, v) || !std::isfinite(v)) return false;
    x = v;
    return true;
}

// McKinley, first family (3034); oil properties whatever the fluid.
void McKinleyFirst(CResultCalc& c) {
    auto plot = c.e.GetGraphByType(kPlotTypeTypeCurve);
    if (!plot) return;
    const double h = c.h(), mu = c.muo(), Bo = c.Bo();
    const double C = c.ym * c.xm * Bo / 5.6146;
    const double CD = k8936F * C / (c.phi() * c.ctOil() * h * c.rw() * c.rw());
    const double Tn = c.cv * 5.6146 * C;
    const double khn = Tn * mu;
    const double kn = khn / h;
    c.Post(10, C);
    c.Post(78, CD);
    c.Post(132, kn);
    c.Post(134, Tn);
    c.Post(133, khn);
    const double k = c.layer.RockProp.fRadialPerm;
    if (k > 0.0) {
        c.Post(141, k);
        c.Post(143, k * h / mu);
        c.Post(142, k * h);
    }
    double x = 0.0;
    if (!SelectedPointX(c, *plot, x)) return;
    const double q0 = c.e.fTypeCurveReferenceRate(*plot);
    const double pd = std::pow(10.0, x + std::log10(c.xm)) * q0 * Bo / (5.6146 * C);
    if (!std::isfinite(pd)) return;
    c.e.dgPd = pd;
    if (!(k > 0.0)) return;
    const double dps = (1.0 - kn / k) * c.e.dgPd;
    c.Post(104, dps);
    FlowEfficiency(c, *plot, dps, false);
    c.Post(13, dps * k * h / (141.205 * q0 * Bo * mu));
}

// McKinley, second family (3035); oil properties whatever the fluid.
void McKinleySecond(CResultCalc& c) {
    auto plot = c.e.GetGraphByType(kPlotTypeTypeCurve);
    if (!plot) return;
    const double h = c.h(), mu = c.muo(), Bo = c.Bo();
    double C = 0.0;
    c.Listed(10, C);
    const double Tf = c.cv * 5.6146 * C;
    const double khf = Tf * mu;
    const double k = khf / h;
    c.Post(141, k);
    c.Post(143, Tf);
    c.Post(142, khf);
    double kn = 0.0;
    c.Listed(132, kn);
    const double dps = (1.0 - kn / k) * c.e.dgPd;
    c.Post(104, dps);
    FlowEfficiency(c, *plot, dps, true);
    c.Post(13, dps * khf / (141.205 * c.e.fTypeCurveReferenceRate(*plot) * Bo * mu));
    c.Post(161, k * h);
}

}  // namespace

bool RunRadialResults(CResultCalc& c) {
    switch (c.iID) {
        case 3001:
        case 3002: RadialHomogeneous(c); return true;
        case 3009:
        case 3010:
        case 3013:
        case 3014:
        case 3029:
        case 3030: Interporosity(c); return true;
        case 3019:
        case 3020: DualPorosityRadial(c); return true;
        case 3021:
        case 3022: DualPorosityTransition(c); return true;
        case 3031:
        case 3032: Interference(c); return true;
        case 3033: SlugTest(c); return true;
        case 3034: McKinleyFirst(c); return true;
        case 3035: McKinleySecond(c); return true;
        case 3038:
        case 3039: PartialPenetration(c); return true;
        case 3040:
        case 3041: RadialComposite(c); return true;
        default: return false;
    }
}

}  // namespace korva::tc
