// The finite-conductivity fracture in the closed square against independent evaluations: the
// cosine series against the images, the infinite-conductivity limit (the uniform-flux fracture of
// the square), the infinite-reservoir finite-conductivity solution of the transient family, the
// slab limit of the pole, and the harmonic boundary-dominated stem.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {
namespace {

std::function<Production(double)> ByArea(double X, double fcd) {
    return [X, fcd](double tda) {
        const Production p = ClosedSquareFinconProduction(tda * 4.0 * X * X, X, fcd);
        return Production{p.qd, p.cum / (4.0 * X * X)};
    };
}

TEST(ClosedSquareFincon, CosineSeriesEqualsTheImages) {
    double worst = 0.0;
    for (double X : {1.0, 10.0, 100.0})
        for (double wx : {3.0, 20.0, 40.0})
            for (double phase : {0.0, 0.7})
                for (double fcd : {1.0, 100.0}) {
                    const cplx s = std::pow(std::polar(wx / X, phase), 2);
                    const cplx a = ClosedSquareFinconPressure(s, X, fcd, SquareGreen::Series);
                    const cplx b = ClosedSquareFinconPressure(s, X, fcd, SquareGreen::Images);
                    worst = std::max(worst, std::abs(a - b) / std::abs(b));
                }
    EXPECT_LT(worst, 6e-6);  // 400 modes at |w| X = 40
}

TEST(ClosedSquareFincon, TransientIsTheInfiniteReservoirFiniteConductivityFracture) {
    // xe/xf = 100 before the boundary is felt: the constant-rate pressure of the same transform
    // against the transient family's solution (32 cosine segments, here 22 graded).
    double worst = 0.0;
    for (const auto& [fcd, td] : {std::pair{1.0, 1e-3}, {10.0, 0.1}, {100.0, 1e-3}, {100.0, 10.0}}) {
        std::vector<cplx> v;
        for (cplx s : DeHoogNodes(td)) v.push_back(ClosedSquareFinconPressure(s, 100.0, fcd, SquareGreen::Auto) / s);
        const double square = DeHoogFromSamples(v, td);
        worst = std::max(worst, std::fabs(square / FiniteConductivity(td, fcd, Inversion::DeHoog).pd - 1.0));
    }
    EXPECT_LT(worst, 2e-3);
}

TEST(ClosedSquareFincon, LargeConductivityIsTheFractureOfTheSquare) {
    // FCD 1e5 against the uniform-flux fracture read at 0.732: equal where the fracture crosses
    // the square; otherwise apart by the reading point's approximation of the uniform fracture
    // pressure (3 % at tD = 0.04 on xf), 1e-5 once the boundary dominates.
    EXPECT_NEAR(ClosedSquareFinconPole(1.0, 1e5) / (kPi * kPi / 4.0), 1.0, 3e-5);
    struct Case {
        double X, tcda, tol;
    };
    for (const Case& c : {Case{1.0, 1e-3, 1e-4}, Case{1.0, 1.0, 1e-4}, Case{10.0, 1e-4, 0.035}, Case{10.0, 1.0, 1e-3},
                          Case{10.0, 100.0, 3e-5}, Case{100.0, 1e-3, 3e-3}, Case{100.0, 10.0, 3e-4}}) {
        SCOPED_TRACE(c.X * 1000 + c.tcda);
        const double a = RateAtMaterialBalanceTime(ByArea(c.X, 1e5), c.tcda);
        const double b = RateAtMaterialBalanceTime(ClosedSquareFractureByArea(c.X), c.tcda);
        EXPECT_NEAR(a / b, 1.0, c.tol);
    }
}

TEST(ClosedSquareFincon, BoundaryDominatedStemIsHarmonicInMaterialBalanceTime) {
    // Past the switch de Hoog agrees with the pole; 1/qD then grows as 2 pi tcDA; a lower
    // conductivity sits above in 1/qD by a constant.
    for (double X : {1.0, 10.0}) {
        for (double fcd : {1.0, 100.0}) {
            SCOPED_TRACE(X * 1000 + fcd);
            const double lambda = ClosedSquareFinconPole(X, fcd);
            const double td = 25.0 / ((kPi / X) * (kPi / X) - lambda) * 1.2;
            const Production l = ClosedSquareFinconLaplace(td, X, fcd, SquareGreen::Auto);
            const Production p = ClosedSquareFinconLate(td, X, fcd);
            EXPECT_NEAR(l.qd / p.qd, 1.0, 2e-5);
            EXPECT_NEAR(l.cum / p.cum, 1.0, 1e-6);
            const double q10 = RateAtMaterialBalanceTime(ByArea(X, fcd), 10.0);
            const double q100 = RateAtMaterialBalanceTime(ByArea(X, fcd), 100.0);
            EXPECT_NEAR((1.0 / q100 - 1.0 / q10) / 90.0 / (2.0 * kPi), 1.0, 1e-5);
        }
        const double low = 1.0 / RateAtMaterialBalanceTime(ByArea(X, 1.0), 100.0);
        const double high = 1.0 / RateAtMaterialBalanceTime(ByArea(X, 100.0), 100.0);
        EXPECT_GT(low, high);
    }
}

}  // namespace
}  // namespace korva::tcgen
