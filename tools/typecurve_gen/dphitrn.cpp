// Double porosity, transient interporosity flow (family "dphitrn", model 8, derivative curves
// shown).
//
// As "dphipss": x = lambda tD / 4, curves by omega, kh from the pressure match. The curves are for
// spherical matrix blocks; the results scale lambda by 1.8 for slabs and 1.2 for cylinders, the
// factors that make the early transient response of those blocks equal to that of spheres.
// Solution (de Swaan 1976, Kazemi; in the form of Bourdet and Gringarten): the line source
// pD(s) = K0(sqrt(s f(s)))/s with the sphere transfer function
//   f(u) = omega + (1 - omega) (3/X^2) (X coth X - 1),  X = sqrt(15 (1 - omega) u),  u = s/lambda.
// For the small lambda of the field, ln K0 is its logarithmic form and, in y = lambda tD,
//   pD = 0.5 [ln(y/lambda) + 0.80907 - h(y)],  h = L^-1{ln f(u)/u},
//   dpD/d ln t = 0.5 + 0.5 L^-1{f'(u)/f(u)},
// the derivative a function of y alone. The Pd curve is given for lambda = 1e-6.
#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

namespace {

// g(X) = (3/X^2)(X coth X - 1) and dg/dX.
template <class T>
void SphereTransfer(T X, T& g, T& dg) {
    if (std::abs(X) < 0.1) {
        const T x2 = X * X;
        g = 1.0 - x2 / 15.0 + 2.0 * x2 * x2 / 315.0 - x2 * x2 * x2 / 1575.0;
        dg = X * (-2.0 / 15.0 + 8.0 * x2 / 315.0 - 6.0 * x2 * x2 / 1575.0);
        return;
    }
    const T e = std::exp(-2.0 * X);
    const T coth = (1.0 + e) / (1.0 - e);
    const T csch2 = coth * coth - 1.0;
    g = 3.0 / (X * X) * (X * coth - 1.0);
    dg = -6.0 / (X * X * X) * (X * coth - 1.0) + 3.0 / (X * X) * (coth - X * csch2);
}

}  // namespace

template <class T>
void TransientTransfer(T u, double omega, T& f, T& df) {
    const T X = std::sqrt(15.0 * (1.0 - omega) * u);
    T g, dg;
    SphereTransfer(X, g, dg);
    f = omega + (1.0 - omega) * g;
    df = (1.0 - omega) * dg * X / (2.0 * u);
}

template void TransientTransfer<double>(double, double, double&, double&);
template void TransientTransfer<cplx>(cplx, double, cplx&, cplx&);

CurvePoint DoublePorosityTransient(double y, double omega, double lambda, Inversion method) {
    auto h = [&](auto u) {
        decltype(u) f, df;
        TransientTransfer(u, omega, f, df);
        return std::log(f) / u;
    };
    auto d = [&](auto u) {
        decltype(u) f, df;
        TransientTransfer(u, omega, f, df);
        return df / f;
    };
    double hv, dv;
    if (method == Inversion::Stehfest) {
        hv = InvertStehfest([&](double u) { return h(u); }, y);
        dv = InvertStehfest([&](double u) { return d(u); }, y);
    } else {
        hv = InvertDeHoog([&](cplx u) { return h(u); }, y);
        dv = InvertDeHoog([&](cplx u) { return d(u); }, y);
    }
    return {0.5 * (std::log(y / lambda) + 0.80907 - hv), 0.5 + 0.5 * dv};
}

FamilySpec DoublePorosityTransientFamily() {
    FamilySpec f;
    f.familyIndex = 11;
    f.stem = "dphitrn";
    f.ext = ".tco";
    f.modelCode = 8;
    f.axisFlag = 8;
    f.labelNames = "Omega";
    f.labelPreferences = "1,3";
    f.xSpans = {{-5.0, 3.0, 40}};
    const std::vector<double> omegas = DoublePorosityOmegas();
    for (double w : omegas) f.labels.push_back(FormatValue(w));
    f.evaluate = [omegas](std::size_t c, double x) {
        return DoublePorosityTransient(4.0 * x, omegas[c], kDoublePorosityReferenceLambda, Inversion::DeHoog);
    };
    return f;
}

}  // namespace korva::tcgen
