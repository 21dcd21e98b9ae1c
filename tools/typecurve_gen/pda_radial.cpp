// Production-data families of a well in a closed circular reservoir ("RADHOMOG.TCAG1" on log-log
// axes, "RADHOMOG.TCAG2" on Cartesian axes; family 1, model 1).
//
// The production-data axes plot the rate normalised by the pressure drop against the
// material-balance time te = Np/q (log-log) or against the cumulative normalised by the pressure
// drop and the pore volume (Cartesian). The results read k h from 1/ym (y = qD =
// 141.2 q B mu/(k h dp)), the drainage area from xm (x = tDA = 0.000263679 k t/(phi mu ct A), t
// the material-balance time) and the apparent wellbore radius rwa = re/cv; on the Cartesian plot
// the pore volume and the productivity index give k and the curve gives rwa again. So:
//   log-log:   x = tcDA = QDA/qD (material-balance time), Pd = qD, curves by reD = re/rwa;
//   Cartesian: x = QDA = integral of qD dtDA = 5.615 Np B/(2 pi phi ct h A dp), Pd = qD.
// Solution: constant well pressure at rwa, no flow at re (van Everdingen and Hurst, 1949). In
// Laplace space, with z = sqrt(s), ze = reD z and R = K1(ze)/I1(ze):
//   qD(s) = [K1(z) - R I1(z)] / (z [K0(z) + R I0(z)]) = 1/(s^2 pwD(s)),
// pwD the constant-rate solution. Early times: Stehfest. Late times (the transient gone): the
// eigenfunction series of van Everdingen and Hurst,
//   qD = 2 sum c_n exp(-a_n^2 tD),  QD = (reD^2 - 1)/2 - 2 sum c_n exp(-a_n^2 tD)/a_n^2,
//   c_n = J1^2(a_n reD)/(J0^2(a_n) - J1^2(a_n reD)),  J1(a reD) Y0(a) = Y1(a reD) J0(a),
// whose first term alone is the boundary-dominated decline: qD = a1^2 (Q_inf - QD), harmonic in
// material-balance time, qD = a1^2 Q_inf/(1 + a1^2 tcD).
#include <boost/math/tools/roots.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

