// Exponential integral E1 for the line-source fixtures: the power series below x = 1, the
// continued fraction (modified Lentz) above.
#pragma once

#include <cmath>
#include <limits>

#include "support/oilfield_well.h"

namespace korva::testing {

inline double E1(double x) {
    constexpr double kEuler = 0.57721566490153286061;
    if (x <= 0.0) return std::numeric_limits<double>::infinity();
    if (x < 1.0) {
        // E1(x) = -gamma - ln x - sum_{k>=1} (-x)^k / (k k!)
        double sum = 0.0;
        double term = 1.0;  // (-x)^k / k!
        for (int k = 1; k < 200; ++k) {
            term *= -x / k;
            const double add = term / k;
            sum += add;
            if (std::fabs(add) < 1e-17 * std::fabs(sum)) break;
        }
        return -kEuler - std::log(x) - sum;
    }
    // E1(x) = exp(-x) / (x + 1 - 1/(x + 3 - 4/(x + 5 - ...)))
    constexpr double kTiny = 1e-300;
    double b = x + 1.0;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double a = -static_cast<double>(i) * i;
        b += 2.0;
        d = 1.0 / (a * d + b);
        c = b + a / c;
        const double del = c * d;
        h *= del;
        if (std::fabs(del - 1.0) < 1e-16) break;
    }
    return h * std::exp(-x);
}

// Line-source drawdown in oilfield units: dp [psi] at time t [h] for rate q [STB/d].
struct LineSourceWell : test::OilfieldWell {
    double pressureScale(double q) const { return 141.2 * q * B * mu / (k * h); }
    // pD = -Ei(-1/(4 tD))/2 = E1(1/(4 tD))/2
    double dp(double t, double q) const { return pressureScale(q) * 0.5 * E1(1.0 / (4.0 * tD(t))); }
    // Infinite-acting radial flow: d(dp)/d ln t = 70.6 q B mu / (k h).
    double radialDerivative(double q) const { return 70.6 * q * B * mu / (k * h); }
};

}  // namespace korva::testing
