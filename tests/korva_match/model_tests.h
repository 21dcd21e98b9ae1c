// Measured tests computed from the solutions behind the shipped type-curve families (the
// generator's library), in oilfield units, with the match points their parameters imply: a
// drawdown from rest with storage, skin and a sealing fault; the same in a double-porosity
// reservoir; a horizontal well; a well producing at constant pressure from a closed circle; and a
// build-up after a long drawdown for the McKinley curves.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "laplace.h"
#include "support/oilfield_well.h"
#include "solutions.h"

namespace korva::match::test {

struct Rock : korva::test::OilfieldWell {
    double q = 400.0;    // STB/d
    double pi = 5000.0;  // psia

    // Pd/dp of a vertical well (1/psi) and tD/t (1/hr).
    double PressureMatch() const { return k * h / (141.2 * q * B * mu); }
    double TdPerHour() const { return 0.0002637 * k / (phi * mu * ct * rw * rw); }
    double CD(double C) const { return 0.8936 * C / (phi * ct * h * rw * rw); }
    // The command-line options of the well data, in oilfield or metric units.
    std::vector<std::string> Args(bool bMetric = false) const {
        auto n = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, "%.10g", v);
            return std::string(b);
        };
        const double m = bMetric ? kMetre : 1.0, kpa = bMetric ? kKiloPascal : 1.0;
        std::vector<std::string> a{"--h", n(h * m), "--phi", n(phi), "--B", n(B), "--mu", n(mu), "--ct", n(ct / kpa),
                                   "--rw", n(rw * m)};
        if (bMetric) a.insert(a.end(), {"--units", "metric"});
        return a;
    }
    static constexpr double kMetre = 0.3048;               // m per ft
    static constexpr double kKiloPascal = 6.894757293168361;  // kPa per psi
    static constexpr double kCubicMetre = 0.158987294928;   // m3 per bbl
};

// Times log-spaced over [10^a, 10^b] hours, `perDecade` a decade.
inline std::vector<double> LogTimes(double a, double b, int perDecade) {
    std::vector<double> t;
    for (int i = 0; a + double(i) / perDecade <= b + 1e-9; ++i) t.push_back(std::pow(10.0, a + double(i) / perDecade));
    return t;
}

// CSV rows of a measured test (time h, pressure psia, rate STB/d over the interval ending at the
// row, or kPa and m3/d), starting at rest at t = 0.
inline std::string Csv(const std::vector<double>& t, const std::vector<double>& p, const std::vector<double>& q,
                       bool bMetric = false) {
    std::string out = bMetric ? "time_h,pressure_kpa,rate_m3d\n" : "time_h,pressure_psi,rate_stbd\n";
    const double fp = bMetric ? Rock::kKiloPascal : 1.0, fq = bMetric ? Rock::kCubicMetre : 1.0;
    char line[128];
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::snprintf(line, sizeof line, "%.12g,%.12g,%.12g\n", t[i], p[i] * fp, q[i] * fq);
        out += line;
    }
    return out;
}

// A drawdown at rate q from rest with the pressure change dp(t).
inline std::string Drawdown(const Rock& r, const std::vector<double>& times, const std::function<double(double)>& dp) {
    std::vector<double> t{0.0}, p{r.pi}, q{r.q};
    for (double ti : times) {
        t.push_back(ti);
        p.push_back(r.pi - dp(ti));
        q.push_back(r.q);
    }
    return Csv(t, p, q);
}

// Storage C (bbl/psi) and skin as CDe2S, and a sealing fault at L ft (0: none), the fault as the
// well's image at 2L, a line source: 0.5 E1(LD^2 / tD).
struct StorageSkinFault {
    Rock r;
    double C = 0.01;
    double CDe2S = 1.0e4;
    double L = 0.0;
    double S() const { return 0.5 * std::log(CDe2S / r.CD(C)); }
    double TimeMatch() const { return r.TdPerHour() / r.CD(C); }  // (tD/CD)/t
    double FaultTimeMatch() const { return r.TdPerHour() * r.rw * r.rw / (L * L); }  // (tD/LD^2)/t
    double pD(double t) const {
        const double td = r.TdPerHour() * t;
        double pd = tcgen::StorageSkin(td / r.CD(C), CDe2S, tcgen::Inversion::Stehfest).pd;
        if (L > 0.0) pd += 0.5 * tcgen::ExpIntE1((L / r.rw) * (L / r.rw) / td);
        return pd;
    }
    std::string Data() const {
        return Drawdown(r, LogTimes(-3.0, 3.0, 15), [this](double t) { return pD(t) / r.PressureMatch(); });
    }
};

// Double porosity, pseudo-steady interporosity flow, with storage and skin (effective radius):
// in tau = tD/CD, pD(z) = K0(u) / (z (u K1(u) + z K0(u))), u = sqrt(z f(z) / CDe2S), with
// f = (omega (1 - omega) z + lambda CD) / ((1 - omega) z + lambda CD). Early data follow the
// homogeneous curve CDe2S / omega (the fissures), late data CDe2S (the total system).
struct DoublePorosity {
    Rock r;
    double C = 0.01;
    double CDe2S = 1.0;
    double omega = 0.01;
    double lambda = 1e-7;
    double S() const { return 0.5 * std::log(CDe2S / r.CD(C)); }
    double TimeMatch() const { return r.TdPerHour() / r.CD(C); }
    double pD(double t) const {
        const double lcd = lambda * r.CD(C);
        auto F = [&](double z) {
            const double f = (omega * (1.0 - omega) * z + lcd) / ((1.0 - omega) * z + lcd);
            const double u = std::sqrt(z * f / CDe2S);
            const double k0 = std::cyl_bessel_k(0.0, u), k1 = std::cyl_bessel_k(1.0, u);
            return k0 / (z * (u * k1 + z * k0));
        };
        return tcgen::InvertStehfest(F, TimeMatch() * t);
    }
    std::string Data() const {
        return Drawdown(r, LogTimes(-3.0, 4.0, 12), [this](double t) { return pD(t) / r.PressureMatch(); });
    }
};

