// Double porosity with storage and skin, transition curves (family "dualp11", model 8).
//
// The dual-porosity stage reads kh from the pressure match, C from the time match and
// lambda = cv e^2S with S from the radial stage: x = tD/CD, Pd = pD, curves by lambda e^-2S.
// The data leave the fissure curve (CDe2S)f of the radial family, follow a transition curve and
// join the total-system curve (CDe2S)f+m. Transition curves (Bourdet and Gringarten, 1980): the
// limit omega -> 0 of the storage-and-skin well before the matrix is depleted. The matrix then
// feeds the fissures at the rate lambda (s f(s) -> lambda), so the fissures are in steady state
// around the well of effective radius rw e^-S, and with q = sqrt(lambda e^-2S), in tD/CD:
//   pD(z) = K0(q)/(z (q K1(q) + z K0(q))) = R/(z (1 + z R)),  R = K0(q)/(q K1(q)),
//   pD = R (1 - exp(-x/R)),  dpD/d ln x = x exp(-x/R).
// The derivative is left out (missing) once it has fallen below 1e-3 of the plateau 0.5.
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

CurvePoint DoublePorosityTransition(double x, double lambdaE2S) {
    double k0, k1;
    const double q = std::sqrt(lambdaE2S);
    BesselK01Scaled(q, k0, k1);
    const double r = k0 / (q * k1);  // the scaling e^q cancels
    return {r * -std::expm1(-x / r), x * std::exp(-x / r)};
}

std::vector<double> TransitionLambdaE2S() {
    std::vector<double> v;
    for (int k = 2; k <= 40; ++k) v.push_back(std::pow(10.0, -k / 2.0));
    return v;
}

FamilySpec DoublePorosityTransitionFamily() {
    FamilySpec f;
    f.familyIndex = 9;
    f.stem = "dualp11";
    f.ext = ".tcl";
    f.modelCode = 8;
    f.axisFlag = 0;
    f.labelNames = "LambdaE-2S";
    f.labelPreferences = "1,0";
    f.xSpans = {{-2.0, 4.0, 120}};
    const std::vector<double> values = TransitionLambdaE2S();
    for (double v : values) f.labels.push_back(FormatValue(v));
    f.evaluate = [values](std::size_t c, double x) {
        CurvePoint p = DoublePorosityTransition(x, std::stod(FormatValue(values[c])));
        if (p.deriv < 5e-4) p.deriv = std::nan("");
        return p;
    };
    return f;
}

}  // namespace korva::tcgen
