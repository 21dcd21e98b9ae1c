// Production-data families of a finite-conductivity vertical fracture in a closed square
// ("FINCON" n ",TCAG7", n = 1..9 one conductivity each, n = 10 every conductivity; family 6).
//
// Axes and curves as "FRACWELL.TCAG4": x = tcDA = QDA/qD, Pd = qD, curves by xe/xf (fracture of
// half-length xf parallel to the sides, in the middle of a square of side 2 xe); the second label
// is FCD = kf w/(k xf).
// Solution: the finite-conductivity segment system (Cinco-Ley and Meng, 1988) with the closed
// square's Green's function. Lengths on xf, X = xe/xf, w = sqrt(s). The wing [0, 1] is cut into
// N segments of uniform flux Q_j (graded, Edges), mirrored on the other wing; with P = s pwD:
//   sum_j Q_j (A_ij - pi/FCD B_ij) - P = -pi/FCD x_i,   sum_j Q_j dx_j = 1,
// B_ij as in the infinite reservoir. A_ij, the pressure at midpoint x_i of a unit flux on
// segment j of both wings, is the cosine series of the square in x, each mode summed exactly in y:
//   A_ij = dx_j pi coth(w X)/(2 X w) + sum_n b_nj cos(k_n x_i) pi coth(e_n X)/e_n,
//   k_n = n pi/X, e_n = sqrt(s + k_n^2), b_nj = (sin(k_n e_j+1) - sin(k_n e_j))/(X k_n),
// its static part (pi/k_n in place of pi coth(e_n X)/e_n) summed in closed form with Cl2; the
// remainder is cut at n = 400 or fewer (its share below 2e-6 where the series is used,
// |w| X < 40). For |w| X >= 40 the segments of the infinite reservoir, their images
// in x = 2 m X, and the y walls' modes (coth - 1, exponentially small). One factorisation per
// Laplace value and conductivity. Inversion: de Hoog while the transient lasts, then the pole of
// qD(s) = 1/(s^2 pwD) nearest the origin, P(-lambda) = 0: qD = c exp(-lambda t).
#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include "family.h"
#include "laplace.h"
#include "solutions.h"

