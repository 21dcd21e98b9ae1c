// Synthetic build-ups in oilfield units with their known answers and match points: a well with
// wellbore storage and skin in an infinite homogeneous reservoir, and the same in a double-porosity
// reservoir with transient interporosity flow.
//
// The drawdown in tD/CD depends on CDe2S alone (effective-radius skin), from the solution behind the
// shipped family; the build-up by superposition, dp(tp + dt) - dp(dt) below the pressure at shut-in.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "korva_match/model_tests.h"

namespace korva::match::test {

// A gauge's scatter: a repeatable sequence of about normal deviates (mean 0, rms 1), the same on
// every standard library.
class GaugeScatter {
public:
    double Next() {
        double sum = 0.0;
        for (int i = 0; i < 12; ++i) sum += static_cast<double>(engine_()) / 4294967296.0;
        return sum - 6.0;
    }

private:
    std::mt19937 engine_{20240301u};
};

// CSV rows in the row convention of a build-up after a drawdown from rest at rate q over tp hours
// with the pressure drop dp(t): the drawdown sampled coarsely, the build-up log-spaced (20 a
// decade) over tFirst .. tEnd of shut-in by superposition, with `noise` psi of scatter (rms);
// times to `digits` significant digits (enough for a millisecond after tp).
inline std::string BuildUpCsv(const std::string& what, const Rock& r, const std::function<double(double)>& dp, double tp,
                              double tEnd, double noise = 0.0, int digits = 10, double tFirst = 1e-3) {
    std::string out = "# synthetic build-up, " + what + "\ntime_h,pressure_psi,rate_stbd\n";
    char line[128];
    auto row = [&](double t, double p, double rate) {
        std::snprintf(line, sizeof line, "%.*g,%.10g,%g\n", digits, t, p, rate);
        out += line;
    };
    row(0.0, r.pi, r.q);
    for (double e = -1.0; e < std::log10(tp) - 1e-9; e += 0.5) row(std::pow(10.0, e), r.pi - dp(std::pow(10.0, e)), r.q);
    const double pwf = r.pi - dp(tp);
    row(tp, pwf, r.q);
    GaugeScatter scatter;
    for (double e = std::log10(tFirst); e <= std::log10(tEnd) + 1e-9; e += 0.05) {
        const double dt = std::pow(10.0, e);
        row(tp + dt, pwf + dp(dt) - (dp(tp + dt) - dp(tp)) + noise * scatter.Next(), 0.0);
    }
    return out;
}

struct StorageSkinWell : Rock {
    double C = 0.01;     // bbl/psi
    double tp = 1000.0;  // h of drawdown
    double CDe2S = 1.0e4;

    double CD() const { return Rock::CD(C); }
    double S() const { return 0.5 * std::log(CDe2S / CD()); }
    // The time match (tD/CD)/dt (1/hr); the pressure match is Rock's.
    double TimeMatch() const { return TdPerHour() / CD(); }

    double pD(double z) const { return tcgen::StorageSkin(z, CDe2S, tcgen::Inversion::Stehfest).pd; }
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
    // 1e-3 h .. tEnd of shut-in, its pressures with a gauge's scatter of `noise` psi (rms).
    double tEnd = 50.0;
    double noise = 0.0;
    std::string Csv() const {
        return BuildUpCsv("storage and skin", *this, [this](double t) { return dp(t); }, tp, tEnd, noise);
    }

