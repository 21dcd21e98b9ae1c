// Uniform-flux vertical fracture with wellbore storage (family "unfluxc", model 3).
//
// The fracture results read kh from the pressure match, xf = sqrt(0.000263679 k / (mu phi ct xm))
// from the time match and the dimensionless fracture storage CDf = 0.8936 C / (phi ct h xf^2) from
// the curve: x = tDxf, Pd = pD, curves by CDf.
// Solution (Gringarten, Ramey and Raghavan, 1974): the fracture as a plane source of uniform flux,
// in Laplace space s pD(s, xD) = u(s) = (1/(2w)) [Ki(w (1 + xD)) + Ki(w (1 - xD))], w = sqrt(s),
// Ki the integral of K0; the wellbore pressure is taken at xD = 0. Storage:
// s pwD = u / (1 + CDf s u) (Ramey and Gringarten, 1976); the derivative inverts -d(s pwD)/ds.
// Without storage the closed form is
//   pD = sqrt(pi tD)/2 [erf((1-xD)/(2 sqrt tD)) + erf((1+xD)/(2 sqrt tD))]
//        + (1-xD)/4 E1((1-xD)^2/(4 tD)) + (1+xD)/4 E1((1+xD)^2/(4 tD)),
//   dpD/d ln tD = sqrt(pi tD)/4 [erf((1-xD)/(2 sqrt tD)) + erf((1+xD)/(2 sqrt tD))].
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

namespace {

template <class T>
T K0Unscaled(T z) {
    T k0, k1;
    BesselK01Scaled(z, k0, k1);
    return k0 * std::exp(-z);
}

}  // namespace

template <class T>
void FractureStorageLaplace(T s, double xd, double cdf, T& pd, T& deriv) {
    const T w = std::sqrt(s);
    const double a = 1.0 + xd, b = 1.0 - xd;
    const T u = (IntegralK0(w * a) + IntegralK0(w * b)) / (2.0 * w);
    const T du = (-u / w + (a * K0Unscaled(w * a) + b * K0Unscaled(w * b)) / (2.0 * w)) / (2.0 * w);
    const T den = 1.0 + cdf * s * u;
    pd = u / den / s;
    deriv = -(du - cdf * u * u) / (den * den);
}

template void FractureStorageLaplace<double>(double, double, double, double&, double&);
template void FractureStorageLaplace<cplx>(cplx, double, double, cplx&, cplx&);

CurvePoint FractureWithStorage(double td, double xd, double cdf, Inversion method) {
    if (method == Inversion::Stehfest) {
        auto fp = [&](double s) { double p, d; FractureStorageLaplace(s, xd, cdf, p, d); return p; };
        auto fd = [&](double s) { double p, d; FractureStorageLaplace(s, xd, cdf, p, d); return d; };
        return {InvertStehfest(fp, td), InvertStehfest(fd, td)};
    }
    auto fp = [&](cplx s) { cplx p, d; FractureStorageLaplace(s, xd, cdf, p, d); return p; };
    auto fd = [&](cplx s) { cplx p, d; FractureStorageLaplace(s, xd, cdf, p, d); return d; };
    return {InvertDeHoog(fp, td), InvertDeHoog(fd, td)};
}

CurvePoint UniformFluxFracture(double td, double xd) {
    const double r = 2.0 * std::sqrt(td);
    const double a = 1.0 + xd, b = 1.0 - xd;
    const double erfs = std::erf(a / r) + std::erf(b / r);
    double pd = std::sqrt(kPi * td) / 2.0 * erfs;
    if (a > 0.0) pd += a / 4.0 * ExpIntE1(a * a / (4.0 * td));
    if (b > 0.0) pd += b / 4.0 * ExpIntE1(b * b / (4.0 * td));
    return {pd, std::sqrt(kPi * td) / 4.0 * erfs};
}

std::vector<double> FractureStorageValues() {
    std::vector<double> v{0.0};
    for (int k = -8; k <= 4; ++k) v.push_back(std::pow(10.0, k / 2.0));
    return v;
}

FamilySpec FractureFamily(int index, const char* stem, const char* ext, int model, double xd) {
    FamilySpec f;
    f.familyIndex = index;
    f.stem = stem;
    f.ext = ext;
    f.modelCode = model;
    f.axisFlag = 5;
    f.labelNames = "CDf";
    f.labelPreferences = "1,1";
    f.xSpans = {{-4.0, 4.0, 40}};
    const std::vector<double> values = FractureStorageValues();
    for (double v : values) f.labels.push_back(FormatValue(v));
    f.evaluate = [values, xd](std::size_t c, double x) {
        const double cdf = std::stod(FormatValue(values[c]));
        if (cdf == 0.0) return UniformFluxFracture(x, xd);
        return FractureWithStorage(x, xd, cdf, Inversion::DeHoog);
    };
    return f;
}

FamilySpec UniformFluxFractureFamily() { return FractureFamily(5, "unfluxc", ".tcu", 3, 0.0); }

}  // namespace korva::tcgen
