#include "laplace.h"

#include <boost/math/special_functions/expint.hpp>

#include <cmath>
#include <vector>

namespace korva::tcgen {

namespace {

// Series about the origin, |z| <= 2 (A&S 9.6.10-11, 9.6.13).
template <class T>
void K01Series(T z, T& k0, T& k1) {
    const T y = z * z / 4.0;
    const T lnh = std::log(z / 2.0);
    T term0 = 1.0;  // y^k / (k!)^2
    T term1 = 1.0;  // y^k / (k! (k+1)!)
    T i0 = 0.0, i1 = 0.0, s0 = 0.0, s1 = 0.0;
    double hk = 0.0;  // harmonic number H_k
    for (int k = 0; k < 60; ++k) {
        if (k > 0) {
            term0 *= y / (double(k) * k);
            term1 *= y / (double(k) * (k + 1));
            hk += 1.0 / k;
        }
        const double hk1 = hk + 1.0 / (k + 1);
        i0 += term0;
        i1 += term1;
        s0 += term0 * hk;
        s1 += term1 * (hk + hk1 - 2.0 * kEuler);
        if (std::abs(term0) < 1e-18 * std::abs(i0) && k > 2) break;
    }
    i1 *= z / 2.0;
    k0 = -(lnh + kEuler) * i0 + s0;
    k1 = 1.0 / z + lnh * i1 - z / 4.0 * s1;
}

// Steed's continued fraction (Temme's CF2) for order 0, |z| > 2; returns the scaled values.
template <class T>
void K01Steed(T x, T& k0, T& k1) {
    T b = 2.0 * (1.0 + x);
    T d = 1.0 / b;
    T h = d, delh = d;
    T q1 = 0.0, q2 = 1.0;
    const double a1 = 0.25;
    T q = a1, c = a1;
    double a = -a1;
    T s = 1.0 + q * delh;
    for (int i = 2; i < 20000; ++i) {
        a -= 2.0 * (i - 1);
        c = -a * c / double(i);
        const T qnew = (q1 - b * q2) / a;
        q1 = q2;
        q2 = qnew;
        q += c * qnew;
        b += 2.0;
        d = 1.0 / (b + a * d);
        delh = (b * d - 1.0) * delh;
        h += delh;
        const T dels = q * delh;
        s += dels;
        if (std::abs(dels) < 1e-17 * std::abs(s)) break;
    }
    h = a1 * h;
    k0 = std::sqrt(kPi / (2.0 * x)) / s;
    k1 = k0 * (x + 0.5 - h) / x;
}

// Ki(z) by its term-wise integrated series: sum c_k z^(2k+1)/(2k+1) [H_k - gamma - ln(z/2) + 1/(2k+1)].
template <class T>
T KiSeries(T z) {
    const T y = z * z / 4.0;
    const T lnh = std::log(z / 2.0);
    T term = z;  // z^(2k+1) / ((k!)^2 4^k)
    T sum = 0.0;
    double hk = 0.0;
    for (int k = 0; k < 200; ++k) {
        if (k > 0) {
            term *= y / (double(k) * k);
            hk += 1.0 / k;
        }
        const double m = 2.0 * k + 1.0;
        const T add = term / m * (hk - kEuler - lnh + 1.0 / m);
        sum += add;
        if (std::abs(add) < 1e-18 * std::abs(sum) && k > 4) break;
    }
    return sum;
}

// pi/2 minus the asymptotic tail: integral of K0 from z to infinity
// ~ sqrt(pi/(2z)) e^-z (1 - 5/(8z) + 129/(128z^2) - 2655/(1024z^3) + 301035/(32768z^4)).
template <class T>
T KiAsymptotic(T z) {
    const T w = 1.0 / z;
    const T series = 1.0 + w * (-5.0 / 8.0 + w * (129.0 / 128.0 + w * (-2655.0 / 1024.0 + w * (301035.0 / 32768.0))));
    return kPi / 2.0 - std::sqrt(kPi / (2.0 * z)) * std::exp(-z) * series;
}

std::vector<double> StehfestWeights(int n) {
    std::vector<double> v(static_cast<std::size_t>(n) + 1, 0.0);
    const int h = n / 2;
    auto fact = [](int k) {
        long double f = 1.0L;
        for (int i = 2; i <= k; ++i) f *= i;
        return f;
    };
    for (int k = 1; k <= n; ++k) {
        long double sum = 0.0L;
        for (int j = (k + 1) / 2; j <= std::min(k, h); ++j) {
            sum += std::pow(static_cast<long double>(j), h) * fact(2 * j) /
                   (fact(h - j) * fact(j) * fact(j - 1) * fact(k - j) * fact(2 * j - k));
        }
        v[static_cast<std::size_t>(k)] = static_cast<double>(((k + h) % 2 == 0 ? 1.0L : -1.0L) * sum);
    }
    return v;
}

}  // namespace

void BesselK01Scaled(double z, double& k0, double& k1) {
    if (z <= 600.0) {
        const double e = std::exp(z);
        k0 = std::cyl_bessel_k(0.0, z) * e;
        k1 = std::cyl_bessel_k(1.0, z) * e;
    } else {
        K01Steed(z, k0, k1);
    }
}

void BesselK01Scaled(cplx z, cplx& k0, cplx& k1) {
    if (std::abs(z) <= 2.0) {
        K01Series(z, k0, k1);
        const cplx e = std::exp(z);
        k0 *= e;
        k1 *= e;
    } else {
        K01Steed(z, k0, k1);
    }
}

double BesselK0(double z) {
    if (z > 700.0) return 0.0;
    double k0, k1;
    if (z <= 2.0) {
        K01Series(z, k0, k1);
        return k0;
    }
    K01Steed(z, k0, k1);
    return k0 * std::exp(-z);
}

double IntegralK0(double z) { return z <= 12.0 ? KiSeries(z) : KiAsymptotic(z); }
cplx IntegralK0(cplx z) { return std::abs(z) <= 12.0 ? KiSeries(z) : KiAsymptotic(z); }

double ExpIntE1(double x) { return boost::math::expint(1, x); }

std::vector<double> StehfestNodes(double t, int n) {
    std::vector<double> s;
    const double a = std::log(2.0) / t;
    for (int k = 1; k <= n; ++k) s.push_back(k * a);
    return s;
}

double StehfestFromSamples(const std::vector<double>& values, double t, int n) {
    static thread_local int cachedN = 0;
    static thread_local std::vector<double> weights;
    if (cachedN != n) {
        weights = StehfestWeights(n);
        cachedN = n;
    }
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) sum += weights[static_cast<std::size_t>(k)] * values[static_cast<std::size_t>(k - 1)];
    return std::log(2.0) / t * sum;
}