namespace korva::tcgen {

namespace {

constexpr int kModes = 400;

template <class T>
T CothMinusOne(T z) {
    if (std::real(z) > 40.0) return T(0.0);
    return 2.0 / (std::exp(2.0 * z) - 1.0);
}

// Segment edges on the wing [0, 1]: kCosineSegments cosine-spaced (fine at the well and at the
// tip), the first kGradedCosine of them cut into segments growing geometrically by kGrowth from
// about kFirstWidth. In early bilinear flow the flux of a low-conductivity fracture fades within a
// few hundredths of xf of the well; 16 cosine segments alone leave the rate 0.95 % low there
// (tcDA 1e-5, xe/xf 1, FCD 1), these 22 within 0.19 % of 64 cosine segments.
constexpr int kCosineSegments = 16;
constexpr int kGradedCosine = 5;
constexpr double kFirstWidth = 0.004;
constexpr double kGrowth = 1.3;

std::vector<double> Edges() {
    std::vector<double> c;
    for (int j = 0; j <= kCosineSegments; ++j) c.push_back(0.5 * (1.0 - std::cos(kPi * j / kCosineSegments)));
    const double end = c[kGradedCosine];
    const int k = static_cast<int>(std::ceil(std::log(1.0 + end * (kGrowth - 1.0) / kFirstWidth) / std::log(kGrowth)));
    const double scale = end * (kGrowth - 1.0) / (kFirstWidth * (std::pow(kGrowth, k) - 1.0));
    std::vector<double> e{0.0};
    double w = kFirstWidth * scale;
    for (int i = 0; i + 1 < k; ++i, w *= kGrowth) e.push_back(e.back() + w);
    e.push_back(end);
    e.insert(e.end(), c.begin() + kGradedCosine + 1, c.end());
    return e;
}

// The s-independent tables of one X.
struct SquareTables {
    std::vector<double> edges, xm, dx;
    std::vector<std::vector<double>> b;      // [n][j]
    std::vector<std::vector<double>> c;      // [n][i] cos(k_n x_i)
    std::vector<std::vector<double>> stat;   // [i][j] static part
};

const SquareTables& TablesOf(double X) {
    static std::mutex m;
    static std::map<double, SquareTables> cache;
    std::lock_guard<std::mutex> lock(m);
    auto [it, added] = cache.try_emplace(X);
    if (!added) return it->second;
    SquareTables& t = it->second;
    t.edges = Edges();
    const std::size_t n = t.edges.size() - 1;
    for (std::size_t j = 0; j < n; ++j) {
        t.xm.push_back(0.5 * (t.edges[j] + t.edges[j + 1]));
        t.dx.push_back(t.edges[j + 1] - t.edges[j]);
    }
    t.b.assign(kModes + 1, std::vector<double>(n));
    t.c.assign(kModes + 1, std::vector<double>(n));
    for (int k = 1; k <= kModes; ++k) {
        const double kn = k * kPi / X;
        for (std::size_t j = 0; j < n; ++j) {
            t.b[static_cast<std::size_t>(k)][j] = (std::sin(kn * t.edges[j + 1]) - std::sin(kn * t.edges[j])) / (X * kn);
            t.c[static_cast<std::size_t>(k)][j] = std::cos(kn * t.xm[j]);
        }
    }
    t.stat.assign(n, std::vector<double>(n));
    auto cl = [X](double a, double x) { return Clausen2(kPi * (a + x) / X) + Clausen2(kPi * (a - x) / X); };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            t.stat[i][j] = X / (2.0 * kPi) * (cl(t.edges[j + 1], t.xm[i]) - cl(t.edges[j], t.xm[i]));
    return t;
}

using Matrix = std::vector<std::vector<cplx>>;

// The remainder after the static part grows as (|w| X / modes)^3: 400 modes leave 2e-6 of s pwD
// at |w| X = 40 (checked against the images); fewer while |w| X is small.
int ModesFor(cplx w, double X) {
    return std::clamp(static_cast<int>(10.0 * std::abs(w) * X), 100, kModes);
}

Matrix ReservoirFourier(cplx s, double X, const SquareTables& t) {
    const std::size_t n = t.dx.size();
    const cplx w = std::sqrt(s);
    const cplx g0 = kPi / (std::tanh(w * X) * w) / (2.0 * X);
    // Real and imaginary parts apart, row by row: the mode loop then runs over plain arrays.
    std::vector<double> re(n * n), im(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            re[i * n + j] = t.dx[j] * g0.real() + t.stat[i][j];
            im[i * n + j] = t.dx[j] * g0.imag();
        }
    }
    std::vector<double> bre(n), bim(n);
    for (int k = ModesFor(w, X); k >= 1; --k) {
        // pi (coth(e X)/e - 1/k) = pi ((coth(e X) - 1)/e - s/(e k (e + k))).
        const double kn = k * kPi / X;
        const cplx e = std::sqrt(s + kn * kn);
        cplx r = -s / (e * kn * (e + kn));
        if (std::real(e) * X < 22.0) r += CothMinusOne(e * X) / e;
        r *= kPi;
        const auto& b = t.b[static_cast<std::size_t>(k)];
        const auto& c = t.c[static_cast<std::size_t>(k)];
        for (std::size_t j = 0; j < n; ++j) {
            bre[j] = b[j] * r.real();
            bim[j] = b[j] * r.imag();
        }
        const double* const pr = bre.data();
        const double* const pi = bim.data();
        for (std::size_t i = 0; i < n; ++i) {
            const double ci = c[i];
            double* const ri = re.data() + i * n;
            double* const ii = im.data() + i * n;
            for (std::size_t j = 0; j < n; ++j) ri[j] += ci * pr[j];
            for (std::size_t j = 0; j < n; ++j) ii[j] += ci * pi[j];
        }
    }
    Matrix a(n, std::vector<cplx>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) a[i][j] = cplx(re[i * n + j], im[i * n + j]);
    return a;
}

Matrix ReservoirImages(cplx s, double X, const SquareTables& t) {
    const std::size_t n = t.dx.size();
    const cplx w = std::sqrt(s);
    const int images = static_cast<int>(std::ceil((40.0 / std::abs(w) + 2.0) / (2.0 * X)));
    Matrix a(n, std::vector<cplx>(n));
    // The y walls: the modes of the square less those of the strip |x| < X.
    std::vector<cplx> wall(1, kPi * CothMinusOne(w * X) / w);
    for (int k = 1; k <= 60; ++k) {
        const double kn = k * kPi / X;
        const cplx e = std::sqrt(s + kn * kn);
        if (std::abs(std::exp(-2.0 * e * X)) < 1e-18) break;
        wall.push_back(kPi * CothMinusOne(e * X) / e);
    }
    // The fracture and its images at x = 2 m X, both wings of each: half the integral of
    // K0(w |x - x'|) over every segment, from the integral of K0 at each edge taken once (two
    // neighbouring segments share it).
    std::vector<double> shifts{0.0};
    for (int m = images; m >= 1; --m) {
        shifts.push_back(2.0 * m * X);
        shifts.push_back(-2.0 * m * X);
    }
    auto ki = [w](double d) { return std::real(w) * d > 45.0 ? cplx(kPi / 2.0) : IntegralK0(w * d); };
    const cplx w2 = 2.0 * w;
    auto segment = [&w2](double x, double lo, double hi, cplx kLo, cplx kHi) {
        if (x < lo) return (kHi - kLo) / w2;
        if (x > hi) return (kLo - kHi) / w2;
        return (kLo + kHi) / w2;
    };
    const std::size_t ns = shifts.size();
    std::vector<cplx> right(ns * (n + 1)), left(ns * (n + 1));  // at shift + e_j and shift - e_j
    for (std::size_t i = 0; i < n; ++i) {
        const double x = t.xm[i];
        for (std::size_t q = 0; q < ns; ++q) {
            for (std::size_t e = 0; e <= n; ++e) {
                right[q * (n + 1) + e] = ki(std::fabs(x - (shifts[q] + t.edges[e])));
                left[q * (n + 1) + e] = ki(std::fabs(x - (shifts[q] - t.edges[e])));
            }
        }
        for (std::size_t j = 0; j < n; ++j) {
            const double lo = t.edges[j], hi = t.edges[j + 1];
            auto wings = [&](std::size_t q) {
                const double sh = shifts[q];
                const cplx* r = &right[q * (n + 1)];
                const cplx* l = &left[q * (n + 1)];
                return segment(x, sh + lo, sh + hi, r[j], r[j + 1]) + segment(x, sh - hi, sh - lo, l[j + 1], l[j]);
            };
            cplx v = wings(0);
            for (std::size_t q = 1; q < ns; ++q) v += wings(q);
            v += t.dx[j] / (2.0 * X) * wall[0];
            for (std::size_t k = 1; k < wall.size(); ++k) v += t.b[k][j] * t.c[k][i] * wall[k];
            a[i][j] = v;
        }
    }
    return a;
}

// LU with partial pivoting, then the solve; returns the last unknown.
cplx SolveLast(Matrix m, std::vector<cplx> rhs) {
    const std::size_t n = m.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[p][c])) p = r;
        std::swap(m[c], m[p]);
        std::swap(rhs[c], rhs[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const cplx f = m[r][c] / m[c][c];
            for (std::size_t k = c + 1; k < n; ++k) m[r][k] -= f * m[c][k];
            rhs[r] -= f * rhs[c];
        }
    }
    for (std::size_t c = n; c-- > 0;) {
        for (std::size_t k = c + 1; k < n; ++k) rhs[c] -= m[c][k] * rhs[k];
        rhs[c] /= m[c][c];
    }
    return rhs[n - 1];
}

