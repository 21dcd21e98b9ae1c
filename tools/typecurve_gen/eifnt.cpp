// Line source, interference test (family "eifnt", model 6).
//
// The results read kh from the pressure match and phi ct from the time match with the distance r
// to the observation well: xm = 0.000263679 k / (phi mu ct r^2) per hour, so x = tD/rD^2 and
// Pd = pD at the observation well. Solution (Theis 1935): pD = 0.5 E1(1/(4x)), and its
// derivative dpD/d ln x = 0.5 exp(-1/(4x)); one curve.
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

CurvePoint LineSource(double x) { return {0.5 * ExpIntE1(1.0 / (4.0 * x)), 0.5 * std::exp(-1.0 / (4.0 * x))}; }

FamilySpec LineSourceFamily() {
    FamilySpec f;
    f.familyIndex = 19;
    f.stem = "eifnt";
    f.ext = ".tce";
    f.modelCode = 6;
    f.axisFlag = 0;
    f.labelNames = "Source";
    f.labelPreferences = "1,1";
    // The early rise is steep in log-log: denser rows there.
    f.xSpans = {{-1.5, -0.5, 160}, {-0.5, 1.0, 60}, {1.0, 5.0, 20}};
    f.labels = {"Line"};
    f.evaluate = [](std::size_t, double x) { return LineSource(x); };
    return f;
}

}  // namespace korva::tcgen
