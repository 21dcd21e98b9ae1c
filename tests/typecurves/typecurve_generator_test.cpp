// The type-curve generator: its special functions and inversions, and each family's solution
// against closed forms, asymptotes and published values.
#include <gtest/gtest.h>

#include <boost/math/quadrature/tanh_sinh.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "family.h"
#include "laplace.h"
#include "solutions.h"
#include "core/CKorvaGlobalData.h"

namespace korva::tcgen {
namespace {

double Rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST(TypeCurveSpecialFunctions, ComplexBesselAgreesWithRealAndImaginaryAxisForms) {
    for (double x : {0.01, 0.5, 1.9, 2.1, 5.0, 30.0, 300.0}) {
        cplx k0, k1;
        BesselK01Scaled(cplx(x, 0.0), k0, k1);
        const double e = std::exp(x);
        EXPECT_LT(Rel(k0.real(), std::cyl_bessel_k(0.0, x) * e), 1e-12) << x;
        EXPECT_LT(Rel(k1.real(), std::cyl_bessel_k(1.0, x) * e), 1e-12) << x;
        EXPECT_LT(std::fabs(k0.imag()), 1e-12 * std::fabs(k0.real())) << x;
        EXPECT_LT(Rel(BesselK0(x), std::cyl_bessel_k(0.0, x)), 1e-12) << x;
    }
    // K0(ix) = -pi/2 (Y0(x) + i J0(x)), K1(ix) = -pi/2 (J1(x) - i Y1(x)).
    for (double x : {0.5, 1.5, 3.0, 10.0}) {
        cplx k0, k1;
        const cplx z(0.0, x);
        BesselK01Scaled(z, k0, k1);
        k0 *= std::exp(-z);
        k1 *= std::exp(-z);
        const cplx e0 = -kPi / 2 * cplx(std::cyl_neumann(0.0, x), std::cyl_bessel_j(0.0, x));
        const cplx e1 = -kPi / 2 * cplx(std::cyl_bessel_j(1.0, x), -std::cyl_neumann(1.0, x));
        EXPECT_LT(std::abs(k0 - e0), 1e-11 * std::abs(e0)) << x;
        EXPECT_LT(std::abs(k1 - e1), 1e-11 * std::abs(e1)) << x;
    }
    // The series and the continued fraction meet at |z| = 2 in every direction of the half plane.
    for (double arg : {0.0, 0.5, 1.0, 1.4, 1.55}) {
        cplx a0, a1, b0, b1;
        BesselK01Scaled(std::polar(1.999999, arg), a0, a1);
        BesselK01Scaled(std::polar(2.000001, arg), b0, b1);
        EXPECT_LT(std::abs(a0 - b0), 1e-5 * std::abs(a0)) << arg;
        EXPECT_LT(std::abs(a1 - b1), 1e-5 * std::abs(a1)) << arg;
    }
}

TEST(TypeCurveSpecialFunctions, IntegralOfK0MatchesQuadratureOnBothBranches) {
    boost::math::quadrature::tanh_sinh<double> integrator;
    for (double x : {0.05, 0.5, 3.0, 11.9, 12.1, 18.0, 25.0}) {
        const double q = integrator.integrate([](double t) { return std::cyl_bessel_k(0.0, t); }, 0.0, x);
        EXPECT_LT(std::fabs(IntegralK0(x) - q), 1e-9) << x;
        EXPECT_LT(std::abs(IntegralK0(cplx(x, 0.0)) - q), 1e-9) << x;
    }
    EXPECT_NEAR(IntegralK0(200.0), kPi / 2, 1e-15);
}

TEST(TypeCurveInversion, BothMethodsInvertKnownTransforms) {
    struct Case {
        std::function<double(double)> real;
        std::function<cplx(cplx)> complex;
        std::function<double(double)> exact;
    };
    const Case cases[] = {
        {[](double s) { return 1.0 / (s + 1.0); }, [](cplx s) { return 1.0 / (s + 1.0); },
         [](double t) { return std::exp(-t); }},
        {[](double s) { return 1.0 / (s * s); }, [](cplx s) { return 1.0 / (s * s); }, [](double t) { return t; }},
        {[](double s) { return std::log(s) / s; }, [](cplx s) { return std::log(s) / s; },
         [](double t) { return -std::log(t) - kEuler; }},
    };
    for (const Case& c : cases) {
        for (double t : {0.1, 1.0, 7.0}) {
            EXPECT_LT(std::fabs(InvertStehfest(c.real, t) - c.exact(t)), 1e-4 * (1 + std::fabs(c.exact(t)))) << t;
            EXPECT_LT(std::fabs(InvertDeHoog(c.complex, t) - c.exact(t)), 1e-8 * (1 + std::fabs(c.exact(t)))) << t;
        }
    }
}

// ---------------------------------------------------------------- radial homogeneous

TEST(RadialHomogeneousFamily, FollowsUnitSlopeSemilogLineAndDerivativePlateau) {
    for (double c : {1.0, 1e4, 1e20, 1e48}) {
        // Storage alone at early time: pD = tD/CD, derivative equal to it.
        const CurvePoint early = StorageSkin(1e-3, c, Inversion::DeHoog);
        EXPECT_LT(Rel(early.pd, 1e-3), 0.002 + 3.0 * std::sqrt(1e-3 / c)) << c;
        EXPECT_LT(Rel(early.deriv, 1e-3), 0.004 + 3.0 * std::sqrt(1e-3 / c)) << c;
        // Radial flow: pD = 0.5 (ln tD + 0.80907) + S = 0.5 (ln(tD/CD) + 0.80907 + ln CDe2S).
        const double tau = 1e5;
        const CurvePoint late = StorageSkin(tau, c, Inversion::DeHoog);
        const double line = 0.5 * (std::log(tau) + 0.80907 + std::log(c));
        EXPECT_LT(Rel(late.pd, line), 1e-3) << c;
        EXPECT_LT(Rel(late.deriv, 0.5), 2e-3) << c;
    }
}

TEST(RadialHomogeneousFamily, MatchesIndependentHighPrecisionValues) {
    // pD and dpD/d ln(tD/CD) from a 30-digit fixed-Talbot inversion of the same transform.
    struct Ref {
        double cde2s, tau, pd, deriv;
    };
    const Ref refs[] = {
        {1.0, 1.0, 0.480934845571636, 0.317460838333305},
        {1e4, 10.0, 4.67730472479906, 2.04576009680049},
        {1e4, 100.0, 7.23093763856220, 0.584998692974346},
        {1e20, 100.0, 24.8894835893731, 2.65857114009098},
        {1e48, 1000.0, 59.0551405711033, 0.572345652276101},
    };
    for (const Ref& r : refs) {
        const CurvePoint p = StorageSkin(r.tau, r.cde2s, Inversion::DeHoog);
        EXPECT_LT(Rel(p.pd, r.pd), 1e-8) << r.cde2s << " " << r.tau;
        EXPECT_LT(Rel(p.deriv, r.deriv), 1e-8) << r.cde2s << " " << r.tau;
    }
}

TEST(RadialHomogeneousFamily, StehfestAgreesWhereTheCurveIsSmooth) {
    // The second inversion is a check of the first: on the smooth curves of low CDe2S they agree;
    // near the storage hump of high CDe2S Stehfest drifts by up to 1 % (hence de Hoog is shipped).
    for (double c : {0.1, 1.0, 10.0}) {
        for (double tau : {0.01, 0.3, 3.0, 30.0, 1000.0}) {
            const CurvePoint a = StorageSkin(tau, c, Inversion::DeHoog);
            const CurvePoint b = StorageSkin(tau, c, Inversion::Stehfest);
            EXPECT_LT(Rel(b.pd, a.pd), 1e-4) << c << " " << tau;
            EXPECT_LT(Rel(b.deriv, a.deriv), 1e-4) << c << " " << tau;
        }
    }
}

}  // namespace
}  // namespace korva::tcgen