cplx PressureFromReservoir(const Matrix& a, const SquareTables& t, double fcd) {
    const std::size_t n = t.dx.size();
    const double c = kPi / fcd;
    Matrix m(n + 1, std::vector<cplx>(n + 1, cplx(0.0)));
    std::vector<cplx> rhs(n + 1, cplx(0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            double b = 0.0;
            if (j < i) b = t.dx[j] * (t.xm[i] - t.xm[j]);
            if (j == i) b = 0.5 * (t.xm[i] - t.edges[i]) * (t.xm[i] - t.edges[i]);
            m[i][j] = a[i][j] - c * b;
        }
        m[i][n] = -1.0;
        rhs[i] = -c * t.xm[i];
    }
    for (std::size_t j = 0; j < n; ++j) m[n][j] = t.dx[j];
    rhs[n] = 1.0;
    return SolveLast(std::move(m), std::move(rhs));
}

}  // namespace

cplx ClosedSquareFinconPressure(cplx s, double X, double fcd, SquareGreen green) {
    const SquareTables& t = TablesOf(X);
    if (green == SquareGreen::Auto) green = std::abs(std::sqrt(s)) * X < 40.0 ? SquareGreen::Series : SquareGreen::Images;
    const Matrix a = green == SquareGreen::Series ? ReservoirFourier(s, X, t) : ReservoirImages(s, X, t);
    return PressureFromReservoir(a, t, fcd);
}

