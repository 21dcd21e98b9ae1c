// The type-curve generator: its special functions and inversions, and each family's solution
// against closed forms, asymptotes and published values.
#include <gtest/gtest.h>

#include <boost/math/quadrature/tanh_sinh.hpp>

#include <cmath>
#include <functional>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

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