namespace korva::tcgen {
namespace {

// ---------------------------------------------------------------- line source and fault

TEST(LineSourceFamily, EqualsPublishedExponentialIntegralAndItsLaplaceForm) {
    // E1 of the published tables (Abramowitz and Stegun, table 5.1).
    EXPECT_NEAR(ExpIntE1(0.5), 0.5597735948, 1e-10);
    EXPECT_NEAR(ExpIntE1(1.0), 0.2193839344, 1e-10);
    EXPECT_NEAR(ExpIntE1(2.0), 0.04890051071, 1e-11);
    for (double x : {0.05, 0.25, 1.0, 10.0, 1e4}) {
        const CurvePoint p = LineSource(x);
        // L{pD}(z) = K0(sqrt z)/z in x = tD/rD^2; L{x dpD/dx}(z) = K1(sqrt z)/(2 sqrt z).
        const double pd = InvertDeHoog([](cplx z) { cplx k0, k1; BesselK01Scaled(std::sqrt(z), k0, k1);
                                                    return k0 * std::exp(-std::sqrt(z)) / z; }, x);
        const double d = InvertDeHoog([](cplx z) { cplx k0, k1; BesselK01Scaled(std::sqrt(z), k0, k1);
                                                   return k1 * std::exp(-std::sqrt(z)) / (2.0 * std::sqrt(z)); }, x);
        EXPECT_LT(Rel(pd, p.pd), 1e-6) << x;
        EXPECT_LT(Rel(d, p.deriv), 1e-6) << x;
    }
    // Late time: the semilog line of the observation well, 0.5 (ln(tD/rD^2) + 0.80907).
    EXPECT_LT(Rel(LineSource(1e4).pd, 0.5 * (std::log(1e4) + 0.80907)), 1e-4);
}

TEST(SealingFaultFamily, DerivativeDoublesAndPressureFollowsTheImageWell) {
    // Before the fault: one line source; long after: the semilog slope doubles.
    EXPECT_LT(Rel(SealingFault(0.01, kFaultReferenceLD).deriv, 0.5), 1e-4);
    EXPECT_LT(Rel(SealingFault(1000.0, kFaultReferenceLD).deriv, 1.0), 1e-3);
    // Superposition in Laplace space: [K0(sqrt s) + K0(2 LD sqrt s)]/s in tD.
    const double ld = kFaultReferenceLD;
    for (double x : {0.03, 0.3, 3.0, 30.0}) {
        const double td = x * ld * ld;
        auto k0 = [](cplx z) { cplx a, b; BesselK01Scaled(z, a, b); return a * std::exp(-z); };
        auto k1 = [](cplx z) { cplx a, b; BesselK01Scaled(z, a, b); return b * std::exp(-z); };
        const double pd = InvertDeHoog([&](cplx s) { const cplx w = std::sqrt(s); return (k0(w) + k0(2.0 * ld * w)) / s; }, td);
        const double d = InvertDeHoog([&](cplx s) { const cplx w = std::sqrt(s);
                                                    return k1(w) / (2.0 * w) + ld * k1(2.0 * ld * w) / w; }, td);
        const CurvePoint p = SealingFault(x, ld);
        EXPECT_LT(Rel(pd, p.pd), 1e-6) << x;
        EXPECT_LT(Rel(d, p.deriv), 1e-6) << x;
    }
}

// ---------------------------------------------------------------- slug test

// Cooper, Bredehoeft and Papadopulos (1967), their published integral:
// H/H0 = 8 alpha / pi^2 int_0^inf exp(-beta u^2 / alpha) / (u f(u)) du,
// f(u) = [u J0(u) - 2 alpha J1(u)]^2 + [u Y0(u) - 2 alpha Y1(u)]^2.
double CooperBredehoeftPapadopulos(double alpha, double beta) {
    auto g = [&](double u) {
        if (u <= 0.0) return 0.0;
        const double a = u * std::cyl_bessel_j(0.0, u) - 2 * alpha * std::cyl_bessel_j(1.0, u);
        const double b = u * std::cyl_neumann(0.0, u) - 2 * alpha * std::cyl_neumann(1.0, u);
        return std::exp(-beta * u * u / alpha) / (u * (a * a + b * b));
    };
    boost::math::quadrature::tanh_sinh<double> q;
    const double upper = std::sqrt(40.0 * alpha / beta);
    return 8 * alpha / (kPi * kPi) * q.integrate(g, 0.0, upper);
}

TEST(SlugFamily, MatchesTheCooperBredehoeftPapadopulosSolution) {
    // With S = 0: CD = 1/(2 alpha) and tD/CD = 2 beta.
    for (double alpha : {1e-1, 1e-3, 1e-5}) {
        for (double beta : {0.01, 0.1, 1.0, 10.0}) {
            const double cbp = CooperBredehoeftPapadopulos(alpha, beta);
            const double ours = SlugRatio(2 * beta, 1.0 / (2 * alpha), Inversion::DeHoog);
            EXPECT_LT(std::fabs(ours - cbp), 1e-5) << alpha << " " << beta;
            EXPECT_LT(std::fabs(SlugRatio(2 * beta, 1.0 / (2 * alpha), Inversion::Stehfest) - cbp), 1e-4);
        }
    }
    // Starts at the full slug and decays; the ratio is the derivative of the storage curve.
    EXPECT_GT(SlugRatio(1e-3, 1e10, Inversion::DeHoog), 0.999);
    EXPECT_LT(Rel(SlugRatio(3.0, 100.0, Inversion::DeHoog), StorageSkin(3.0, 100.0, Inversion::DeHoog).deriv / 3.0), 1e-7);
}

// ---------------------------------------------------------------- double porosity

// The line source with a transfer function, exactly (no logarithmic form), in tD:
// pD(s) = K0(xi)/s and L{t dpD/dt} = K1(xi) xi'(s), xi = sqrt(s f(s)).
template <class F>
CurvePoint ExactDoublePorosity(double td, F transfer) {
    auto eval = [&](cplx s, bool deriv) {
        cplx f, df;
        transfer(s, f, df);
        const cplx xi = std::sqrt(s * f);
        cplx k0, k1;
        BesselK01Scaled(xi, k0, k1);
        const cplx e = std::exp(-xi);
        if (!deriv) return k0 * e / s;
        return k1 * e * (f + s * df) / (2.0 * xi);
    };
    return {InvertDeHoog([&](cplx s) { return eval(s, false); }, td),
            InvertDeHoog([&](cplx s) { return eval(s, true); }, td)};
}

TEST(DoublePorosityFamilies, PseudoSteadyCurvesHaveTheWarrenRootLimitsAndExactTransform) {
    const double lambda = 1e-6;
    for (double omega : {1e-3, 0.01, 0.1}) {
        // Two parallel semilog lines ln(1/omega)/2 apart; the derivative plateaus 0.5 on both.
        const double early = 1e-3 * omega, late = 100.0;
        const CurvePoint e = DoublePorosityPss(early, omega, lambda);
        const CurvePoint l = DoublePorosityPss(late, omega, lambda);
        EXPECT_NEAR(e.pd - 0.5 * (std::log(early / lambda) + 0.80907), 0.5 * std::log(1 / omega), 2e-3) << omega;
        EXPECT_NEAR(l.pd - 0.5 * (std::log(late / lambda) + 0.80907), 0.0, 1e-6) << omega;
        EXPECT_NEAR(e.deriv, 0.5, 1e-3);
        EXPECT_NEAR(l.deriv, 0.5, 1e-6);
        auto pss = [&](cplx s, cplx& f, cplx& df) {
            const cplx den = (1 - omega) * s + lambda;
            f = (omega * (1 - omega) * s + lambda) / den;
            df = (omega * (1 - omega) * den - (omega * (1 - omega) * s + lambda) * (1 - omega)) / (den * den);
        };
        for (double y : {1e-3, 0.01, 0.1, 1.0, 10.0}) {
            const CurvePoint exact = ExactDoublePorosity(y / lambda, pss);
            const CurvePoint ours = DoublePorosityPss(y, omega, lambda);
            EXPECT_LT(Rel(ours.pd, exact.pd), 1e-3) << omega << " " << y;
            EXPECT_LT(std::fabs(ours.deriv - exact.deriv), 5e-4) << omega << " " << y;
        }
    }
}

TEST(DoublePorosityFamilies, TransientCurvesAgreeWithTheExactLineSourceAndShowTheHalfPlateau) {
    const double lambda = 1e-6;
    for (double omega : {1e-3, 0.05}) {
        auto sphere = [&](cplx s, cplx& f, cplx& df) {
            TransientTransfer(s / lambda, omega, f, df);
            df /= lambda;
        };
        for (double y : {1e-3, 0.03, 0.3, 3.0, 30.0}) {
            const CurvePoint exact = ExactDoublePorosity(y / lambda, sphere);
            const CurvePoint ours = DoublePorosityTransient(y, omega, lambda, Inversion::DeHoog);
            const CurvePoint other = DoublePorosityTransient(y, omega, lambda, Inversion::Stehfest);
            EXPECT_LT(Rel(ours.pd, exact.pd), 1e-3) << omega << " " << y;
            EXPECT_LT(std::fabs(ours.deriv - exact.deriv), 5e-4) << omega << " " << y;
            EXPECT_LT(std::fabs(other.deriv - ours.deriv), 1e-3) << omega << " " << y;
        }
        // Late: the total-system line.
        const CurvePoint l = DoublePorosityTransient(1e3, omega, lambda, Inversion::DeHoog);
        EXPECT_NEAR(l.pd - 0.5 * (std::log(1e3 / lambda) + 0.80907), 0.0, 1e-3);
    }
    // Small omega: the transient matrix flow gives the half plateau 0.25 between the two 0.5.
    EXPECT_NEAR(DoublePorosityTransient(3e-3, 1e-5, lambda, Inversion::DeHoog).deriv, 0.25, 0.01);
}

TEST(DoublePorosityFamilies, TransitionCurvesAreTheNoFissureStorageLimitWithStorage) {
    // The storage-and-skin solution with omega = 0 and pseudo-steady matrix flow, skin as the
    // effective radius, in tD/CD: pD(z) = K0(xi)/(z (xi K1(xi) + z K0(xi))), xi = sqrt(s f),
    // s = z/CDe2S, f = lambda e^-2S/(s + lambda e^-2S). With lambda e^-2S CDe2S x small the matrix
    // is not depleted (a share 1e-6 here), at the largest label too.
    for (double v : {0.1, 1e-2, 1e-4, 1e-6, 1e-10, 1e-20}) {
        const double cde2s = 1e-7 / v;
        auto full = [&](cplx z) {
            const cplx s = z / cde2s;
            const cplx xi = std::sqrt(s * v / (s + v));
            cplx k0, k1;
            BesselK01Scaled(xi, k0, k1);
            const cplx r = k0 / k1;
            return r / (z * (xi + z * r));
        };
        // Steady at the finite-radius resistance R = K0(q)/(q K1(q)), q = sqrt(lambda e^-2S), not
        // at the line source's K0(q): 9 % apart at 0.1.
        const double q = std::sqrt(v);
        const double R = std::cyl_bessel_k(0.0, q) / (q * std::cyl_bessel_k(1.0, q));
        for (double x : {1e-2, 0.1, 1.0, 5.0, 20.0, 3.0 * R, 8.0 * R}) {
            const double ref = InvertDeHoog(full, x);
            const CurvePoint p = DoublePorosityTransition(x, v);
            EXPECT_LT(Rel(p.pd, ref), 1e-5) << v << " " << x;
            // dp/d ln x = x dp/dx, the transform of dp/dx being z pD(z) (pD = 0 at x = 0).
            const double d = x * InvertDeHoog([&](cplx z) { return z * full(z); }, x);
            // The inversion holds dp/dx to about 1e-8 of its start at 1: on the tail x 1e-7.
            EXPECT_NEAR(p.deriv, d, 1e-5 * d + 1e-7 * x) << v << " " << x;
        }
        EXPECT_LT(Rel(DoublePorosityTransition(1e-3, v).pd, 1e-3), 1e-3);
        EXPECT_LT(Rel(DoublePorosityTransition(50.0 * R, v).pd, R), 1e-12);
    }
    EXPECT_GT(Rel(DoublePorosityTransition(1e3, 0.1).pd, std::cyl_bessel_k(0.0, std::sqrt(0.1))), 0.08);
}

// ---------------------------------------------------------------- fractures

TEST(FractureFamilies, WithoutStorageTheInversionEqualsTheClosedForm) {
    for (double xd : {0.0, kInfiniteConductivityXD}) {
        for (double t : {1e-4, 1e-2, 1.0, 100.0, 1e4}) {
            const CurvePoint c = UniformFluxFracture(t, xd);
            for (Inversion m : {Inversion::DeHoog, Inversion::Stehfest}) {
                const CurvePoint p = FractureWithStorage(t, xd, 0.0, m);
                const double tol = m == Inversion::DeHoog ? 1e-7 : 1e-4;
                EXPECT_LT(Rel(p.pd, c.pd), tol) << xd << " " << t;
                EXPECT_LT(Rel(p.deriv, c.deriv), tol) << xd << " " << t;
            }
        }
    }
}

TEST(FractureFamilies, HalfSlopeUnitSlopeAndPseudoRadialLines) {
    for (double xd : {0.0, kInfiniteConductivityXD}) {
        // Linear flow: pD = sqrt(pi tDxf), derivative half of it.
        const CurvePoint e = UniformFluxFracture(1e-4, xd);
        EXPECT_LT(Rel(e.pd, std::sqrt(kPi * 1e-4)), 1e-6);
        EXPECT_LT(Rel(e.deriv, 0.5 * e.pd), 1e-6);
        // Storage first: pD = tDxf/CDf.
        const CurvePoint s = FractureWithStorage(1e-4, xd, 10.0, Inversion::DeHoog);
        EXPECT_LT(Rel(s.pd, 1e-5), 2e-3);
    }
    // Pseudo-radial flow: 0.5 (ln tDxf + 0.80907) + 1 for uniform flux (rw' = xf/e), + ln 2 for
    // infinite conductivity (rw' = xf/2), which the reading at xD = 0.732 gives to 0.008.
    const double t = 1e4, line = 0.5 * (std::log(t) + 0.80907);
    EXPECT_LT(Rel(UniformFluxFracture(t, 0.0).pd, line + 1.0), 1e-4);
    EXPECT_NEAR(UniformFluxFracture(t, kInfiniteConductivityXD).pd - line, std::log(2.0), 0.008);
}

TEST(FractureFamilies, FiniteConductivityBilinearAndPseudoRadialLimits) {
    // Bilinear flow (Cinco-Ley and Samaniego, 1981): pD = 2.45 tDxf^(1/4) / sqrt(FCD).
    EXPECT_LT(Rel(FiniteConductivity(1e-4, 1.0, Inversion::Stehfest).pd, 2.45 * std::pow(1e-4, 0.25)), 5e-3);
    // A very conductive fracture: the infinite-conductivity pseudo-radial line, rw' = xf/2.
    const double t = 1e4, line = 0.5 * (std::log(t) + 0.80907);
    EXPECT_LT(Rel(FiniteConductivity(t, 1e4, Inversion::Stehfest).pd, line + std::log(2.0)), 1e-3);
    // Lower FCD: the effective-radius correlation the fracture results use.
    for (double fcd : {1.0, 10.0, 100.0}) {
        const CurvePoint p = FiniteConductivity(t, fcd, Inversion::Stehfest);
        EXPECT_NEAR(p.pd - line, -std::log(CKorvaGlobalData::dGetEffectiveWellboreRadius(fcd)), 0.02) << fcd;
        EXPECT_NEAR(p.deriv, 0.5, 1e-4);
    }
    // The two inversions agree.
    for (double td : {1e-3, 0.1, 10.0})
        EXPECT_LT(Rel(FiniteConductivity(td, 2.0, Inversion::Stehfest).pd,
                      FiniteConductivity(td, 2.0, Inversion::DeHoog).pd), 1e-4);
}

// ---------------------------------------------------------------- radial composite

// The effective-radius correlation of the fracture results against the fracture's own steady-state
// constant ln(xf/rw') = pD - 0.5 (ln tDxf + 0.80907) in pseudo-radial flow: within 0.02 in pD from
// FCD 1 on, 0.026 at FCD 0.5, and 0.04 to 0.064 too small a radius at FCD 0.1 and 0.2.
TEST(FractureFamilies, EffectiveRadiusCorrelationAgainstTheSteadyStateConstant) {
    constexpr double td = 1e5;
    double worstLow = 0.0;
    for (double fcd : FiniteConductivityValues()) {
        const double exact = FiniteConductivity(td, fcd, Inversion::Stehfest).pd - 0.5 * (std::log(td) + 0.80907);
        // Pseudo-radial flow by then: the constant has settled.
        EXPECT_NEAR(FiniteConductivity(td / 10.0, fcd, Inversion::Stehfest).pd - 0.5 * (std::log(td / 10.0) + 0.80907),
                    exact, 2e-4) << fcd;
        const double dpd = std::log(CKorvaGlobalData::dGetEffectiveWellboreRadius(fcd)) + exact;  // ln(rw'corr/rw')
        if (fcd >= 0.5) {
            EXPECT_LT(std::fabs(dpd), fcd >= 1.0 ? 0.02 : 0.03) << fcd;
        } else {
            EXPECT_LT(dpd, -0.04) << fcd;
            EXPECT_GT(dpd, -0.065) << fcd;
            worstLow = std::min(worstLow, dpd);
        }
    }
    EXPECT_LT(worstLow, -0.06);
}

TEST(RadialCompositeFamily, InnerAndOuterPlateausAndTheOuterSemilogLine) {
    double i0, i1;
    for (double u : {0.01, 1.0, 7.5, 24.0}) {
        RadialCompositeBesselI01(u, i0, i1);
        EXPECT_LT(Rel(i0, std::cyl_bessel_i(0.0, u)), 1e-13) << u;
        EXPECT_LT(Rel(i1, std::cyl_bessel_i(1.0, u)), 1e-13) << u;
    }
    const double rfd = kRadialCompositeReferenceRfD;
    for (double m : {0.01, 0.1, 10.0, 100.0}) {
        for (double f : {0.1, 1.0, 10.0}) {
            // Before the front: the inner zone's radial flow, derivative 0.5 and its semilog line
            // 0.5 (ln tD + ln 4 - euler).
            const CurvePoint e = RadialComposite(1e-3, m, f, rfd, Inversion::DeHoog);
            EXPECT_LT(Rel(e.deriv, 0.5), 1e-6) << m << " " << f;
            EXPECT_LT(Rel(e.pd, 0.5 * (std::log(1e-3 * rfd * rfd) + std::log(4.0) - kEuler)), 1e-6) << m << " " << f;
            // Long after: the outer zone's radial flow, derivative 0.5 M and
            // pD = 0.5 M (ln(tD F/M) + 0.80907) + (1 - M) ln rfD.
            const double x = 1e6 * std::max(1.0, m / f);
            const CurvePoint l = RadialComposite(x, m, f, rfd, Inversion::DeHoog);
            EXPECT_LT(Rel(l.deriv, 0.5 * m), 1e-3) << m << " " << f;
            const double line = 0.5 * m * (std::log(x * rfd * rfd * f / m) + 0.80907) + (1 - m) * std::log(rfd);
            EXPECT_LT(Rel(l.pd, line), 1e-3) << m << " " << f;
        }
    }
    // Equal zones: the semilog line of the line source throughout.
    for (double x : {0.01, 1.0, 100.0}) {
        const CurvePoint p = RadialComposite(x, 1.0, 1.0, rfd, Inversion::DeHoog);
        EXPECT_LT(Rel(p.pd, 0.5 * (std::log(x * rfd * rfd) + std::log(4.0) - kEuler)), 1e-7);
        EXPECT_LT(Rel(p.deriv, 0.5), 1e-7);
    }
}

TEST(RadialCompositeFamily, BothInversionsAgreeThroughTheTransition) {
    for (double m : {0.1, 10.0}) {
        for (double x : {0.3, 3.0, 30.0, 300.0}) {
            const CurvePoint a = RadialComposite(x, m, 1.0, 1000.0, Inversion::DeHoog);
            const CurvePoint b = RadialComposite(x, m, 1.0, 1000.0, Inversion::Stehfest);
            EXPECT_LT(Rel(b.pd, a.pd), 1e-4) << m << " " << x;
            EXPECT_LT(Rel(b.deriv, a.deriv), 2e-3) << m << " " << x;
        }
    }
}

// ---------------------------------------------------------------- partial penetration and gas cap

// The same limited-entry model in Laplace space, summed term by term (no images, no quadrature):
// s pD(s) = sum_n c_n K0(rwD' sqrt(s + mu_n^2)), c_n the coefficients of V.
double LimitedEntryLaplacePd(double x, double b, bool constantPressureTop, double r) {
    auto F = [&](double s) {
        double sum = constantPressureTop ? 0.0 : BesselK0(r * std::sqrt(s));
        for (int n = constantPressureTop ? 0 : 1; r * n * kPi < 60.0; ++n) {
            const double mu = constantPressureTop ? (n + 0.5) * kPi : n * kPi;
            const double sn = std::sin(mu * b) / mu;
            sum += 2.0 / (b * b) * sn * sn * BesselK0(r * std::sqrt(s + mu * mu));
        }
        return sum / s;
    };
    return InvertStehfest(F, x);
}

TEST(PartialPenetrationFamilies, RadialHemisphericalAndLateLimits) {
    const double r = kLimitedEntryReferenceRwD;
    for (bool gasCap : {false, true}) {
        // The two forms of V meet where the family switches from images to the series.
        for (double b : {0.05, 0.5, 1.0})
            for (double x : {0.01, 0.05, 0.1})
                EXPECT_LT(Rel(LimitedEntryV(x, b, gasCap, true), LimitedEntryV(x, b, gasCap, false)), 1e-10);
        // Early: radial flow over the open interval, derivative 0.5/b. Then, for a short interval,
        // the hemispherical line 1/(2 sqrt(pi x)) (slope -1/2).
        EXPECT_LT(Rel(LimitedEntry(1e-4, 0.9, gasCap, r).deriv, 0.5 / 0.9), 0.01);
        EXPECT_LT(Rel(LimitedEntry(1e-8, 0.05, gasCap, 1e-6).deriv, 0.5 / 0.05), 0.01);
        for (double x : {0.03, 0.05})
            EXPECT_LT(Rel(LimitedEntry(x, 0.05, gasCap, r).deriv, 0.5 / std::sqrt(kPi * x)), 0.02) << x;
        // Pd against the Laplace series of the same model.
        for (double b : {0.05, 0.5})
            for (double x : {1e-4, 0.3, 3.0})
                EXPECT_LT(Rel(LimitedEntry(x, b, gasCap, r).pd, LimitedEntryLaplacePd(x, b, gasCap, r)), 2e-6)
                    << gasCap << " " << b << " " << x;
    }
    // No-flow top: late radial flow over h, pD = 0.5 (ln(4x/rwD'^2) - euler) + sp, and sp against
    // the uniform-flux pseudo-skin of Papatzacos (SPE 13956, 1987):
    // sp = (1/b - 1) ln(pi/(2 rwD')) + (1/b) ln[(b/(2+b)) sqrt((A-1)/(B-1))], A = 4/b, B = 4/(3b).
    for (double b : {0.05, 0.3, 0.7}) {
        const CurvePoint p = LimitedEntry(100.0, b, false, r);
        EXPECT_LT(Rel(p.deriv, 0.5), 1e-8);
        const double sp = p.pd - 0.5 * (std::log(4 * 100.0 / (r * r)) - kEuler);
        const double a = 4 / b, bb = 4 / (3 * b);
        const double pap = (1 / b - 1) * std::log(kPi / (2 * r)) + std::log(b / (2 + b) * std::sqrt((a - 1) / (bb - 1))) / b;
        EXPECT_LT(std::fabs(sp - pap), std::max(0.025 * pap, 0.1)) << b;
    }
    // Full penetration: the line source.
    EXPECT_LT(Rel(LimitedEntry(1.0, 1.0, false, r).pd, LineSource(1.0 / (r * r)).pd), 1e-9);
    // Constant-pressure top: steady state, the derivative gone.
    EXPECT_LT(LimitedEntry(10.0, 0.5, true, r).deriv, 1e-9);
    EXPECT_LT(Rel(LimitedEntry(10.0, 0.5, true, r).pd, LimitedEntry(30.0, 0.5, true, r).pd), 1e-9);
}

}  // namespace
}  // namespace korva::tcgen
