// Results of the fractured-well families (infinite-conductivity, uniform-flux and
// finite-conductivity fractures, storage with fracture-face skin) and of the horizontal-well
// families.
#include <cmath>

#include "typecurves/results_calc.h"

namespace korva::tc {

namespace {

// Fracture half-length from the time match of a fracture family.
double HalfLength(CResultCalc& c, double M) { return std::sqrt(0.000263679 * M / (c.xm * c.ct() * c.phi())); }

// Infinite-conductivity (3003/3004) and uniform-flux (3007/3008) fractures.
void UniformFracture(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    const double xf = HalfLength(c, M);
    const bool infinite = c.iID == 3003 || c.iID == 3004;
    double Sp = std::log(c.rw() / (xf / (infinite ? 2.0 : 2.718)));
    Sp += c.layer.Completion.fFractureSkin;
    const double C = c.cv * c.phi() * c.ct() * c.h() * xf * xf / 0.8936;
    c.Post(11, k);
    c.Post(22, xf);
    c.Post(83, Sp);
    c.Post(86, c.cv);
    c.Post(10, C);
    c.Post(161, k * c.h());
}

// Finite-conductivity fracture (3005/3006). The effective wellbore radius already carries the
// conductivity, so the pseudo-radial skin is ln(rw/rw') and the fracture skin alone.
void FiniteConductivity(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    const double xf = HalfLength(c, M);
    const double FCD = c.cv;
    const double kfw = FCD * k * xf;
    const double rwe = CKorvaGlobalData::dGetEffectiveWellboreRadius(FCD) * xf;
    const double Sp = std::log(c.rw() / rwe) + c.layer.Completion.fFractureSkin;
    c.Post(11, k);
    c.Post(22, xf);
    c.Post(24, FCD);
    c.Post(84, kfw);
    c.Post(83, Sp);
    c.Post(161, k * c.h());
}

// Finite-conductivity model, method 1 (3015/3016): k from the pressure match and FCD, also with
// the vertical position fixed.
void FiniteConductivityBilinear(CResultCalc& c) {
    const double FCD = c.cv;
    const double h = c.h();
    const double k = c.gas ? c.GasKh(c.ym, c.TprimeF()) / (h * c.cv) : 141.205 * c.muo() * c.Bo() * c.ym / (h * FCD);
    const double xf = std::sqrt(0.000263679 * k * FCD * FCD / (c.phi() * c.mu() * c.ct() * c.xm));
    const double kfw = FCD * k * xf;
    const double rwe = CKorvaGlobalData::dGetEffectiveWellboreRadius(FCD) * xf;
    const double Sp = std::log(c.rw() / rwe);
    c.Post(11, k);
    c.Post(22, xf);
    c.Post(24, FCD);
    c.Post(84, kfw);
    c.Post(83, Sp);
    c.Post(161, k * h);
}

// Storage and fracture-face skin (3017/3018). The gas pressure term follows the pressure
// transform as the gas permeability rule does: 141.205 Bg mu_g on pressure, 1421.5 T' on
// pseudo-pressure.
void StorageFractureFace(CResultCalc& c) {
    const double h = c.h(), phi = c.phi(), ct = c.ct();
    const double Q = c.gas ? c.GasKh(c.ym, c.TprimeF()) : 141.205 * c.Bo() * c.muo() * c.ym;
    const double Cu = c.gas ? 2.0 * kPiF * 0.000263679 * Q / (c.xm * c.mug())
                            : 2.0 * kPiF * 141.205 * 0.000263679 * c.Bo() * c.ym / c.xm;
    double xf = 0.0;
    if (!c.Listed(22, xf)) {
        if (!c.Need(22, c.layer.Completion.fFractureHalfLen)) return;
        xf = c.layer.Completion.fFractureHalfLen;
    }
    double k = 0.0;
    if (!c.Listed(11, k)) {
        if (!c.Need(11, c.layer.RockProp.fRadialPerm)) return;
        k = c.layer.RockProp.fRadialPerm;
    }
    double CDf = 0.0;
    if (c.gas) {
        const double Cg = 0.000295 * k * h / (c.mug() * ct * c.xm);
        CDf = 0.8936 * Cg / (phi * h * xf * xf);
    } else {
        CDf = 0.8936 * Cu / (phi * ct * h * xf * xf) / 5.615;
    }
    const double W = static_cast<double>(0.4f) * std::sqrt(Cu * Q * Q * Q / (phi * ct * k)) / (h * h);
    const double Sf = std::pow(k * Cu * Cu / (phi * phi * h * h * ct * ct * W), 0.3333333) *
                      static_cast<double>(0.2937f) * c.cv / xf;
    const double C = Cu / static_cast<double>(5.615f);
    c.Post(10, C);
    c.Post(86, CDf);
    c.Post(204, W);
    c.Post(23, Sf);
    c.Post(161, k * h);
}

// Formation volume factor of a horizontal-well oil match: the total multiplier of a multiphase
// layer.
double HorizontalB(CResultCalc& c) {
    if (!c.e.Reservoir.bMultiphase) return c.Bo();
    double qt = 0.0, qw = 0.0, qg = 0.0;
    c.e.GetMultiphaseFlows(qt, qw, qg);
    return qt;
}

// Vertical permeability from the time match of a horizontal-well family.
double VerticalPerm(CResultCalc& c) {
    const double h = c.h();
    return c.phi() * c.ct() * c.mu() * h * h * c.xm / 0.000263679;
}

// The pressure-match term of a horizontal-well family: 141.205 B mu ym for oil, the gas rule's kh.
double HorizontalPressureTerm(CResultCalc& c) {
    if (c.gas) return c.GasKh(c.ym, c.TprimeF());
    return 141.205 * HorizontalB(c) * c.muo() * c.ym;
}

// Horizontal well, method 0 (3023 oil, 3024 gas).
void HorizontalLengthKnown(CResultCalc& c) {
    if (!c.Need(15, c.layer.RockProp.fLw)) return;
    const double Lw = c.layer.RockProp.fLw;
    const double kv = VerticalPerm(c);
    const double root = HorizontalPressureTerm(c) / (Lw * std::sqrt(kv));
    const double k = root * root;
    c.Post(12, kv);
    c.Post(11, k);
    c.Post(14, c.cv);
    c.Post(161, k * c.h());
}

// Horizontal well, method 1 (3025 oil, 3026 gas): the length from the match.
void HorizontalLengthFromMatch(CResultCalc& c) {
    const double kv = VerticalPerm(c);
    const double A = HorizontalPressureTerm(c) / std::sqrt(kv);
    const double D = c.cv * c.h() / std::sqrt(kv);
    const double k = A / D;
    const double Lw = A / std::sqrt(k);
    c.Post(12, kv);
    c.Post(11, k);
    c.Post(15, Lw);
    c.Post(14, c.e.fZwd);
    c.Post(161, k * c.h());
}

// Horizontal well matched with a vertical-well family (3027 oil, 3028 gas).
void HorizontalVerticalFamily(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    c.PermByFluid(kh, k, M);
    if (!c.Need(15, c.layer.RockProp.fLw)) return;
    const double Lw = c.layer.RockProp.fLw;
    const double h = c.h(), rw2 = c.rw() * c.rw();
    const double kp = k * h / Lw;
    double C = 0.0, CD = 0.0, Vw = 0.0;
    if (c.gas) {
        // Doubles on gas, as the radial stage of 3020 takes them.
        C = 0.000295 * kp * Lw / (c.mug() * c.xm);
        CD = 0.8936 * C / (Lw * c.phi() * c.ct() * rw2);
        Vw = C / c.cg();
    } else {
        constexpr double c295 = static_cast<double>(0.000295f);
        constexpr double c8936 = static_cast<double>(0.8936f);
        const double Mp = M * h / Lw;
        C = c295 * Lw * Mp / c.xm;
        CD = c8936 * C / (c.phi() * c.ct() * Lw * rw2);
    }
    double S = 0.5 * std::log(c.cv / CD);
    c.Post(88, kp);
    c.Post(10, C);
    c.Post(78, CD);
    if (c.gas) c.Post(79, Vw);
    c.Post(161, kp * h);
    double kr = 0.0;
    if (!c.Listed(11, kr)) kr = c.layer.RockProp.fRadialPerm;
    if (kr > 0.0) {
        const double r = kp / kr;
        S += std::log((r + 1.0) / (2.0 * std::sqrt(r)));
    }
    c.Post(13, S);
}

}  // namespace

bool RunFractureHorizontalResults(CResultCalc& c) {
    switch (c.iID) {
        case 3003:
        case 3004:
        case 3007:
        case 3008: UniformFracture(c); return true;
        case 3005:
        case 3006: FiniteConductivity(c); return true;
        case 3015:
        case 3016: FiniteConductivityBilinear(c); return true;
        case 3017:
        case 3018: StorageFractureFace(c); return true;
        case 3023:
        case 3024: HorizontalLengthKnown(c); return true;
        case 3025:
        case 3026: HorizontalLengthFromMatch(c); return true;
        case 3027:
        case 3028: HorizontalVerticalFamily(c); return true;
        default: return false;
    }
}

}  // namespace korva::tc
