// Radial homogeneous reservoir, wellbore storage and skin (family "radhomog", model 1).
//
// The results read kh from the pressure match, C from the time match and S = 0.5 ln(CDe2S / CD),
// so the family is x = tD/CD, Pd = pD, derivative dpD/d ln(tD/CD), one curve per CDe2S.
// Solution: line of constant-rate production from a cylinder with storage (Agarwal, Al-Hussainy
// and Ramey, 1970), with the skin taken into an effective radius rw e^-S; in the variable
// tau = tD/CD it depends on CDe2S alone (Bourdet and Gringarten, 1980). With z the Laplace variable
// of tau, q = sqrt(z / CDe2S) and r = K0(q)/K1(q):
//   pD(z) = r / (z (q + z r)),   L{tau dpD/dtau} = -d/dz [r / (q + z r)].
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

template <class T>
void StorageSkinLaplace(T z, double cde2s, T& pd, T& deriv) {
    const T q = std::sqrt(z / cde2s);
    T k0, k1;
    BesselK01Scaled(q, k0, k1);
    const T r = k0 / k1;
    const T den = q + z * r;
    pd = r / (z * den);
    const T dq = q / (2.0 * z);
    const T dr = (-1.0 + r * r + r / q) * dq;
    deriv = -(dr * q - r * dq - r * r) / (den * den);
}

template void StorageSkinLaplace<double>(double, double, double&, double&);
template void StorageSkinLaplace<cplx>(cplx, double, cplx&, cplx&);

CurvePoint StorageSkin(double tau, double cde2s, Inversion method) {
    if (method == Inversion::Stehfest) {
        auto fp = [&](double z) { double p, d; StorageSkinLaplace(z, cde2s, p, d); return p; };
        auto fd = [&](double z) { double p, d; StorageSkinLaplace(z, cde2s, p, d); return d; };
        return {InvertStehfest(fp, tau), InvertStehfest(fd, tau)};
    }
    auto fp = [&](cplx z) { cplx p, d; StorageSkinLaplace(z, cde2s, p, d); return p; };
    auto fd = [&](cplx z) { cplx p, d; StorageSkinLaplace(z, cde2s, p, d); return d; };
    return {InvertDeHoog(fp, tau), InvertDeHoog(fd, tau)};
}

std::vector<double> RadialHomogeneousCDe2S() {
    // Every half decade from 0.1 to 10^48: 99 curves, the most a family with derivatives holds
    // (the family table has 200 columns, x included).
    std::vector<double> v;
    for (int k = -2; k <= 96; ++k) v.push_back(std::pow(10.0, k / 2.0));
    return v;
}

FamilySpec RadialHomogeneousFamily() {
    FamilySpec f;
    f.familyIndex = 1;
    f.stem = "radhomog";
    f.ext = ".tch";
    f.modelCode = 1;
    f.axisFlag = 0;
    f.labelNames = "CDe2S";
    f.labelPreferences = "1,1";
    const std::vector<double> values = RadialHomogeneousCDe2S();
    // Shown at first: the whole decades (every second half decade).
    f.defaultFilters = "0," + std::to_string(values.size() - 1) + ",1";
    f.xSpans = {{-2.0, 5.0, 60}};
    for (double v : values) f.labels.push_back(FormatValue(v));
    f.evaluate = [values](std::size_t c, double x) {
        return StorageSkin(x, std::stod(FormatValue(values[c])), Inversion::DeHoog);
    };
    return f;
}

}  // namespace korva::tcgen