    // A run on `data` in JSON at the known match point, with the well's data.
    std::vector<std::string> MatchArgs(const std::string& data) const {
        auto n = [](double v) {
            char b[40];
            std::snprintf(b, sizeof b, "%.10g", v);
            return std::string(b);
        };
        std::vector<std::string> args{data, "--json", "--pressure-match", n(PressureMatch()), "--time-match", n(TimeMatch())};
        for (const auto& a : Args()) args.push_back(a);
        return args;
    }
};

// Double porosity with transient interporosity flow (spherical blocks, the generator's transfer
// function f), storage and skin (effective radius): in tau = tD/CD, pD(z) = K0(u) / (z (u K1(u) +
// z K0(u))), u = sqrt(z f(z / (CD lambda)) / CDe2S). After the storage hump the derivative falls into
// the transition's trough, which lies flat at about half the level of radial flow for a small
// omega, then climbs to radial flow of the whole system. The rock of a fissured limestone.
struct TransientDoublePorosityBuildUp : Rock {
    double C = 0.0003;  // bbl/psi
    double S = 0.0;
    double omega = 0.001;
    double lambda = 3e-8;
    double tp = 1e5;      // h of drawdown
    double tEnd = 1000.0;  // h of build-up
    TransientDoublePorosityBuildUp() {
        k = 258.0;
        h = 7.0;
        phi = 0.05;
        rw = 0.29;
        q = 2500.0;
    }
    double TimeMatch() const { return TdPerHour() / CD(C); }
    double pD(double tau) const {
        const double cd = CD(C), cde2s = cd * std::exp(2.0 * S);
        auto F = [&](double z) {
            double f = 0.0, df = 0.0;
            tcgen::TransientTransfer(z / (cd * lambda), omega, f, df);
            const double u = std::sqrt(z * f / cde2s);
            const double k0 = std::cyl_bessel_k(0.0, u), k1 = std::cyl_bessel_k(1.0, u);
            return k0 / (z * (u * k1 + z * k0));
        };
        return tcgen::InvertStehfest(F, tau);
    }
    double dp(double t) const { return t > 0.0 ? pD(TimeMatch() * t) / PressureMatch() : 0.0; }
    std::string Csv() const {
        return BuildUpCsv("transient double porosity", *this, [this](double t) { return dp(t); }, tp, tEnd, 0.0, 15);
    }
};

// Double porosity with pseudo-steady interporosity flow, storage and skin (effective radius): in
// tau = tD/CD, pD(z) = K0(u) / (z (u K1(u) + z K0(u))), u = sqrt(z f(z) / CDe2S), with
// f = (omega (1 - omega) z + lambda CD) / ((1 - omega) z + lambda CD). With lambda e^-2S = 1e-7
// the transition comes at tD/CD of 60 and more; the build-up's first row `tFirst` hours after
// shut-in.
struct PseudoSteadyDoublePorosityBuildUp : Rock {
    double C = 0.01;  // bbl/psi
    double S = 0.0;
    double omega = 0.01;
    double lambda = 1e-7;
    double tp = 1e4;    // h of drawdown
    double tEnd = 100.0;  // h of build-up
    double tFirst = 1e-3;
    double CDe2S() const { return CD(C) * std::exp(2.0 * S); }
    double LambdaE2S() const { return lambda * std::exp(-2.0 * S); }
    double TimeMatch() const { return TdPerHour() / CD(C); }
    double pD(double tau) const {
        const double lcd = lambda * CD(C);
        auto F = [&](double z) {
            const double f = (omega * (1.0 - omega) * z + lcd) / ((1.0 - omega) * z + lcd);
            const double u = std::sqrt(z * f / CDe2S());
            const double k0 = std::cyl_bessel_k(0.0, u), k1 = std::cyl_bessel_k(1.0, u);
            return k0 / (z * (u * k1 + z * k0));
        };
        return tcgen::InvertStehfest(F, tau);
    }
    double dp(double t) const { return t > 0.0 ? pD(TimeMatch() * t) / PressureMatch() : 0.0; }
    std::string Csv() const {
        return BuildUpCsv("pseudo-steady double porosity", *this, [this](double t) { return dp(t); }, tp, tEnd, 0.0, 15, tFirst);
    }
    // The stage's match point on the command line (the transition's), with the well's data.
    std::vector<std::string> MatchArgs(const std::string& data) const {
        auto n = [](double v) {
            char b[40];
            std::snprintf(b, sizeof b, "%.10g", v);
            return std::string(b);
        };
        std::vector<std::string> args{data, "--model", "6", "--method", "0", "--pressure-match", n(PressureMatch()),
                                      "--time-match", n(TimeMatch())};
        for (const auto& a : Args()) args.push_back(a);
        return args;
    }
};

}  // namespace korva::match::test
