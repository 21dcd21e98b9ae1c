// Synthetic round trips through korva-match: for every model, method and stage the program lists,
// a drawdown computed from the model's published solution (the type-curve generator's code), with
// the curve parameter between two curves of the family, matched at the exact match point of its
// parameters, gives every result back: within 1 % (the overlay stands on whole pixels) for what
// the match point gives, and as at the nearest curve for what the curve gives (half the curve
// spacing at most). Stages whose results need what korva-match cannot give are listed with why.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "korva_match/match_fixture.h"
#include "solutions.h"

namespace korva::match::test {
namespace {

using tcgen::CurvePoint;
using tcgen::Inversion;

// The well, the rock and the fluid of every case (oilfield units), drawn down from rest.
constexpr double kK = 50.0, kH = 30.0, kPhi = 0.2, kMu = 1.0, kCt = 1e-5, kRw = 0.3, kB = 1.2, kQ = 400.0;
constexpr double kPi = 5000.0;
// tD per hour on a length L (ft) for a permeability k (md), and the pressure match Pd/dp of pD.
double TdPerHour(double k, double L) { return 0.000263679 * k / (kPhi * kMu * kCt * L * L); }
constexpr double kPressureMatch = kK * kH / (141.205 * kQ * kB * kMu);
// Dimensionless wellbore storage of C (bbl/psi) on rw, and on a fracture half-length.
double StorageCD(double C, double L = kRw) { return 0.8936 * C / (kPhi * kCt * kH * L * L); }

struct Result {
    std::string symbol;
    double value;
    double tolerance = 0.01;  // relative; 0 (with no absolute one) for a value that must be exact
    double absolute = 0.0;    // or absolute, whichever is larger
};

struct RoundTrip {
    std::string what;
    int model, method, stage;
    std::function<double(double)> pd;  // the data's Pd at the family's x
    double x0, x1;                     // x range of the data
    double pressureMatch, timeMatch;   // Pd/dp (1/psi), x/dt (1/hr)
    double curve;                      // the curve the match reads: the nearest to the data's parameter
    std::vector<Result> results;       // every result the stage posts
};

double Pd(const CurvePoint& p) { return p.pd; }

// Double porosity (pseudo-steady interporosity flow) with storage and skin at x = tD/CD, the skin
// in an effective radius: the storage-and-skin solution with the fissures' transfer function f
// in the reservoir term (Bourdet and Gringarten, SPE 9293, 1980), inverted by de Hoog.
double DoublePorosityStorageSkin(double x, double cde2s, double cd, double omega, double lambda) {
    const double e2s = cde2s / cd;
    return tcgen::InvertDeHoog(
        [=](tcgen::cplx z) {
            const tcgen::cplx sa = z / cde2s;  // Laplace variable of tD on the effective radius
            const tcgen::cplx f = (omega * (1.0 - omega) * sa + lambda / e2s) / ((1.0 - omega) * sa + lambda / e2s);
            const tcgen::cplx q = std::sqrt(z * f / cde2s);
            tcgen::cplx k0, k1;
            tcgen::BesselK01Scaled(q, k0, k1);  // the common factor exp(q) cancels
            return k0 / (z * (q * k1 + z * k0));
        },
        x);
}

// ln(xf/rw') of a finite-conductivity fracture: pD less the radial line 0.5 (ln tDxf + 0.80907)
// once the flow is pseudo-radial.
double SteadyStateConstant(double fcd) {
    constexpr double td = 1e5;
    return tcgen::FiniteConductivity(td, fcd, Inversion::Stehfest).pd - 0.5 * (std::log(td) + 0.80907);
}

std::vector<RoundTrip> Cases() {
    std::vector<RoundTrip> cases;
    const double tdw = TdPerHour(kK, kRw);

    // Radial homogeneous with storage and skin: CDe2S 10^3.15 lies 0.3 of a half decade above
    // the curve 10^3; the skin comes back as at that curve.
    {
        const double C = 0.01, CD = StorageCD(C), cde2s = std::pow(10.0, 3.15);
        const auto pd = [cde2s](double x) { return Pd(tcgen::StorageSkin(x, cde2s, Inversion::DeHoog)); };
        const double S = 0.5 * std::log(1e3 / CD);
        const std::vector<Result> all{{"k", kK}, {"kh", kK * kH}, {"C", C}, {"CD", CD}, {"S", S}};
        cases.push_back({"storage and skin", 1, 0, 0, pd, 1e-2, 1e5, kPressureMatch, tdw / CD, 1e3, all});
        // The radial stage of the double-porosity and other plans: no skin for models 6 and 7, no
        // kh where the model is the radial composite.
        for (auto [model, method] : {std::pair{6, 1}, std::pair{7, 0}, std::pair{8, 0}, std::pair{9, 0}}) {
            std::vector<Result> r{{"k", kK}, {"C", C}, {"CD", CD}};
            if (model != 9) r.push_back({"kh", kK * kH});
            if (model != 6 && model != 7) r.push_back({"S", S});
            cases.push_back({"radial stage of model " + std::to_string(model), model, method, 1, pd, 1e-2, 1e5,
                             kPressureMatch, tdw / CD, 1e3, r});
        }
    }
    // The radial stage of double porosity with storage and skin: the early half of the range
    // reads the fissures' curve (CDe2S)/omega, the late half the whole system's CDe2S; omega is
    // their ratio, S from the late one. CDe2S 10^3.15 and omega 0.1 put them 0.3 of a half decade
    // above the curves 10^4 and 10^3.
    {
        const double C = 0.01, CD = StorageCD(C), cde2s = std::pow(10.0, 3.15), omega = 0.1, lambda = 3e-6;
        const auto pd = [=](double x) { return DoublePorosityStorageSkin(x, cde2s, CD, omega, lambda); };
        cases.push_back({"double porosity, radial stage", 6, 0, 1, pd, 1e-2, 1e5, kPressureMatch, tdw / CD, 1e4,
                         {{"k", kK}, {"kh", kK * kH}, {"C", C}, {"CD", CD}, {"S", 0.5 * std::log(1e3 / CD)}, {"omega", 0.1}}});
    }
    // A sealing fault 200 ft away: the derivative doubles; the stage adds k and kh.
    {
        const double L = 200.0, ld = L / kRw;
        const auto pd = [ld](double x) { return Pd(tcgen::SealingFault(x, ld)); };
        const std::vector<Result> r{{"k", kK}, {"kh", kK * kH}, {"L1", L}};
        for (auto [model, method, stage] : {std::tuple{1, 0, 1}, std::tuple{2, 0, 1}, std::tuple{3, 0, 1},
                                            std::tuple{4, 0, 2}, std::tuple{4, 1, 2}, std::tuple{6, 0, 2},
                                            std::tuple{6, 1, 2}, std::tuple{7, 0, 2}, std::tuple{8, 0, 2},
                                            std::tuple{10, 0, 2}, std::tuple{11, 0, 2}})
            cases.push_back({"sealing fault of model " + std::to_string(model), model, method, stage, pd, 1e-2, 1e3,
                             kPressureMatch, TdPerHour(kK, L), 1.0, r});
    }
    // Infinite-conductivity and uniform-flux fractures of half-length 100 ft: without storage
    // (the curve CDf = 0), with CDf on the curve 0.1, and with CDf 10^-1.85, 0.3 of a half decade
    // above the curve 0.01.
    {
        const double xf = 100.0, tdxf = TdPerHour(kK, xf);
        for (const bool infinite : {true, false}) {
            const double xd = infinite ? tcgen::kInfiniteConductivityXD : 0.0;
            const double Sp = std::log(kRw / (xf / (infinite ? 2.0 : 2.718)));
            for (const double cdf : {0.0, 0.1, std::pow(10.0, -1.85)}) {
                const double read = cdf == 0.0 ? 0.0 : cdf == 0.1 ? 0.1 : 0.01;
                const double C = read * kPhi * kCt * kH * xf * xf / 0.8936;
                const auto pd = [xd, cdf](double x) {
                    return cdf == 0.0 ? tcgen::UniformFluxFracture(x, xd).pd
                                      : tcgen::FractureWithStorage(x, xd, cdf, Inversion::DeHoog).pd;
                };
                std::vector<Result> r{{"k", kK}, {"kh", kK * kH}, {"xf", xf}, {"Sp", Sp}, {"CDf", read, read == 0.0 ? 0.0 : 0.01},
                                      {"C", C, read == 0.0 ? 0.0 : 0.01}};
                const std::string what = std::string(infinite ? "infinite-conductivity" : "uniform-flux") +
                                         " fracture, CDf " + std::to_string(cdf);
                cases.push_back({what, infinite ? 2 : 3, 0, 0, pd, 1e-4, 1e4, kPressureMatch, tdxf, read, r});
                // Matched 0.3 % high in time: the same curve, the same storage.
                if (cdf == 0.0 && !infinite) {
                    for (Result& res : r)
                        if (res.symbol == "xf") res.value = xf / std::sqrt(1.003);
                    for (Result& res : r)
                        if (res.symbol == "Sp") res.value = std::log(kRw / (xf / std::sqrt(1.003) / 2.718));
                    cases.push_back({what + ", time matched 0.3 % high", 3, 0, 0, pd, 1e-4, 1e4, kPressureMatch,
                                     1.003 * tdxf, 0.0, r});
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
        const double Sp = std::log(kRw / xf) + SteadyStateConstant(read);
        cases.push_back({"finite-conductivity fracture", 4, 0, 0, pd, 1e-4, 1e4, kPressureMatch, TdPerHour(kK, xf), read,
                         {{"k", kK}, {"kh", kK * kH}, {"xf", xf}, {"FCD", read}, {"kfw", read * kK * xf},
                          {"Sp", Sp, 0.0, 0.02}}});
    }
    // The same fracture in the bilinear-flow groups, FCD 10^1.65 (nearest curve 10^1.5): x =
    // FCD^2 tDxf and Pd = FCD pD, so the curve read takes k and xf with it, k by FCD/cv and xf by
    // sqrt(cv/FCD).
    {
        const double xf = 100.0, fcd = std::pow(10.0, 1.65), read = std::pow(10.0, 1.5);
        const auto pd = [fcd](double x) { return fcd * Pd(tcgen::FiniteConductivity(x / (fcd * fcd), fcd, Inversion::Stehfest)); };
        const double k = kK * fcd / read, xfRead = xf * std::sqrt(read / fcd);
        const double Sp = std::log(kRw / xfRead) + SteadyStateConstant(read);
        cases.push_back({"finite-conductivity fracture, bilinear groups", 4, 1, 0, pd, 1e-2, 1e7, fcd * kPressureMatch,
                         fcd * fcd * TdPerHour(kK, xf), read,
                         {{"k", k}, {"kh", k * kH}, {"xf", xfRead}, {"FCD", read}, {"kfw", read * k * xfRead},
                          {"Sp", Sp, 0.0, 0.02}}});
    }
    // Double porosity with storage, the transition curve lambda e^-2S = 10^-5.15 (nearest curve
    // 10^-5) of a well without skin: the stage takes the skin of the layer, 0 in korva-match.
    {
        const double C = 0.01, CD = StorageCD(C), lambda = std::pow(10.0, -5.15);
        const auto pd = [lambda](double x) { return Pd(tcgen::DoublePorosityTransition(x, lambda)); };
        cases.push_back({"double-porosity transition", 6, 0, 0, pd, 1e-2, 1e4, kPressureMatch, tdw / CD, 1e-5,
                         {{"k", kK}, {"kh", kK * kH}, {"C", C}, {"CD", CD}, {"lambda", 1e-5}}});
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
        cases.push_back({"double porosity, pseudo-steady", 6, 1, 0, pss, 1e-5, 1e3, kPressureMatch, lambda * tdw / 4.0, 0.01,
                         {{"k", kK}, {"kh", kK * kH}, {"lambda", lambda}, {"omega", 0.01}}});
        cases.push_back({"double porosity, transient", 7, 0, 0, trn, 1e-5, 1e3, kPressureMatch, lambda * tdw / 4.0, 0.01,
                         {{"k", kK}, {"kh", kK * kH}, {"lambda", 1.8 * lambda}, {"omega", 0.01}}});
    }
    // Double permeability, kappa 0.915 (nearest curve 0.9) at omega 0.05 and lambda 1e-6.
    {
        const double kappa = 0.915, omega = 0.05, lambda = 1e-6;
        const auto pd = [=](double x) { return Pd(tcgen::DoublePermeability(x, kappa, omega, lambda, Inversion::DeHoog)); };
        cases.push_back({"double permeability", 8, 0, 0, pd, 1e-5, 1e3, kPressureMatch, lambda * tdw / 4.0, 0.9,
                         {{"k", kK}, {"kh", kK * kH}, {"lambda", lambda}, {"kappa", 0.9}}});
    }
    // Radial composite, inner radius 100 ft, mobility ratio 2.5 (nearest curve 2), F = 1.
    {
        const double rf = 100.0, m = 2.5;
        const auto pd = [=](double x) { return Pd(tcgen::RadialComposite(x, m, 1.0, rf / kRw, Inversion::DeHoog)); };
        cases.push_back({"radial composite", 9, 0, 0, pd, 1e-3, 1e6, kPressureMatch, TdPerHour(kK, rf), 2.0,
                         {{"k", kK}, {"kh", kK * kH}, {"Ri", rf}, {"M", 2.0}}});
    }
    // Partial penetration and gas cap, penetration ratio 0.33 (nearest curve 0.3), kv = 5 md:
    // x = 0.000263679 kv t/(phi mu ct h^2).
    {
        const double b = 0.33, kv = 5.0, rwd = kRw / kH * std::sqrt(kv / kK);
        for (const bool gasCap : {false, true}) {
            const auto pd = [=](double x) { return Pd(tcgen::LimitedEntry(x, b, gasCap, rwd)); };
            cases.push_back({gasCap ? "gas cap" : "partial penetration", gasCap ? 11 : 10, 0, 0, pd, 1e-5,
                             gasCap ? 10.0 : 100.0, kPressureMatch, TdPerHour(kv, kH), 0.3,
                             {{"k", kK}, {"kh", kK * kH}, {"kv", kv}, {"hp", 0.3 * kH}}});
        }
    }
    return cases;
}

// The stages korva-match lists but cannot give back, and why.
const std::map<std::string, std::string>& Unreachable() {
    static const std::map<std::string, std::string> m = [] {
        std::map<std::string, std::string> u{
            {"4/0/1", "storage and fracture-face skin: takes xf and k from the fracture stage before it, else the "
                      "layer's, which korva-match does not take (prompt cancelled, nothing posted)"},
            {"4/1/1", "as 4/0/1"},
            {"9/0/2", "fault of the radial composite: takes the layer's mobility and storativity ratios (prompt "
                      "cancelled, nothing posted)"},
            {"10/0/1", "radial stage of partial penetration started on its own: asks for the perforated height"},
            {"11/0/1", "as 10/0/1"},
        };
        for (int model = 1001; model <= 1004; ++model) {
            const std::string m0 = std::to_string(model);
            u[m0 + "/1/0"] = "unknown length: the Zwd choice (CFrmTypeCurve6) is cancelled, the match does not start";
            u[m0 + "/0/0"] = "known length: asks for the well length, which korva-match does not take";
            for (int method : {0, 1})
                for (int stage : {1, 2}) u[m0 + "/" + std::to_string(method) + "/" + std::to_string(stage)] =
                    "vertical-well family of a horizontal well: asks for the well length";
        }
        return u;
    }();
    return m;
}

std::string StageKey(int model, int method, int stage) {
    return std::to_string(model) + "/" + std::to_string(method) + "/" + std::to_string(stage);
}

class RoundTripTest : public MatchProgramTest {
protected:
    // A drawdown from rest at kQ: the row at t = 0 holds the initial pressure; 20 rows a decade
    // over the data's x range.
    std::string Drawdown(const RoundTrip& c) {
        std::string csv = "time_h,pressure_psi,rate_stbd\n" + Num(0.0) + "," + Num(kPi) + "," + Num(kQ) + "\n";
        const int rows = static_cast<int>(std::lround(20.0 * std::log10(c.x1 / c.x0)));
        for (int i = 0; i <= rows; ++i) {
            const double x = c.x0 * std::pow(c.x1 / c.x0, static_cast<double>(i) / rows);
            csv += Num(x / c.timeMatch) + "," + Num(kPi - c.pd(x) / c.pressureMatch) + "," + Num(kQ) + "\n";
        }
        return Write("round_trip.csv", csv);
    }
};

TEST_F(RoundTripTest, EveryListedStageGivesItsResultsBack) {
    const std::vector<RoundTrip> cases = Cases();
    std::set<std::string> covered;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        covered.insert(StageKey(c.model, c.method, c.stage));
        std::vector<std::string> args{Drawdown(c), "--json", "--model", std::to_string(c.model), "--method",
                                      std::to_string(c.method), "--stage", std::to_string(c.stage),
                                      "--pressure-match", Num(c.pressureMatch), "--time-match", Num(c.timeMatch),
                                      "--h", Num(kH), "--phi", Num(kPhi), "--B", Num(kB), "--mu", Num(kMu),
                                      "--ct", Num(kCt), "--rw", Num(kRw)};
        const RunResult r = Run(args);
        ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
        const nlohmann::json j = ParseJson(r.out);
        EXPECT_NEAR(CurveValue(j), c.curve, 1e-5 * std::max(1.0, std::fabs(c.curve))) << r.out;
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
    // Every stage the program lists is a case above, or is listed with the reason it cannot be.
    const nlohmann::json models = ParseJson(Run({"--list-models", "--json"}).out);
    for (const auto& m : models["models"])
        for (const auto& method : m["methods"])
            for (std::size_t s = 0; s < method["stages"].size(); ++s) {
                const std::string key = StageKey(m["code"].get<int>(), method["method"].get<int>(), static_cast<int>(s));
                EXPECT_TRUE(covered.count(key) + Unreachable().count(key) == 1)
                    << "stage " << key << " (" << method["stages"][s]["name"].get<std::string>() << ")";
            }
}

}  // namespace
}  // namespace korva::match::test
