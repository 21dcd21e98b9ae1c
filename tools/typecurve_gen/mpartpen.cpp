// Partial penetration (family "mpartpen", model 16, derivative curves shown), and the limited-entry
// solution it shares with the gas-cap family.
//
// The results read kh from the pressure match, kv = h^2 xm phi ct mu / 0.000263679 from the time
// match and the open interval hw = cv h from the curve: x = 0.000263679 kv t / (phi mu ct h^2),
// Pd = pD = kh dp / (141.2 q B mu), one curve per penetration ratio b = hw/h.
// Solution: uniform-flux line source over the interval 0 <= z <= b h next to the no-flow bottom of
// a layer (Gringarten and Ramey, SPEJ 1973 and 1974: the instantaneous line source in the plane
// times the slab source of the strip), the pressure averaged over the open interval. With V(x) the
// strip-in-slab function averaged over source and interval,
//   dpD/d ln t = 0.5 V(x) exp(-rwD'^2 / (4x)),   pD = 0.5 int_0^x V(t) exp(-rwD'^2 / (4t)) dt / t,
// rwD' = (rw/h) sqrt(kv/kh). The derivative goes from 0.5/b (radial flow over the interval) down
// the hemispherical line 1/(2 sqrt(pi x)) to 0.5 (radial flow over h). rwD' = 1e-3 here; its
// factor leaves the derivative unchanged (to 1e-3) from x = 2.5e-4.
//   V = 1 + (2/b^2) sum_n>=1 exp(-n^2 pi^2 x) (sin(n pi b)/(n pi))^2              (no-flow top)
//   V = (2/b^2) sum_n>=0 exp(-mu_n^2 x) (sin(mu_n b)/mu_n)^2, mu_n = (n + 1/2) pi   (constant pressure)
// and, for small x, by images of Q(u) = (u/2) erf(u / (2 sqrt x)) + sqrt(x/pi) exp(-u^2/(4x)):
//   V = (1/b^2) sum_k s_k [Q(c+b) - 2Q(c) + Q(c-b) + Q(c+2b) - 2Q(c+b) + Q(c)], c = 2k,
// s_k = 1 (no-flow top) or (-1)^k (constant pressure).
#include <boost/math/quadrature/gauss_kronrod.hpp>

#include <cmath>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

namespace {

double Q(double u, double x) {
    return 0.5 * u * std::erf(u / (2.0 * std::sqrt(x))) + std::sqrt(x / kPi) * std::exp(-u * u / (4.0 * x));
}

}  // namespace

double LimitedEntryV(double x, double b, bool constantPressureTop, bool images) {
    if (images) {
        double v = 0.0;
        for (int k = -6; k <= 6; ++k) {
            const double s = constantPressureTop && (k % 2 != 0) ? -1.0 : 1.0;
            const double c = 2.0 * k;
            v += s * (Q(c + b, x) - 2.0 * Q(c, x) + Q(c - b, x) + Q(c + 2.0 * b, x) - 2.0 * Q(c + b, x) + Q(c, x));
        }
        return v / (b * b);
    }
    double v = constantPressureTop ? 0.0 : 1.0;
    for (int n = constantPressureTop ? 0 : 1; n < 400; ++n) {
        const double mu = constantPressureTop ? (n + 0.5) * kPi : n * kPi;
        const double e = std::exp(-mu * mu * x);
        if (e < 1e-18) break;
        const double s = std::sin(mu * b) / mu;
        v += 2.0 / (b * b) * e * s * s;
    }
    return v;
}

double LimitedEntryV(double x, double b, bool constantPressureTop) {
    return LimitedEntryV(x, b, constantPressureTop, x < 0.05);
}

CurvePoint LimitedEntry(double x, double b, bool constantPressureTop, double rwd) {
    const double a = rwd * rwd / 4.0;
    // pD = (0.5/b) E1(a/x) + 0.5 int (V - 1/b) exp(-a/t) dt/t; V - 1/b ~ -sqrt(t/pi)/b^2 at small t,
    // integrated in s = ln t.
    auto w = [&](double s) {
        const double t = std::exp(s);
        return (LimitedEntryV(t, b, constantPressureTop) - 1.0 / b) * std::exp(-a / t);
    };
    const double rest = boost::math::quadrature::gauss_kronrod<double, 31>::integrate(w, std::log(x) - 40.0,
                                                                                      std::log(x), 12, 1e-12);
    return {0.5 / b * ExpIntE1(a / x) + 0.5 * rest, 0.5 * LimitedEntryV(x, b, constantPressureTop) * std::exp(-a / x)};
}

std::vector<double> PenetrationRatios() { return {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}; }

FamilySpec PartialPenetrationFamily() {
    FamilySpec f;
    f.familyIndex = 14;
    f.stem = "mpartpen";
    f.ext = ".tcc";
    f.modelCode = 16;
    f.axisFlag = 0;
    f.labelNames = "Hw/h";
    f.labelPreferences = "1,0";
    const std::vector<double> bs = PenetrationRatios();
    for (double b : bs) f.labels.push_back(FormatValue(b));
    f.xSpans = {{-5.0, 2.0, 80}};
    f.evaluate = [bs](std::size_t c, double x) { return LimitedEntry(x, bs[c], false, kLimitedEntryReferenceRwD); };
    return f;
}

}  // namespace korva::tcgen
