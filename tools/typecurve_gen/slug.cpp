// Slug test (family "slug", model 101, Pd curves only).
//
// The slug result reads k from the time match with the well's storage C and S = 0.5 ln(CDe2S/CD):
// xm = 0.000295 kh / (mu C) per hour, so x = tD/CD; Pd is the pressure ratio
// (pi - pw)/(pi - p0) that the slug period plots, not a logarithm. Curves by CDe2S.
// Solution (Ramey, Agarwal and Martin, 1975): the ratio is CD dpwD/dtD of the storage-and-skin
// drawdown, in tD/CD with the skin as an effective radius: L{ratio}(z) = r/(q + z r),
// q = sqrt(z/CDe2S), r = K0(q)/K1(q). With S = 0, CD = 1/(2 alpha) and tD/CD = 2 beta it is the
// Cooper, Bredehoeft and Papadopulos (1967) solution.
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

template <class T>
T SlugLaplace(T z, double cde2s) {
    const T q = std::sqrt(z / cde2s);
    T k0, k1;
    BesselK01Scaled(q, k0, k1);
    const T r = k0 / k1;
    return r / (q + z * r);
}

double SlugRatio(double tau, double cde2s, Inversion method) {
    if (method == Inversion::Stehfest)
        return InvertStehfest([&](double z) { return SlugLaplace(z, cde2s); }, tau);
    return InvertDeHoog([&](cplx z) { return SlugLaplace(z, cde2s); }, tau);
}

std::vector<double> SlugCDe2S() {
    std::vector<double> v;
    for (int k = -2; k <= 60; ++k) v.push_back(std::pow(10.0, k / 2.0));
    return v;
}

FamilySpec SlugFamily() {
    FamilySpec f;
    f.familyIndex = 20;
    f.stem = "slug";
    f.ext = ".tcs";
    f.modelCode = 101;
    f.axisFlag = 0;
    f.derivatives = false;
    f.labelNames = "CDe2S";
    f.labelPreferences = "0";
    const std::vector<double> values = SlugCDe2S();
    f.defaultFilters = "0," + std::to_string(values.size() - 1) + ",1";
    f.xSpans = {{-3.0, 4.0, 40}};
    for (double v : values) f.labels.push_back(FormatValue(v));
    f.evaluate = [values](std::size_t c, double x) {
        return CurvePoint{SlugRatio(x, std::stod(FormatValue(values[c])), Inversion::DeHoog), 0.0};
    };
    return f;
}

}  // namespace korva::tcgen