double InvertStehfest(const std::function<double(double)>& F, double t, int n) {
    std::vector<double> v;
    for (double s : StehfestNodes(t, n)) v.push_back(F(s));
    return StehfestFromSamples(v, t, n);
}

namespace {
constexpr double kDeHoogTol = 1e-10;
}

std::vector<cplx> DeHoogNodes(double t, int m) {
    const double T = 2.0 * t;
    const double gamma = -std::log(kDeHoogTol) / (2.0 * T);
    std::vector<cplx> s;
    for (int k = 0; k <= 2 * m; ++k) s.emplace_back(gamma, kPi * k / T);
    return s;
}

double InvertDeHoog(const std::function<cplx(cplx)>& F, double t, int m) {
    std::vector<cplx> v;
    for (cplx s : DeHoogNodes(t, m)) v.push_back(F(s));
    return DeHoogFromSamples(v, t, m);
}

double DeHoogFromSamples(const std::vector<cplx>& samples, double t, int m) {
    const double T = 2.0 * t;
    const double gamma = -std::log(kDeHoogTol) / (2.0 * T);
    const int nt = 2 * m + 1;
    std::vector<cplx> a = samples;
    a[0] /= 2.0;

    // Quotient-difference table: q^(r)_i, e^(r)_i, r = 0..m.
    std::vector<std::vector<cplx>> e(static_cast<std::size_t>(m) + 1), q(static_cast<std::size_t>(m) + 1);
    e[0].assign(static_cast<std::size_t>(nt), cplx(0.0));
    q[1].resize(static_cast<std::size_t>(2 * m));
    for (int i = 0; i < 2 * m; ++i) q[1][static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i + 1)] / a[static_cast<std::size_t>(i)];
    for (int r = 1; r <= m; ++r) {
        const auto ur = static_cast<std::size_t>(r);
        e[ur].resize(static_cast<std::size_t>(2 * (m - r) + 1));
        for (int i = 0; i <= 2 * (m - r); ++i) {
            const auto ui = static_cast<std::size_t>(i);
            e[ur][ui] = q[ur][ui + 1] - q[ur][ui] + e[ur - 1][ui + 1];
        }
        if (r < m) {
            q[ur + 1].resize(static_cast<std::size_t>(2 * (m - r)));
            for (int i = 0; i < 2 * (m - r); ++i) {
                const auto ui = static_cast<std::size_t>(i);
                q[ur + 1][ui] = q[ur][ui + 1] * e[ur][ui + 1] / e[ur][ui];
            }
        }
    }
    std::vector<cplx> d(static_cast<std::size_t>(nt));
    d[0] = a[0];
    for (int r = 1; r <= m; ++r) {
        d[static_cast<std::size_t>(2 * r - 1)] = -q[static_cast<std::size_t>(r)][0];
        d[static_cast<std::size_t>(2 * r)] = -e[static_cast<std::size_t>(r)][0];
    }
    // Continued fraction by the three-term recurrence, then the remainder estimate of the tail.
    const cplx z = std::exp(cplx(0.0, kPi * t / T));
    std::vector<cplx> A(static_cast<std::size_t>(nt) + 1), B(static_cast<std::size_t>(nt) + 1);
    // A[n + 1] holds A_n, A[0] = A_{-1}.
    A[0] = 0.0;
    B[0] = 1.0;
    A[1] = d[0];
    B[1] = 1.0;
    for (int n = 1; n <= 2 * m; ++n) {
        const auto un = static_cast<std::size_t>(n);
        A[un + 1] = A[un] + d[un] * z * A[un - 1];
        B[un + 1] = B[un] + d[un] * z * B[un - 1];
    }
    const auto u2m = static_cast<std::size_t>(2 * m);
    const cplx h2m = 0.5 * (1.0 + (d[u2m - 1] - d[u2m]) * z);
    const cplx r2m = -h2m * (1.0 - std::sqrt(1.0 + d[u2m] * z / (h2m * h2m)));
    A[u2m + 1] = A[u2m] + r2m * A[u2m - 1];
    B[u2m + 1] = B[u2m] + r2m * B[u2m - 1];
    return std::exp(gamma * t) / T * (A[u2m + 1] / B[u2m + 1]).real();
}

}  // namespace korva::tcgen