namespace {

struct Pole {
    double lambda, c;
};

Pole ComputePole(double X, double fcd) {
    // P(-lambda) rises from minus infinity; the n = 0 mode changes sign at (pi/(2X))^2.
    auto f = [X, fcd](double l) { return std::real(ClosedSquareFinconPressure(cplx(-l, 0.0), X, fcd, SquareGreen::Series)); };
    const double half = (kPi / (2.0 * X)) * (kPi / (2.0 * X));
    double lo = 1e-6 * half, hi = 1.01 * half;
    while (f(hi) < 0.0 && hi < 3.0 * half) hi *= 1.1;
    boost::uintmax_t it = 200;
    const auto r = boost::math::tools::toms748_solve(f, lo, hi, boost::math::tools::eps_tolerance<double>(50), it);
    const double l = 0.5 * (r.first + r.second);
    const double h = 1e-5 * l;
    const double slope = (f(l + h) - f(l - h)) / (2.0 * h);
    return {l, 1.0 / (l * slope)};
}

const Pole& PoleOf(double X, double fcd) {
    static std::mutex m;
    static std::map<std::pair<double, double>, Pole> cache;
    {
        std::lock_guard<std::mutex> lock(m);
        auto it = cache.find({X, fcd});
        if (it != cache.end()) return it->second;
    }
    const Pole p = ComputePole(X, fcd);
    std::lock_guard<std::mutex> lock(m);
    return cache.try_emplace({X, fcd}, p).first->second;
}

}  // namespace

double ClosedSquareFinconPole(double X, double fcd) { return PoleOf(X, fcd).lambda; }

Production ClosedSquareFinconLaplace(double td, double X, double fcd, SquareGreen green) {
    std::vector<cplx> q, c;
    for (cplx s : DeHoogNodes(td)) {
        const cplx v = 1.0 / (s * ClosedSquareFinconPressure(s, X, fcd, green));
        q.push_back(v);
        c.push_back(v / s);
    }
    return {DeHoogFromSamples(q, td), DeHoogFromSamples(c, td)};
}

Production ClosedSquareFinconLate(double td, double X, double fcd) {
    const Pole& p = PoleOf(X, fcd);
    const double e = p.c * std::exp(-p.lambda * td);
    return {e, 2.0 * X * X / kPi - e / p.lambda};
}

Production ClosedSquareFinconProduction(double td, double X, double fcd) {
    const double mode = (kPi / X) * (kPi / X);
    if ((mode - PoleOf(X, fcd).lambda) * td > 25.0) return ClosedSquareFinconLate(td, X, fcd);
    return ClosedSquareFinconLaplace(td, X, fcd, SquareGreen::Auto);
}

std::vector<double> ClosedSquareFinconFcd() { return {100, 50, 30, 20, 10, 5, 3, 2, 1}; }

namespace {

FamilySpec FinconFamily(int n) {
    FamilySpec f;
    f.familyIndex = 6;
    f.stem = "FINCON" + std::to_string(n);
    f.ext = ",TCAG7";
    f.modelCode = 7;
    f.axisFlag = 0;
    f.derivatives = false;
    f.labelNames = "xe/xf,FCD";
    f.labelPreferences = "0,0";
    const std::vector<double> all = ClosedSquareFinconFcd();
    const std::vector<double> fcds = n == 10 ? all : std::vector<double>{all[static_cast<std::size_t>(n - 1)]};
    std::vector<std::pair<double, double>> curves;
    for (double fcd : fcds)
        for (double x : ClosedSquareXeXf()) {
            curves.emplace_back(x, fcd);
            f.labels.push_back(FormatValue(x) + "," + FormatValue(fcd));
        }
    f.xSpans = {{-5.0, 2.0, 20}};
    f.evaluate = [curves](std::size_t c, double x) {
        const double X = curves[c].first, fcd = curves[c].second;
        const double area = 4.0 * X * X;
        auto byArea = [X, fcd, area](double tda) {
            const Production p = ClosedSquareFinconProduction(tda * area, X, fcd);
            return Production{p.qd, p.cum / area};
        };
        return CurvePoint{RateAtMaterialBalanceTime(byArea, x), std::nan("")};
    };
    return f;
}

}  // namespace

FamilySpec ClosedSquareFinconFamily(int n) { return FinconFamily(n); }

}  // namespace korva::tcgen
