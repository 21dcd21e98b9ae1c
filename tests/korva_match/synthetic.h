// A synthetic build-up of a well with wellbore storage and skin in an infinite homogeneous
// reservoir, in oilfield units, with its known answer and match point.
//
// The drawdown in tD/CD depends on CDe2S alone (effective-radius skin), from the solution behind the
// shipped family; the build-up by superposition, dp(tp + dt) - dp(dt) below the pressure at shut-in.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "korva_match/model_tests.h"

namespace korva::match::test {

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

}  // namespace korva::match::test
