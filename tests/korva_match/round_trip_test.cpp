// Synthetic round trips through korva-match: for every model, method and stage the program lists,
// a test computed from the model's published solution (the type-curve generator's code), with the
// curve parameter between two curves of the family, matched at the exact match point of its
// parameters, gives every result back: within 1 % (the overlay stands on whole pixels) for what
// the match point gives, and as at the nearest curve for what the curve gives (half the curve
// spacing at most). Stages whose results need what korva-match cannot give are listed with why.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"

namespace korva::match::test {
namespace {

using tcgen::CurvePoint;
using tcgen::Inversion;

// The well, the rock and the fluid of every drawdown (oilfield units).
const Rock kRock{};
// tD per hour on a length L (ft) for a permeability k (md); the pressure match Pd/dp of pD.
double TdPerHour(double k, double L) { return 0.000263679 * k / (kRock.phi * kRock.mu * kRock.ct * L * L); }
const double kPressureMatch = kRock.k * kRock.h / (141.205 * kRock.q * kRock.B * kRock.mu);
const double kKh = kRock.k * kRock.h;
// Dimensionless wellbore storage of C (bbl/psi) on a thickness and a radius.
double StorageCD(double C, double h = kRock.h, double L = kRock.rw) { return 0.8936 * C / (kRock.phi * kRock.ct * h * L * L); }

struct Result {
    std::string symbol;
    double value;
    double tolerance = 0.01;  // relative; 0 (with no absolute one) for a value that must be exact
    double absolute = 0.0;    // or absolute, whichever is larger
};

struct RoundTrip {
    std::string what;
    int model, method;
    std::vector<int> stages;              // the plan stages the run matches, in order
    std::function<std::string()> data;    // the measured test (CSV)
    std::vector<std::string> args;        // the match points and what the stages need
    std::vector<double> curves;           // the curve each stage reads: the nearest to the data's parameter
    std::vector<Result> results;          // every result the run posts
    Rock rock = kRock;                    // the well data given
};

double Pd(const CurvePoint& p) { return p.pd; }

// A drawdown from rest whose pressure change follows pd(x) of a family, x = timeMatch t and
// Pd = pressureMatch dp, 20 rows a decade over x0 .. x1.
std::function<std::string()> FamilyDrawdown(std::function<double(double)> pd, double x0, double x1, double pm, double tm) {
    return [=] {
        return Drawdown(kRock, LogTimes(std::log10(x0 / tm), std::log10(x1 / tm), 20),
                        [=](double t) { return pd(tm * t) / pm; });
    };
}

std::vector<std::string> MatchPoint(double pm, double tm) { return {"--pressure-match", Num(pm), "--time-match", Num(tm)}; }

// One stage matched on its own: the run starts at it.
RoundTrip Single(std::string what, int model, int method, int stage, std::function<double(double)> pd, double x0,
                 double x1, double pm, double tm, double curve, std::vector<Result> results,
                 std::vector<std::string> extra = {}) {
    std::vector<std::string> args = MatchPoint(pm, tm);
    args.insert(args.end(), extra.begin(), extra.end());
    return {std::move(what), model,  method, {stage}, FamilyDrawdown(std::move(pd), x0, x1, pm, tm), std::move(args),
            {curve},         std::move(results)};
}

// ln(xf/rw') of a finite-conductivity fracture: pD less the radial line 0.5 (ln tDxf + 0.80907)
// once the flow is pseudo-radial.
double SteadyStateConstant(double fcd) {
    constexpr double td = 1e5;
    return tcgen::FiniteConductivity(td, fcd, Inversion::Stehfest).pd - 0.5 * (std::log(td) + 0.80907);
}

std::vector<RoundTrip> Cases() {
    std::vector<RoundTrip> cases;
    const double tdw = TdPerHour(kRock.k, kRock.rw);

    // Radial homogeneous with storage and skin: CDe2S 10^3.15 lies 0.3 of a half decade above
    // the curve 10^3; the skin comes back as at that curve.
    {
        const double C = 0.01, CD = StorageCD(C), cde2s = std::pow(10.0, 3.15);
        const auto pd = [cde2s](double x) { return Pd(tcgen::StorageSkin(x, cde2s, Inversion::DeHoog)); };
        const double S = 0.5 * std::log(1e3 / CD);
        cases.push_back(Single("storage and skin", 1, 0, 0, pd, 1e-2, 1e5, kPressureMatch, tdw / CD, 1e3,
                               {{"k", kRock.k}, {"kh", kKh}, {"C", C}, {"CD", CD}, {"S", S}}));
        // The radial stage of the other plans: no skin for models 6 and 7, no kh for the radial
        // composite.
        for (auto [model, method] : {std::pair{6, 1}, std::pair{7, 0}, std::pair{8, 0}, std::pair{9, 0}}) {
            std::vector<Result> r{{"k", kRock.k}, {"C", C}, {"CD", CD}};
            if (model != 9) r.push_back({"kh", kKh});
            if (model != 6 && model != 7) r.push_back({"S", S});
            cases.push_back(Single("radial stage of model " + std::to_string(model), model, method, 1, pd, 1e-2, 1e5,
                                   kPressureMatch, tdw / CD, 1e3, r));
        }
        // The radial stage of a horizontal well of length Lw: radial flow about the well in the
        // vertical plane, Lw as its thickness and k' = sqrt(k kv) its permeability. Without a
        // horizontal permeability listed the skin has no anisotropy term.
        const double Lw = 1000.0, kPrime = 10.0, CDw = StorageCD(C, Lw);
        const double pmw = kPrime * Lw / (141.205 * kRock.q * kRock.B * kRock.mu);
        for (int model = 1001; model <= 1004; ++model)
            for (int method : {0, 1})
                cases.push_back(Single("radial stage of horizontal model " + std::to_string(model) + " method " +
                                           std::to_string(method),
                                       model, method, 1, pd, 1e-2, 1e5, pmw, TdPerHour(kPrime, kRock.rw) / CDw, 1e3,
                                       {{"k'", kPrime}, {"kh", kPrime * kRock.h}, {"C", C}, {"CD", CDw},
                                        {"S", 0.5 * std::log(1e3 / CDw)}},
                                       {"--lw", Num(Lw)}));
    }
    // The radial stage of double porosity with storage and skin: the early half of the range
    // reads the fissures' curve CDe2S/omega, the late half the whole system's CDe2S; omega is
    // their ratio, S from the late one. CDe2S 10^3.15 and omega 0.1 put them 0.3 of a half decade
    // above the curves 10^4 and 10^3.
    {
        DoublePorosity dp;
        dp.C = 0.01;
        dp.CDe2S = std::pow(10.0, 3.15);
        dp.omega = 0.1;
        dp.lambda = 3e-6;
        const double CD = kRock.CD(dp.C);
        cases.push_back({"double porosity, radial stage", 6, 0, {1}, [dp] { return dp.Data(); },
                         MatchPoint(kRock.PressureMatch(), dp.TimeMatch()), {1e4},
                         {{"k", kRock.k}, {"kh", kKh}, {"C", dp.C}, {"CD", CD}, {"S", 0.5 * std::log(1e3 / CD)}, {"omega", 0.1}}});
    }
    // A sealing fault 200 ft away: the derivative doubles; the stage adds k and kh.
    {
        const double L = 200.0, ld = L / kRock.rw;
        const auto pd = [ld](double x) { return Pd(tcgen::SealingFault(x, ld)); };
        const std::vector<Result> r{{"k", kRock.k}, {"kh", kKh}, {"L1", L}};
        for (auto [model, method, stage] :
             {std::tuple{1, 0, 1}, std::tuple{2, 0, 1}, std::tuple{3, 0, 1}, std::tuple{4, 0, 2}, std::tuple{4, 1, 2},
              std::tuple{6, 0, 2}, std::tuple{6, 1, 2}, std::tuple{7, 0, 2}, std::tuple{8, 0, 2}, std::tuple{10, 0, 2},
              std::tuple{11, 0, 2}, std::tuple{1001, 0, 2}, std::tuple{1001, 1, 2}, std::tuple{1002, 0, 2},
              std::tuple{1002, 1, 2}})
            cases.push_back(Single("sealing fault of model " + std::to_string(model) + " method " + std::to_string(method),
                                   model, method, stage, pd, 1e-2, 1e3, kPressureMatch, TdPerHour(kRock.k, L), 1.0, r));
    }
    // Infinite-conductivity and uniform-flux fractures of half-length 100 ft: without storage
    // (the curve CDf = 0), with CDf on the curve 0.1, and with CDf 10^-1.85, 0.3 of a half decade
    // above the curve 0.01.
    {
        const double xf = 100.0, tdxf = TdPerHour(kRock.k, xf);
        for (const bool infinite : {true, false}) {
            const double xd = infinite ? tcgen::kInfiniteConductivityXD : 0.0;
            const double e = infinite ? 2.0 : 2.718;  // xf/rw' of the results
            for (const double cdf : {0.0, 0.1, std::pow(10.0, -1.85)}) {
                const double read = cdf == 0.0 ? 0.0 : cdf == 0.1 ? 0.1 : 0.01;
                const double C = read * kRock.phi * kRock.ct * kRock.h * xf * xf / 0.8936;
                const auto pd = [xd, cdf](double x) {
                    return cdf == 0.0 ? tcgen::UniformFluxFracture(x, xd).pd
                                      : tcgen::FractureWithStorage(x, xd, cdf, Inversion::DeHoog).pd;
                };
                const double exact = read == 0.0 ? 0.0 : 0.01;
                const std::string what = std::string(infinite ? "infinite-conductivity" : "uniform-flux") + " fracture, " +
                                         (cdf == 0.0 ? "no storage" : cdf == 0.1 ? "CDf on a curve" : "CDf between curves");
                cases.push_back(Single(what, infinite ? 2 : 3, 0, 0, pd, 1e-4, 1e4, kPressureMatch, tdxf, read,
                                       {{"k", kRock.k}, {"kh", kKh}, {"xf", xf}, {"Sp", std::log(kRock.rw / (xf / e))},
                                        {"CDf", read, exact}, {"C", C, exact}}));
                // Matched 0.3 % high in time: the same curve, no storage.
                if (cdf == 0.0 && !infinite) {
                    const double xfHigh = xf / std::sqrt(1.003);
                    cases.push_back(Single(what + ", time matched 0.3 % high", 3, 0, 0, pd, 1e-4, 1e4, kPressureMatch,
                                           1.003 * tdxf, 0.0,
                                           {{"k", kRock.k}, {"kh", kKh}, {"xf", xfHigh}, {"Sp", std::log(kRock.rw / (xfHigh / e))},
                                            {"CDf", 0.0, 0.0}, {"C", 0.0, 0.0}}));
                }
            }
        }
    }
    // Finite-conductivity fracture of FCD 2.5 (nearest curve 2), half-length 100 ft. The
    // pseudo-radial skin of the results comes from the effective-radius correlation: within 0.02
    // of the fracture's own steady-state constant at FCD 2 (0.064 at worst, FCD 0.1 to 0.4).
    {
        const double xf = 100.0, fcd = 2.5, read = 2.0;
        const auto pd = [fcd](double x) { return Pd(tcgen::FiniteConductivity(x, fcd, Inversion::Stehfest)); };
        cases.push_back(Single("finite-conductivity fracture", 4, 0, 0, pd, 1e-4, 1e4, kPressureMatch, TdPerHour(kRock.k, xf),
                               read,
                               {{"k", kRock.k}, {"kh", kKh}, {"xf", xf}, {"FCD", read}, {"kfw", read * kRock.k * xf},
                                {"Sp", std::log(kRock.rw / xf) + SteadyStateConstant(read), 0.0, 0.02}}));
    }
    // Storage and fracture-face skin after the finite-conductivity stage: a fracture of FCD 2
    // with storage CDf 1e-3 and a face skin whose group c = Sfs FCD^(1/3)/CDf^(2/3) is 10^0.65
    // (nearest curve 10^0.5), drawn down while the groups of the family hold: FCD^2 tDxf below
    // 0.01. The fracture stage reads k, xf and FCD from the bilinear flow, the storage stage C,
    // CDf, the conductivity term W (0.27 % above kf w) and the face skin of the curve.
    {
        const double xf = 100.0, fcd = 2.0, cdf = 1e-3, c = std::pow(10.0, 0.65), read = std::pow(10.0, 0.5);
        const double sfs = c * std::pow(cdf, 2.0 / 3.0) / std::cbrt(fcd);
        const double tdxf = TdPerHour(kRock.k, xf);
        const double C = cdf * kRock.phi * kRock.ct * kRock.h * xf * xf / 0.8936;
        const double gx = std::pow(fcd, 2.0 / 3.0) / std::pow(cdf, 4.0 / 3.0), gp = std::pow(fcd, 2.0 / 3.0) / std::cbrt(cdf);
        const auto data = [=] {
            return Drawdown(kRock, LogTimes(std::log10(1e-5 / tdxf), std::log10(2.5e-3 / tdxf), 20), [=](double t) {
                return tcgen::FiniteConductivityStorageSkin(tdxf * t, fcd, cdf, sfs, Inversion::Stehfest).pd / kPressureMatch;
            });
        };
        std::vector<std::string> args = MatchPoint(kPressureMatch, tdxf);
        args.insert(args.end(), {"--next-stage", "pressure-match=" + Num(gp * kPressureMatch) + " time-match=" + Num(gx * tdxf)});
        cases.push_back({"finite-conductivity fracture, then storage and face skin", 4, 0, {0, 1}, data, args, {fcd, read},
                         {{"k", kRock.k}, {"kh", kKh}, {"xf", xf}, {"FCD", fcd}, {"kfw", fcd * kRock.k * xf},
                          {"Sp", std::log(kRock.rw / xf) + SteadyStateConstant(fcd), 0.0, 0.02}, {"C", C}, {"CDf", cdf},
                          {"W", 1.0027 * fcd * kRock.k * xf}, {"Sf", read * std::pow(cdf, 2.0 / 3.0) / std::cbrt(fcd)}}});
    }
    // The same fracture in the bilinear-flow groups, FCD 10^1.65 (nearest curve 10^1.5): x =
    // FCD^2 tDxf and Pd = FCD pD, so the curve read takes k and xf with it, k by FCD/cv and xf by
    // sqrt(cv/FCD).
    {
        const double xf = 100.0, fcd = std::pow(10.0, 1.65), read = std::pow(10.0, 1.5);
        const auto pd = [fcd](double x) { return fcd * Pd(tcgen::FiniteConductivity(x / (fcd * fcd), fcd, Inversion::Stehfest)); };
        const double k = kRock.k * fcd / read, xfRead = xf * std::sqrt(read / fcd);
        cases.push_back(Single("finite-conductivity fracture, bilinear groups", 4, 1, 0, pd, 1e-2, 1e7, fcd * kPressureMatch,
                               fcd * fcd * TdPerHour(kRock.k, xf), read,
                               {{"k", k}, {"kh", k * kRock.h}, {"xf", xfRead}, {"FCD", read}, {"kfw", read * k * xfRead},
                                {"Sp", std::log(kRock.rw / xfRead) + SteadyStateConstant(read), 0.0, 0.02}}));
    }
    // Double porosity with storage, the transition curve lambda e^-2S = 10^-5.15 (nearest curve
    // 10^-5) of a well without skin: the stage takes the skin of the layer, 0 in korva-match.
    {
        const double C = 0.01, CD = StorageCD(C), lambda = std::pow(10.0, -5.15);
        const auto pd = [lambda](double x) { return Pd(tcgen::DoublePorosityTransition(x, lambda)); };
        cases.push_back(Single("double-porosity transition", 6, 0, 0, pd, 1e-2, 1e4, kPressureMatch, tdw / CD, 1e-5,
                               {{"k", kRock.k}, {"kh", kKh}, {"C", C}, {"CD", CD}, {"lambda", 1e-5}}));
    }
    // A damaged double-porosity well, S = 3, matched from the transition, then Next to the radial
    // stage at the same point. The transition curve lambda e^-2S = 10^-8.15 is read as 10^-8, chosen
    // where the data cross it (the stage's search window, the early half of the data, holds the
    // fissures' flow); the radial stage finds the fissures' curve CDe2S/omega = 10^6.15 and the
    // whole system's CDe2S = 10^5.15 as 10^6 and 10^5. lambda = cv e^2S takes the skin of the
    // radial stage, matched after it; the half decades read high on the transition and low on
    // CDe2S cancel in lambda.
    {
        DoublePorosity dp;
        dp.CDe2S = std::pow(10.0, 5.15);
        const double S = 3.0, CD = dp.CDe2S / std::exp(2.0 * S);
        dp.C = CD * kRock.phi * kRock.ct * kRock.h * kRock.rw * kRock.rw / 0.8936;
        dp.omega = 0.1;
        dp.lambda = std::pow(10.0, -8.15) * std::exp(2.0 * S);
        std::vector<std::string> args = MatchPoint(kRock.PressureMatch(), dp.TimeMatch());
        args.insert(args.end(), {"--curve", "1e-8", "--next-stage", ""});
        cases.push_back({"damaged double porosity, transition then radial stage", 6, 0, {0, 1}, [dp] { return dp.Data(); },
                         args, {1e-8, 1e6},
                         {{"k", kRock.k}, {"kh", kKh}, {"C", dp.C}, {"CD", CD}, {"S", 0.5 * std::log(1e5 / CD)},
                          {"omega", 0.1}, {"lambda", dp.lambda}}});
    }
    // Double porosity without storage, omega 0.0125 (nearest curve 0.01), lambda 1e-6: x =
    // lambda tD/4. Transient interporosity flow is computed for spheres; the results take the
    // layer's block type, slabs in korva-match, whose lambda is 1.8 times the spheres'.
    {
        const double omega = 0.0125, lambda = 1e-6;
        const auto pss = [omega, lambda](double x) { return Pd(tcgen::DoublePorosityPss(4.0 * x, omega, lambda)); };
        const auto trn = [omega, lambda](double x) {
            return Pd(tcgen::DoublePorosityTransient(4.0 * x, omega, lambda, Inversion::DeHoog));
        };
        cases.push_back(Single("double porosity, pseudo-steady", 6, 1, 0, pss, 1e-5, 1e3, kPressureMatch, lambda * tdw / 4.0,
                               0.01, {{"k", kRock.k}, {"kh", kKh}, {"lambda", lambda}, {"omega", 0.01}}));
        cases.push_back(Single("double porosity, transient", 7, 0, 0, trn, 1e-5, 1e3, kPressureMatch, lambda * tdw / 4.0, 0.01,
                               {{"k", kRock.k}, {"kh", kKh}, {"lambda", 1.8 * lambda}, {"omega", 0.01}}));
    }
    // Double permeability, kappa 0.915 (nearest curve 0.9) at omega 0.05 and lambda 1e-6.
    {
        const double kappa = 0.915, omega = 0.05, lambda = 1e-6;
        const auto pd = [=](double x) { return Pd(tcgen::DoublePermeability(x, kappa, omega, lambda, Inversion::DeHoog)); };
        cases.push_back(Single("double permeability", 8, 0, 0, pd, 1e-5, 1e3, kPressureMatch, lambda * tdw / 4.0, 0.9,
                               {{"k", kRock.k}, {"kh", kKh}, {"lambda", lambda}, {"kappa", 0.9}}));
    }
    // Radial composite, inner radius 100 ft, mobility ratio 2.5 (nearest curve 2), F = 1.
    {
        const double rf = 100.0, m = 2.5;
        const auto pd = [=](double x) { return Pd(tcgen::RadialComposite(x, m, 1.0, rf / kRock.rw, Inversion::DeHoog)); };
        cases.push_back(Single("radial composite", 9, 0, 0, pd, 1e-3, 1e6, kPressureMatch, TdPerHour(kRock.k, rf), 2.0,
                               {{"k", kRock.k}, {"kh", kKh}, {"Ri", rf}, {"M", 2.0}}));
    }
    // Partial penetration and gas cap, penetration ratio 0.33 (nearest curve 0.3), kv = 5 md:
    // x = 0.000263679 kv t/(phi mu ct h^2).
    {
        const double b = 0.33, kv = 5.0, rwd = kRock.rw / kRock.h * std::sqrt(kv / kRock.k);
        for (const bool gasCap : {false, true}) {
            const auto pd = [=](double x) { return Pd(tcgen::LimitedEntry(x, b, gasCap, rwd)); };
            cases.push_back(Single(gasCap ? "gas cap" : "partial penetration", gasCap ? 11 : 10, 0, 0, pd, 1e-5,
                                   gasCap ? 10.0 : 100.0, kPressureMatch, TdPerHour(kv, kRock.h), 0.3,
                                   {{"k", kRock.k}, {"kh", kKh}, {"kv", kv}, {"hp", 0.3 * kRock.h}}));
        }
    }
    // Horizontal wells, kv = 5 md, Lw = 1000 ft: x = 0.000263679 kv t/(phi mu ct h^2), Pd =
    // sqrt(k kv) Lw dp/(141.2 q B mu). Known length: Zwd 0.265 (nearest curve 0.25), the well
    // long enough that its ends are not felt. Unknown length: Zwd 0.3 from the list, Lwd 8
    // (nearest curve 7; under a constant-pressure top 1.6, nearest 1.5), so k comes back by
    // Lwd/cv and Lw by sqrt(cv/Lwd).
    {
        const double kv = 5.0, Lw = 1000.0, tm = TdPerHour(kv, kRock.h);
        const double pm = std::sqrt(kRock.k * kv) * Lw / (141.205 * kRock.q * kRock.B * kRock.mu);
        for (int model = 1001; model <= 1004; ++model) {
            const bool top = model >= 1003;  // constant-pressure top
            const double zwd = 0.265;
            const auto known = [=](double x) { return Pd(tcgen::HorizontalWell(x, zwd, std::numeric_limits<double>::infinity(), top, tcgen::kHorizontalReferenceRwD)); };
            cases.push_back(Single("horizontal well of known length, model " + std::to_string(model), model, 0, 0, known,
                                   1e-4, top ? 10.0 : 1e3, pm, tm, 0.25,
                                   {{"k", kRock.k}, {"kh", kKh}, {"kv", kv}, {"Zwd", 0.25}}, {"--lw", Num(Lw)}));
            // Under a constant-pressure top the ends of a long well are not felt by x = 10.
            const double lwd = top ? 1.6 : 8.0, read = top ? 1.5 : 7.0, k = kRock.k * lwd / read;
            const double LwL = lwd * kRock.h * std::sqrt(kRock.k / kv);
            const double pmL = std::sqrt(kRock.k * kv) * LwL / (141.205 * kRock.q * kRock.B * kRock.mu);
            const auto unknown = [=](double x) { return Pd(tcgen::HorizontalWell(x, 0.3, lwd, top, tcgen::kHorizontalReferenceRwD)); };
            cases.push_back(Single("horizontal well of unknown length, model " + std::to_string(model), model, 1, 0, unknown,
                                   1e-4, top ? 10.0 : 1e6, pmL, tm, read,
                                   {{"k", k}, {"kh", k * kRock.h}, {"kv", kv}, {"Lw", LwL * std::sqrt(read / lwd)}, {"Zwd", 0.3}},
                                   {"--zwd", "0.3"}));
        }
    }
    // McKinley: a build-up without skin whose (kh/mu)/F is 2650 (nearest curve 2500) on both
    // stages; the early stage gives C and the near-wellbore values, the late one (after Next,
    // with the point selected where the data would leave the early curve) the formation's and a
    // skin pressure drop of 0.
    {
        McKinleyBuildUp m;
        m.tf = 2650.0;
        const double kRead = m.PermeabilityOfCurve(2500.0);
        const double pm = m.PressureMatch();
        cases.push_back({"McKinley", 1, 1, {0, 1}, [m] { return m.Data(); },
                         {"--pressure-match", Num(pm), "--selected-point", "0.1", "--next-stage", "pressure-match=" + Num(pm)},
                         {2500.0, 2500.0},
                         {{"C", m.C()}, {"CD", 0.8936 * m.C() / (m.r.phi * m.r.ct * m.r.h * m.r.rw * m.r.rw)},
                          {"kn", kRead}, {"knh", kRead * m.r.h}, {"Tn", kRead * m.r.h / m.r.mu},
                          {"kf", kRead}, {"kfh", kRead * m.r.h}, {"Tf", kRead * m.r.h / m.r.mu},
                          {"dps", 0.0, 0.0, 1e-9}, {"S", 0.0, 0.0, 1e-9}, {"kh", kRead * m.r.h}},
                         m.r});
    }
    return cases;
}

// The stages korva-match lists but cannot give back, and why.
const std::map<std::string, std::string>& Unreachable() {
    static const std::map<std::string, std::string> m = {
        {"4/1/1", "storage and fracture-face skin after the bilinear-flow groups: the groups of this family hold while "
                  "FCD^2 tDxf is below 0.01, where the bilinear-flow groups' family begins, so no one drawdown holds "
                  "valid data for both stages"},
        {"9/0/2", "fault of the radial composite: takes the layer's storativity ratio, which korva-match does not take "
                  "(the prompt is cancelled, nothing is posted)"},
        {"10/0/1", "radial stage of partial penetration: started on its own it asks for the perforated height, which "
                   "korva-match does not take; after the partial-penetration stage it needs a partially penetrating "
                   "well with storage, which the generator has no solution for"},
        {"11/0/1", "as 10/0/1"},
    };
    return m;
}

std::string StageKey(int model, int method, int stage) {
    return std::to_string(model) + "/" + std::to_string(method) + "/" + std::to_string(stage);
}

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

// A case's name for the test list: its description in letters and digits.
std::string CaseName(const ::testing::TestParamInfo<RoundTrip>& info) {
    std::string name;
    bool bUpper = true;
    for (char ch : info.param.what) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            name += bUpper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            bUpper = false;
        } else {
            bUpper = true;
        }
    }
    return name + "_" + std::to_string(info.index);
}

