// Gas cap: partial penetration below a constant-pressure upper boundary (family "tgascap",
// model 18, derivative curves shown).
//
// The results read as for partial penetration: kh from the pressure match, kv from the time match
// with x = 0.000263679 kv t / (phi mu ct h^2), the open interval hw = cv h from the curve.
// Solution: the limited-entry line source of mpartpen.cpp, the interval 0 <= z <= b h on the
// no-flow bottom, the top of the layer held at the initial pressure (the gas cap). The derivative
// goes from 0.5/b down the hemispherical line 1/(2 sqrt(pi x)) and falls to zero as the pressure
// reaches its steady state; it is left out (missing) once below 5e-4.
#include <cmath>

#include "family.h"
#include "solutions.h"

namespace korva::tcgen {

FamilySpec GasCapFamily() {
    FamilySpec f;
    f.familyIndex = 21;
    f.stem = "tgascap";
    f.ext = ".tcg";
    f.modelCode = 18;
    f.axisFlag = 0;
    f.labelNames = "Hw/h";
    f.labelPreferences = "1,0";
    const std::vector<double> bs = PenetrationRatios();
    for (double b : bs) f.labels.push_back(FormatValue(b));
    f.xSpans = {{-5.0, 1.0, 80}};
    f.evaluate = [bs](std::size_t c, double x) {
        CurvePoint p = LimitedEntry(x, bs[c], true, kLimitedEntryReferenceRwD);
        if (p.deriv < 5e-4) p.deriv = std::nan("");
        return p;
    };
    return f;
}

}  // namespace korva::tcgen
