// A synthetic build-up of a well with wellbore storage and skin in an infinite homogeneous
// reservoir, in oilfield units, with its known answer and match point.
//
// The drawdown solution in tD/CD depends on CDe2S alone (effective-radius skin):
//   pD(z) = K0(q) / (z (q K1(q) + z K0(q))),  q = sqrt(z / CDe2S)
// inverted from the Laplace domain by the Stehfest algorithm; the build-up by superposition,
// dp(tp + dt) - dp(dt) below the pressure at shut-in.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace korva::match::test {

struct StorageSkinWell {
    double k = 50.0;     // md
    double h = 30.0;     // ft
    double phi = 0.2;
    double mu = 1.0;     // cp
    double ct = 1.0e-5;  // 1/psi
    double rw = 0.3;     // ft
    double B = 1.2;      // RB/STB
    double C = 0.01;     // bbl/psi
    double q = 400.0;    // STB/d
    double pi = 5000.0;  // psia
    double tp = 1000.0;  // h of drawdown
    double CDe2S = 1.0e4;

    double CD() const { return 0.8936 * C / (phi * ct * h * rw * rw); }
    double S() const { return 0.5 * std::log(CDe2S / CD()); }
    // The match point: Pd/dp (1/psi) and (tD/CD)/dt (1/hr).
    double PressureMatch() const { return k * h / (141.2 * q * B * mu); }
    double TimeMatch() const { return 0.0002637 * k / (phi * mu * ct * rw * rw * CD()); }

    double pD(double z) const {
        constexpr int N = 12;
        static const std::vector<double> V = [] {
            std::vector<double> v(N + 1, 0.0);
            auto fact = [](int n) {
                double f = 1.0;
                for (int i = 2; i <= n; ++i) f *= i;
                return f;
            };
            for (int i = 1; i <= N; ++i) {
                double sum = 0.0;
                for (int j = (i + 1) / 2; j <= std::min(i, N / 2); ++j)
                    sum += std::pow(j, N / 2) * fact(2 * j) /
                           (fact(N / 2 - j) * fact(j) * fact(j - 1) * fact(i - j) * fact(2 * j - i));
                v[static_cast<std::size_t>(i)] = ((i + N / 2) % 2 == 0 ? 1.0 : -1.0) * sum;
            }
            return v;
        }();
        const double a = std::log(2.0) / z;
        double sum = 0.0;
        for (int i = 1; i <= N; ++i) {
            const double s = i * a, r = std::sqrt(s / CDe2S);
            const double k0 = std::cyl_bessel_k(0.0, r), k1 = std::cyl_bessel_k(1.0, r);
            sum += V[static_cast<std::size_t>(i)] * k0 / (s * (r * k1 + s * k0));
        }
        return a * sum;
    }
    double dp(double t) const { return t > 0.0 ? pD(TimeMatch() * t) / PressureMatch() : 0.0; }

    // A drawdown from rest at rate q, log-spaced over 1e-3 .. 50 h, without a row at t = 0.
    std::string DrawdownCsv() const {
        std::string out = "# synthetic drawdown from rest, storage and skin\ntime_h,pressure_psi,rate_stbd\n";
        char line[128];
        for (double e = -3.0; e <= std::log10(50.0) + 1e-9; e += 0.05) {
            const double t = std::pow(10.0, e);
            std::snprintf(line, sizeof line, "%.10g,%.10g,%g\n", t, pi - dp(t), q);
            out += line;
        }
        return out;
    }

    // CSV rows in the row convention: the drawdown sampled coarsely, the build-up log-spaced over
    // 1e-3 .. 50 h of shut-in.
    std::string Csv() const {
        std::string out = "# synthetic build-up, storage and skin\ntime_h,pressure_psi,rate_stbd\n";
        char line[128];
        auto row = [&](double t, double p, double rate) {
            std::snprintf(line, sizeof line, "%.10g,%.10g,%g\n", t, p, rate);
            out += line;
        };
        row(0.0, pi, q);
        for (double e = -1.0; e < std::log10(tp) - 1e-9; e += 0.5) row(std::pow(10.0, e), pi - dp(std::pow(10.0, e)), q);
        const double pwf = pi - dp(tp);
        row(tp, pwf, q);
        for (double e = -3.0; e <= std::log10(50.0) + 1e-9; e += 0.05) {
            const double dt = std::pow(10.0, e);
            row(tp + dt, pwf + dp(dt) - (dp(tp + dt) - dp(tp)), 0.0);
        }
        return out;
    }
};

}  // namespace korva::match::test