namespace {

// Above this argument K1(ze)/I1(ze) e^(2z) is below 1e-300: the outer boundary is not felt.
constexpr double kFarArgument = 340.0;

// I_nu (sign +1) or J_nu (sign -1) of order 0 or 1 by the power series, term for term as the
// standard library sums it below its switch-over (x^2 < 10 (nu + 1)), but with lgamma_r: the
// library's series calls lgamma, which writes the global signgam, a data race when the families
// are computed on several threads. Above the switch-over the library's own methods do not call it.
double BesselIJ(double nu, double x, double sign) {
    if (!(x * x < 10.0 * (nu + 1.0))) return sign > 0.0 ? std::cyl_bessel_i(nu, x) : std::cyl_bessel_j(nu, x);
    if (x == 0.0) return nu == 0.0 ? 1.0 : 0.0;
    const double x2 = x / 2.0;
    int gammaSign = 0;
    const double fact = std::exp(nu * std::log(x2) - ::lgamma_r(nu + 1.0, &gammaSign));
    const double xx4 = sign * x2 * x2;
    double sum = 1.0, term = 1.0;
    for (unsigned i = 1; i < 200; ++i) {
        term *= xx4 / (double(i) * (nu + double(i)));
        sum += term;
        if (std::abs(term / sum) < std::numeric_limits<double>::epsilon()) break;
    }
    return fact * sum;
}
double BesselI(double nu, double x) { return BesselIJ(nu, x, 1.0); }
double BesselJ(double nu, double x) { return BesselIJ(nu, x, -1.0); }

// [K1 - R I1] and [K0 + R I0] at z, scaled by e^z, with R = K1(ze)/I1(ze).
void ClosedCircleTerms(double s, double red, double& num, double& den) {
    const double z = std::sqrt(s), ze = red * z;
    double k0, k1;
    BesselK01Scaled(z, k0, k1);
    double rs = 0.0;  // R e^(2z)
    if (ze - z < kFarArgument) {
        double ke0, ke1;
        BesselK01Scaled(ze, ke0, ke1);
        rs = ke1 * std::exp(-ze) / BesselI(1.0, ze) * std::exp(2.0 * z);
    }
    double i0s = 0.0, i1s = 0.0;
    if (rs != 0.0) {
        i0s = BesselI(0.0, z) * std::exp(-z);
        i1s = BesselI(1.0, z) * std::exp(-z);
    }
    num = k1 - rs * i1s;
    den = k0 + rs * i0s;
}

struct EigenSeries {
    std::vector<double> a, c;
};

constexpr int kEigenTerms = 40;

EigenSeries ComputeEigen(double red) {
    auto f = [red](double a) {
        return BesselJ(1.0, a * red) * std::cyl_neumann(0.0, a) - std::cyl_neumann(1.0, a * red) * BesselJ(0.0, a);
    };
    // The first root lies near the pseudo-steady estimate, the others about pi/(reD - 1) apart.
    const double a1 = std::sqrt(2.0 / (red * red * (std::log(red) - 0.75)));
    const double step = std::min(0.25 * a1, kPi / (16.0 * (red - 1.0)));
    EigenSeries e;
    double lo = 0.05 * a1, flo = f(lo);
    while (static_cast<int>(e.a.size()) < kEigenTerms) {
        const double hi = lo + step, fhi = f(hi);
        if ((flo < 0.0) != (fhi < 0.0)) {
            boost::uintmax_t it = 200;
            const auto r = boost::math::tools::toms748_solve(f, lo, hi, flo, fhi,
                                                             boost::math::tools::eps_tolerance<double>(52), it);
            const double a = 0.5 * (r.first + r.second);
            const double j1 = BesselJ(1.0, a * red), j0 = BesselJ(0.0, a);
            e.a.push_back(a);
            e.c.push_back(j1 * j1 / (j0 * j0 - j1 * j1));
        }
        lo = hi;
        flo = fhi;
    }
    return e;
}

const EigenSeries& Eigen(double red) {
    static std::mutex m;
    static std::map<double, EigenSeries> cache;
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(red);
    if (it == cache.end()) it = cache.emplace(red, ComputeEigen(red)).first;
    return it->second;
}

}  // namespace

double ClosedCircleRateLaplace(double s, double red) {
    double num, den;
    ClosedCircleTerms(s, red, num, den);
    return num / (std::sqrt(s) * den);
}

double ClosedCirclePressureLaplace(double s, double red) {
    double num, den;
    ClosedCircleTerms(s, red, num, den);
    return den / (std::sqrt(s) * s * num);
}

Production ClosedCircleLaplace(double td, double red) {
    std::vector<double> q, c;
    for (double s : StehfestNodes(td)) {
        const double v = ClosedCircleRateLaplace(s, red);
        q.push_back(v);
        c.push_back(v / s);
    }
    return {StehfestFromSamples(q, td), StehfestFromSamples(c, td)};
}

Production ClosedCircleEigen(double td, double red, int terms) {
    const EigenSeries& e = Eigen(red);
    double q = 0.0, c = 0.0;
    for (int n = std::min(terms, kEigenTerms) - 1; n >= 0; --n) {
        const auto k = static_cast<std::size_t>(n);
        const double w = 2.0 * e.c[k] * std::exp(-e.a[k] * e.a[k] * td);
        q += w;
        c += w / (e.a[k] * e.a[k]);
    }
    return {q, 0.5 * (red * red - 1.0) - c};
}

double ClosedCircleFirstEigenvalue(double red) { return Eigen(red).a[0]; }

Production ClosedCircleProduction(double td, double red) {
    // The series once its dropped terms are below 1e-13 of the first.
    const EigenSeries& e = Eigen(red);
    const double a1 = e.a[0], an = e.a[kEigenTerms - 1];
    if ((an * an - a1 * a1) * td > 30.0) return ClosedCircleEigen(td, red, kEigenTerms - 1);
    return ClosedCircleLaplace(td, red);
}

