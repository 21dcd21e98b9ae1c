// Results of the boundary stages, the two-compartment stages and the production-data type curves.
#include <cmath>

#include "typecurves/results_calc.h"

namespace korva::tc {

namespace {

// Distance to the first boundary (3011 oil, 3012 gas).
void Boundary(CResultCalc& c) {
    double kh = 0.0, k = 0.0, M = 0.0;
    // M is k/mu, or the total mobility of a multiphase oil layer, and the distance below rests on
    // it rather than on k.
    c.PermByFluid(kh, k, M);
    const bool composite = c.model() == 9;
    double m = 0.0, F = 0.0;
    if (composite) {
        LAYER_ROCK_PROP& rock = c.layer.RockProp;
        // A listed title 124 wins over the stored mobility ratio and is copied into the working
        // layer, so it is kept with the layer afterwards. Otherwise zero counts as not entered and
        // prompts. A cancelled prompt returns before anything is posted.
        if (c.Listed(124, m)) {
            rock.fRadialMobilityRatio = m;
        } else {
            if (rock.fRadialMobilityRatio == 0.0 && !c.Ask(124, rock.fRadialMobilityRatio)) return;
            m = rock.fRadialMobilityRatio;
        }
        if (rock.fRadialStorativityRatio == 0.0 && !c.Ask(125, rock.fRadialStorativityRatio)) return;
        F = rock.fRadialStorativityRatio;
    }
    // Uses M as matched, so it must come before the composite branch below divides M by m.
    double d2 = 0.000263679 * M / (c.phi() * c.ct() * c.xm);
    if (composite) d2 *= 1.0 / F;
    const double d = std::sqrt(d2);
    // A permeability already in the results box is left alone, so this match only supplies k when
    // title 11 is still absent.
    if (!c.Listed(11)) {
        if (composite) {
            // With M = 10, m = 2 and viscosity 0.5, M becomes 5 and the posted k is 2.5.
            M = M / m;
            k = M * c.mu();
        }
        c.AddOnly(11, k);
        if (!c.Listed(161)) c.AddOnly(161, k * c.h());
    }
    c.Post(109, d);
}

// Two-compartment system, type 0 (3042 oil, 3043 gas).
void TwoCompartmentDrawdown(CResultCalc& c) {
    double Te = 0.0;
    if (!c.gas)
        Te = c.Bo() * c.ym;
    else if (c.e.iPseudoPressureType == 0)
        Te = c.Bg() * c.ym;
    else
        Te = 10068.0 * c.TprimeF() * c.ym / (c.mug() * 1000.0);
    c.Post(171, Te);
    const double V1 = Te / (24.0 * c.ct() * c.xm);
    c.Post(168, V1);
    // cv is a divisor here, so the ratio is left out unless it is above zero.
    if (c.cv > 0.0) c.Post(169, V1 / c.cv);
}

// Two-compartment system, type 1 (3044 oil, 3045 gas).
void TwoCompartmentBuildUp(CResultCalc& c) {
    // Runs the opposite way to the type 0 calculation: the y match gives V1 first, and Te follows
    // from V1 and the x match. For oil with ym = 2, Bo = 1.2 and ct = 1e-5, V1 is 2.4 / 0.00024 =
    // 10000, and xm = 0.5 then gives Te = 1.2.
    double V1 = 0.0;
    if (!c.gas)
        V1 = c.ym * c.Bo() / (24.0 * c.ct());
    else if (c.e.iPseudoPressureType == 0)
        V1 = c.ym * c.Bg() / (24.0 * c.ct());
    else
        V1 = 2.3551 * c.ym * c.TprimeF() / (5.615 * c.ct() * c.mug());
    const double Te = 24.0 * V1 * c.ct() * c.xm;
    c.Post(171, Te);
    c.Post(168, V1);
    if (c.cv > 0.0) c.Post(169, V1 / c.cv);
}

// kh, k, area (acres) and fluid in place of the production-data curves 1, 4 and 8.
struct PdaBasics {
    double kh = 0.0, k = 0.0, A = 0.0, inPlace = 0.0;
};

// The order matters: the area is proportional to k and the volume in place to the area, so the gas
// scaling has to be finished before either is computed.
PdaBasics PdaFromMatch(CResultCalc& c) {
    PdaBasics b;
    double M = 0.0;
    const double y = 1.0 / c.ym;
    if (c.gas) {
        c.e.CalculateTCGasPermeability(b.kh, b.k, M, c.h(), y);
        if (c.e.iPseudoPressureType == 0 || c.e.iPseudoPressureType == 1) {
            const double scale = PdaGasRateScale(c.e);
            // kh and k take the same factor, which keeps k equal to kh over the thickness.
            b.kh *= scale;
            b.k *= scale;
        } else {
            b.kh /= 1000000.0;
            b.k /= 1000000.0;
        }
        c.e.CalculateTCGasArea(b.A, b.k, c.xm);
        b.inPlace = b.A * c.h() * c.phi() * 43560.0 * (1.0 - c.Sw()) / c.Bg();
    } else {
        c.e.CalculateTCOilPermeability(b.kh, b.k, M, c.h(), y);
        c.e.CalculateTCOilArea(b.A, b.k, c.xm);
        // 43560 turns acres into square feet and 5.614583 cubic feet into barrels. For 10 acres, h
        // = 20, porosity 0.1, Sw = 0.2, Sg = 0 and Bo = 1.25 this gives about 99,307.
        b.inPlace = b.A * c.h() * c.phi() * 43560.0 / 5.614583 * (1.0 - c.Sg() - c.Sw()) / c.Bo();
    }
    return b;
}

void PostInPlace(CResultCalc& c, double v) { c.Post(c.gas ? 220 : 222, v); }

// Production-data curve 1 (3046).
void PdaRadial(CResultCalc& c) {
    const PdaBasics b = PdaFromMatch(c);
    // Radius of the circle with the matched area; dividing it by the curve value gives the
    // apparent wellbore radius.
    const double re = std::sqrt(b.A * 43560.0 / kPiF);
    const double rwa = re / c.cv;
    c.Post(11, b.k);
    c.Post(161, b.kh);
    // Negative when rwa exceeds rw: re = 1000 on curve 500 gives rwa = 2, and rw = 0.25 gives a
    // skin of about -2.08.
    c.Post(13, std::log(c.rw() / rwa));
    c.Post(92, b.A);
    PostInPlace(c, b.inPlace);
}

// Production-data curves 4 and 8 (3049, 3051).
void PdaFracture(CResultCalc& c) {
    const PdaBasics b = PdaFromMatch(c);
    // Half the side of a square with the matched area, over the curve value. Ten acres have a 660
    // ft side, so curve 5 gives xf = 66.
    const double xf = 0.5 * std::sqrt(b.A * 43560.0) / c.cv;
    c.Post(11, b.k);
    c.Post(161, b.kh);
    c.Post(22, xf);
    c.Post(83, -std::log((xf / 2.0) / c.rw()));
    c.Post(92, b.A);
    PostInPlace(c, b.inPlace);
    // Only 3051 takes a conductivity from the second curve value; 3049 ends with the fracture
    // length and skin.
    if (c.iID == 3051) {
        const double FCD = c.cv2;
        c.Post(24, FCD);
        c.Post(84, FCD * b.k * xf);
    }
}

// Permeability from the productivity index with the skin S and the drainage radius re
// (curves 2 and 5); not posted without a productivity index.
void PdaPermeability(CResultCalc& c, double re, double S) {
    const double J = c.e.dgPDAProductivityIndex;
    const double h = c.h();
    // With the skin of curve 2, rw cancels and the term reduces to ln(cv) - 0.75, about 3.855 for
    // curve 100. Change the skin and this term together.
    const double term = std::log(re / c.rw()) - 0.75 + S;
    const double k = c.gas ? 1422.0 * J * c.Tprime() * term / (h * 1000.0) : 141.205 * J * c.B() * c.mu() * term / h;
    if (J > 0.0) {
        c.Post(11, k);
        c.Post(161, k * h);
    }
}

// Takes square feet, unlike the areas in PdaBasics, so no acre factor appears here.
double PdaInPlace(CResultCalc& c, double areaSqFt) {
    if (c.gas) return areaSqFt * c.h() * c.phi() * (1.0 - c.Sw()) / c.B();
    return areaSqFt * c.h() * c.phi() * (1.0 - c.Sg() - c.Sw()) / (c.B() * 5.6145);
}

// Production-data curve 2 (3047); nothing without a pore volume.
void PdaPoreVolumeRadial(CResultCalc& c) {
    const double Ap = c.e.dgPDAPoreVolume / (c.h() * c.phi());
    // Written as a negated test so that a NaN area, such as 0/0 from an empty volume and zero
    // thickness, also stops here.
    if (!(Ap > 0.0)) return;
    const double re = std::sqrt(Ap / kPiF);
    const double rwa = re / c.cv;
    const double S = -std::log(rwa / c.rw());
    PdaPermeability(c, re, S);
    c.Post(13, S);
    c.Post(92, Ap / 43560.0);
    PostInPlace(c, PdaInPlace(c, Ap));
}

// Production-data curve 5 (3050); nothing without an area.
void PdaPoreVolumeFracture(CResultCalc& c) {
    // Gas takes the layer's drainage area in acres, while oil derives the area from the pore
    // volume; both end in square feet.
    const double Ap = c.gas ? 43560.0 * c.layer.BoundGeom.fDrainageArea : c.e.dgPDAPoreVolume / (c.h() * c.phi());
    if (!(Ap > 0.0)) return;
    const double xf = std::sqrt(Ap / 4.0) / c.cv;
    const double Sp = -std::log((xf / 2.0) / c.rw());
    const double re = std::sqrt(Ap / kPiF);
    PdaPermeability(c, re, Sp);
    c.Post(22, xf);
    c.Post(83, Sp);
    c.Post(92, Ap / 43560.0);
    PostInPlace(c, PdaInPlace(c, Ap));
}

}  // namespace

// True means the ID belongs to this group, not that something was posted: a cancelled prompt or an
// absent pore volume still returns true.
bool RunBoundaryPdaResults(CResultCalc& c) {
    switch (c.iID) {
        case 3011:
        case 3012: Boundary(c); return true;
        case 3042:
        case 3043: TwoCompartmentDrawdown(c); return true;
        case 3044:
        case 3045: TwoCompartmentBuildUp(c); return true;
        case 3046: PdaRadial(c); return true;
        case 3047: PdaPoreVolumeRadial(c); return true;
        case 3048: return true;  // the Cartesian curve gives no results
        case 3049:
        case 3051: PdaFracture(c); return true;
        case 3050: PdaPoreVolumeFracture(c); return true;
        default: return false;
    }
}

}  // namespace korva::tc