// A horizontal well of length Lw (ft) at Zwd = zw / h, infinitely long on the scale of the
// family of known length: x = 0.000263679 kv t / (phi mu ct h^2), Pd = sqrt(k kv) Lw dp / (141.2 q B mu).
// With a finite Lwd = (Lw/h) sqrt(kv/k) the well of the families of unknown length.
struct HorizontalWell {
    Rock r;
    double kv = 5.0;
    double Lw = 1000.0;
    double zwd = 0.25;
    double lwd = std::numeric_limits<double>::infinity();
    double PressureMatch() const { return std::sqrt(r.k * kv) * Lw / (141.2 * r.q * r.B * r.mu); }
    double TimeMatch() const { return 0.000263679 * kv / (r.phi * r.mu * r.ct * r.h * r.h); }
    std::string Data() const {
        return Drawdown(r, LogTimes(-3.0, 3.0, 10), [this](double t) {
            return tcgen::HorizontalWell(TimeMatch() * t, zwd, lwd, false, tcgen::kHorizontalReferenceRwD).pd / PressureMatch();
        });
    }
};

// A well producing at the constant pressure pi - dp from a closed circle of area A acres, skin
// from the apparent radius rwa = re / reD: the rate declines row by row (each row's rate the
// average over the interval ending at it, from the cumulative).
struct ClosedCircle {
    Rock r;
    double A = 40.0;  // acres
    double reD = 1000.0;
    double dp = 1000.0;
    double AreaFt2() const { return A * 43560.0; }
    double S() const { return std::log(r.rw / (std::sqrt(AreaFt2() / tcgen::kPi) / reD)); }
    // qD / (q/dp) in psi/(STB/d) and tDA / te in 1/day, te = cumulative / rate in days.
    double PressureMatch() const { return 141.2 * r.B * r.mu / (r.k * r.h); }
    double TimeMatch() const { return 24.0 * 0.0002637 * r.k / (r.phi * r.mu * r.ct * AreaFt2()); }
    std::string Data(bool bMetric = false) const {
        const auto at = tcgen::ClosedCircleByArea(reD);
        const double tdaPerHour = TimeMatch() / 24.0;
        const double qPerQd = dp / PressureMatch();
        std::vector<double> t{0.0}, p{r.pi}, q{0.0};
        double lastCum = 0.0, lastTda = 0.0;
        for (double ti : LogTimes(-1.0, 2.5, 20)) {
            const double tda = tdaPerHour * ti;
            const double cum = at(tda).cum;
            t.push_back(ti);
            p.push_back(r.pi - dp);
            q.push_back(qPerQd * (cum - lastCum) / (tda - lastTda));
            lastCum = cum;
            lastTda = tda;
        }
        q[0] = q[1];
        return Csv(t, p, q, bMetric);
    }
};

// A build-up after 10^5 h of drawdown of a well with storage and skin S whose diffusivity group
// phi mu ct rw^2 / k is that of the McKinley family; F = 5.6146 C, the formation's curve
// (kh/mu)/F = tf.
struct McKinleyBuildUp {
    Rock r{{18.0, 50.0, 0.2, 1.0, tcgen::kMcKinleyDiffusivityGroup * 18.0 / (0.2 * 1.0 * 0.3 * 0.3), 0.3, 1.2}, 400.0, 5000.0};
    double S = 0.0;
    double tp = 1e5;  // h
    double tf = 2500.0;  // the formation's (kh/mu)/F
    double C() const { return r.k * r.h / (r.mu * tf * 5.6146); }
    double PressureMatch() const { return 5.6146 * C() / (r.q * r.B); }  // Pd/dp, 1/psi
    // Permeability read from a curve (kh/mu)/F.
    double PermeabilityOfCurve(double tf) const { return tf * 5.6146 * C() * r.mu / r.h; }
    double Drawdown(double t) const {
        const double td = 0.000263679 * r.k * t / (r.phi * r.mu * r.ct * r.rw * r.rw);
        const double cd = 5.6146 * C() / (2.0 * tcgen::kPi * r.phi * r.ct * r.h * r.rw * r.rw);
        return 141.205 * r.q * r.B * r.mu / (r.k * r.h) *
               tcgen::StorageSkin(td / cd, cd * std::exp(2.0 * S), tcgen::Inversion::DeHoog).pd;
    }
    double BuildUp(double dt) const { return Drawdown(tp) - Drawdown(tp + dt) + Drawdown(dt); }
    // The build-up is sampled at dt = 10^(-3.5 + 0.05 i) h, from dtFrom on; in oilfield or metric
    // units.
    std::string Data(bool bMetric = false, double dtFrom = 0.0) const {
        std::vector<double> t{0.0}, p{r.pi}, q{r.q};
        for (double e = -1.0; e < std::log10(tp) + 1e-9; e += 1.0) {
            t.push_back(std::pow(10.0, e));
            p.push_back(r.pi - Drawdown(t.back()));
            q.push_back(r.q);
        }
        const double pwf = p.back();
        for (int i = 0; i <= 114; ++i) {
            const double dt = std::pow(10.0, -3.5 + 0.05 * i);
            if (dt < dtFrom) continue;
            t.push_back(tp + dt);
            p.push_back(pwf + BuildUp(dt));
            q.push_back(0.0);
        }
        return Csv(t, p, q, bMetric);
    }
};

}  // namespace korva::match::test