double ClosedCircleConstantRatePressure(double td, double red) {
    return InvertStehfest([red](double s) { return ClosedCirclePressureLaplace(s, red); }, td);
}

namespace {

// Solves g(ln tDA) = target for a g that grows with the time.
double SolveForTime(const std::function<double(double)>& g, double target, double guess) {
    double lo = std::log(guess), hi = lo;
    double glo = g(lo) - target;
    while (glo > 0.0) {
        lo -= 1.0;
        glo = g(lo) - target;
    }
    double ghi = g(hi) - target;
    while (ghi < 0.0) {
        hi += 1.0;
        ghi = g(hi) - target;
    }
    if (glo == 0.0) return lo;
    if (ghi == 0.0) return hi;
    boost::uintmax_t it = 100;
    const auto r = boost::math::tools::toms748_solve([&](double u) { return g(u) - target; }, lo, hi, glo, ghi,
                                                     boost::math::tools::eps_tolerance<double>(46), it);
    return 0.5 * (r.first + r.second);
}

}  // namespace

double RateAtMaterialBalanceTime(const std::function<Production(double)>& atTda, double tcda) {
    // tc = QDA/qD grows with the time and is at least the time itself.
    const double u = SolveForTime(
        [&](double v) {
            const Production p = atTda(std::exp(v));
            return std::log(p.cum / p.qd);
        },
        std::log(tcda), 0.5 * tcda);
    return atTda(std::exp(u)).qd;
}

double RateAtCumulative(const std::function<Production(double)>& atTda, double qda) {
    const double u = SolveForTime([&](double v) { return std::log(atTda(std::exp(v)).cum); }, std::log(qda), qda);
    return atTda(std::exp(u)).qd;
}

std::function<Production(double)> ClosedCircleByArea(double red) {
    const double area = kPi * red * red;
    return [red, area](double tda) {
        const Production p = ClosedCircleProduction(tda * area, red);
        return Production{p.qd, p.cum / area};
    };
}

std::vector<double> ClosedCircleReD() {
    // Every half decade from 10 to 10^5.
    std::vector<double> v;
    for (int k = 2; k <= 10; ++k) v.push_back(std::stod(FormatValue(std::pow(10.0, k / 2.0))));
    return v;
}

namespace {

FamilySpec ClosedCircleFamily(bool cartesian) {
    FamilySpec f;
    f.familyIndex = 1;
    f.stem = "RADHOMOG";
    f.ext = cartesian ? ".TCAG2" : ".TCAG1";
    f.modelCode = 1;
    f.axisFlag = 0;
    f.derivatives = false;
    f.cartesian = cartesian;
    f.labelNames = "reD";
    f.labelPreferences = "0";
    const std::vector<double> values = ClosedCircleReD();
    for (double v : values) f.labels.push_back(FormatValue(v));
    if (cartesian) {
        // QDA up to 0.157, short of its end (reD^2 - 1)/(2 pi reD^2) for reD = 10.
        f.xSpans = {{-3.0, -2.0, 40}, {-2.0, std::log10(0.157), 60}};
        f.evaluate = [values](std::size_t c, double x) {
            return CurvePoint{RateAtCumulative(ClosedCircleByArea(values[c]), x), std::nan("")};
        };
    } else {
        f.xSpans = {{-5.0, 2.0, 20}};
        f.evaluate = [values](std::size_t c, double x) {
            return CurvePoint{RateAtMaterialBalanceTime(ClosedCircleByArea(values[c]), x), std::nan("")};
        };
    }
    return f;
}

}  // namespace

FamilySpec ClosedCircleProductionFamily() { return ClosedCircleFamily(false); }
FamilySpec ClosedCircleCartesianFamily() { return ClosedCircleFamily(true); }

}  // namespace korva::tcgen
