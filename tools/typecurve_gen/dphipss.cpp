// Double porosity, pseudo-steady interporosity flow (family "dphipss", model 8, derivative
// curves shown).
//
// The results read kh from the pressure match, lambda = 4 phi ct rw^2 xm / (0.000263679 k/mu)
// from the time match and omega from the curve: x = lambda tD / 4, one curve per omega.
// Solution (Warren and Root, 1963), the infinite-acting form once the fissure line is reached:
//   pD = 0.5 [ln tD + 0.80907 + E1(lambda tD / (1 - omega)) - E1(lambda tD / (omega (1 - omega)))]
//   dpD/d ln t = 0.5 [1 + exp(-lambda tD / (omega (1 - omega))) - exp(-lambda tD / (1 - omega))],
// the derivative a function of lambda tD alone: the dip between the fissure and the total-system
// plateaus. The Pd curve needs tD itself: it is given for lambda = 1e-6 (no skin, no storage).
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

CurvePoint DoublePorosityPss(double y, double omega, double lambda) {
    const double a = y / (omega * (1.0 - omega));
    const double b = y / (1.0 - omega);
    return {0.5 * (std::log(y / lambda) + 0.80907 + ExpIntE1(b) - ExpIntE1(a)),
            0.5 * (1.0 + std::exp(-a) - std::exp(-b))};
}

std::vector<double> DoublePorosityOmegas() {
    return {1e-4, 2e-4, 5e-4, 1e-3, 2e-3, 5e-3, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.5};
}

FamilySpec DoublePorosityPssFamily() {
    FamilySpec f;
    f.familyIndex = 10;
    f.stem = "dphipss";
    f.ext = ".tcn";
    f.modelCode = 8;
    f.axisFlag = 6;
    f.labelNames = "Omega";
    f.labelPreferences = "1,3";
    f.xSpans = {{-5.0, 3.0, 100}};
    const std::vector<double> omegas = DoublePorosityOmegas();
    for (double w : omegas) f.labels.push_back(FormatValue(w));
    f.evaluate = [omegas](std::size_t c, double x) {
        return DoublePorosityPss(4.0 * x, omegas[c], kDoublePorosityReferenceLambda);
    };
    return f;
}

}  // namespace korva::tcgen