class RoundTripTest : public MatchProgramTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, GivesItsResultsBack) {
    const RoundTrip& c = GetParam();
    std::vector<std::string> args{Write("round_trip.csv", c.data()), "--json", "--model", std::to_string(c.model),
                                  "--method", std::to_string(c.method)};
    if (c.stages.size() == 1) args.insert(args.end(), {"--stage", std::to_string(c.stages[0])});
    for (const std::string& a : c.rock.Args()) args.push_back(a);
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
    const nlohmann::json j = ParseJson(r.out);
    ASSERT_EQ(j["stages"].size(), c.curves.size()) << r.out;
    for (std::size_t s = 0; s < c.curves.size(); ++s) {
        EXPECT_EQ(j["stages"][s]["stage"], c.stages[s]);
        EXPECT_NEAR(j["stages"][s]["curve"]["value"].get<double>(), c.curves[s], 1e-5 * std::fabs(c.curves[s]))
            << "stage " << c.stages[s];
    }
    std::set<std::string> expected;
    for (const Result& e : c.results) {
        expected.insert(e.symbol);
        const double got = ResultValue(j, e.symbol);
        if (e.tolerance == 0.0 && e.absolute == 0.0) {
            EXPECT_EQ(got, e.value) << e.symbol;
        } else {
            EXPECT_NEAR(got, e.value, std::max(e.tolerance * std::fabs(e.value), e.absolute))
                << e.symbol << " = " << got << ", expected " << e.value;
        }
    }
    // Nothing else is posted.
    for (const auto& res : j["results"]) EXPECT_TRUE(expected.count(res["symbol"].get<std::string>())) << res.dump();
}

INSTANTIATE_TEST_SUITE_P(EveryListedStage, RoundTripTest, ::testing::ValuesIn(Cases()), CaseName);

class RoundTripPlan : public MatchProgramTest {};

// Every stage the program lists is a case above, or is listed with the reason it cannot be.
TEST_F(RoundTripPlan, EveryListedStageIsACaseOrHasItsReason) {
    std::set<std::string> covered;
    for (const RoundTrip& c : Cases())
        for (int s : c.stages) covered.insert(StageKey(c.model, c.method, s));
    const nlohmann::json models = ParseJson(Run({"--list-models", "--json"}).out);
    int stages = 0;
    for (const auto& m : models["models"])
        for (const auto& method : m["methods"])
            for (std::size_t s = 0; s < method["stages"].size(); ++s, ++stages) {
                const std::string key = StageKey(m["code"].get<int>(), method["method"].get<int>(), static_cast<int>(s));
                EXPECT_TRUE(covered.count(key) + Unreachable().count(key) == 1)
                    << "stage " << key << " (" << method["stages"][s]["name"].get<std::string>() << ")";
            }
    EXPECT_GT(stages, 50);
}

}  // namespace
}  // namespace korva::match::test
