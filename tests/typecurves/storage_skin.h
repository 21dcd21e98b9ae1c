// Wellbore storage and skin in an infinite homogeneous reservoir, for realistic type-curve
// fixtures: the dimensionless pressure against tD/CD for a value of CD e^2S (effective-radius
// form, line-source well with storage), inverted from Laplace space by the Stehfest algorithm.
//   p(z) = K0(q) / (z (q K1(q) + z K0(q))),  q = sqrt(z / CDe2S)   (z the Laplace variable of tD/CD)
// Agarwal, Al-Hussainy and Ramey (1970); the effective-radius form is the one the published
// storage-and-skin type curves use.
#pragma once

#include <cmath>
#include <vector>

namespace korva::tc_test {

// Stehfest weights for N terms (N even).
inline std::vector<double> StehfestWeights(int N) {
    std::vector<double> v(static_cast<std::size_t>(N));
    const int h = N / 2;
    auto fact = [](int n) {
        double f = 1.0;
        for (int i = 2; i <= n; ++i) f *= i;
        return f;
    };
    for (int i = 1; i <= N; ++i) {
        double s = 0.0;
        for (int k = (i + 1) / 2; k <= std::min(i, h); ++k)
            s += std::pow(k, h) * fact(2 * k) / (fact(h - k) * fact(k) * fact(k - 1) * fact(i - k) * fact(2 * k - i));
        v[static_cast<std::size_t>(i) - 1] = ((h + i) % 2 == 0 ? 1.0 : -1.0) * s;
    }
    return v;
}

struct StorageSkin {
    double CDe2S = 1.0;

    double Laplace(double z) const {
        const double q = std::sqrt(z / CDe2S);
        const double k0 = std::cyl_bessel_k(0.0, q), k1 = std::cyl_bessel_k(1.0, q);
        return k0 / (z * (q * k1 + z * k0));
    }
    // pD at tD/CD = tau, and its logarithmic derivative tau dpD/dtau (from z p(z), p(0) = 0).
    void Evaluate(double tau, double& pD, double& derivative) const {
        static const std::vector<double> w = StehfestWeights(12);
        const double a = std::log(2.0) / tau;
        pD = derivative = 0.0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double z = a * static_cast<double>(i + 1);
            const double p = Laplace(z);
            pD += w[i] * p;
            derivative += w[i] * z * p;
        }
        pD *= a;
        derivative *= a * tau;
    }
    double pD(double tau) const {
        double p = 0.0, d = 0.0;
        Evaluate(tau, p, d);
        return p;
    }
};

}  // namespace korva::tc_test
