// A sealing fault (family "faults", model 1, axis flag 4, derivative curves shown).
//
// The boundary results read kh from the pressure match and the distance d to the fault from the
// time match: d^2 = 0.000263679 k / (phi mu ct xm), so x = tD/LD^2 with LD = d/rw. The well and
// its image at 2d superposed (line sources): pD = 0.5 E1(1/(4 tD)) + 0.5 E1(1/x), derivative
// dpD/d ln t = 0.5 exp(-1/(4 tD)) + 0.5 exp(-1/x), which doubles from 0.5 to 1 once the fault is
// felt and depends on x alone. The Pd curve needs tD itself: it is given for LD = 1000 (no skin,
// no storage); the match uses the derivative.
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

CurvePoint SealingFault(double x, double ld) {
    const double td = x * ld * ld;
    return {0.5 * ExpIntE1(1.0 / (4.0 * td)) + 0.5 * ExpIntE1(1.0 / x),
            0.5 * std::exp(-1.0 / (4.0 * td)) + 0.5 * std::exp(-1.0 / x)};
}

FamilySpec SealingFaultFamily() {
    FamilySpec f;
    f.familyIndex = 0;
    f.stem = "faults";
    f.ext = ".tcb";
    f.modelCode = 1;
    f.axisFlag = 4;
    f.labelNames = "Faults";
    f.labelPreferences = "1,1";
    f.xSpans = {{-2.0, 0.0, 80}, {0.0, 3.0, 40}};
    f.labels = {"1"};
    f.evaluate = [](std::size_t, double x) { return SealingFault(x, kFaultReferenceLD); };
    return f;
}

}  // namespace korva::tcgen
