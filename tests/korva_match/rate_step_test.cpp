// The second period of a two-rate history matched at the match point of the rate change that
// starts it: a rate raised or cut, a build-up and a fall-off, on each time function. The well has
// storage and skin in an infinite homogeneous reservoir; its pressures are the superposed
// responses of both rates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"

namespace korva::match::test {
namespace {

struct TwoRateWell : Rock {
    double C = 0.008;   // bbl/psi
    double S = 2.0;
    double t1 = 200.0;  // h at the first rate
    double q1 = 300.0, q2 = 500.0;  // STB/d, negative for injection

    TwoRateWell() { k = 40.0; }
    double CDe2S() const { return CD(C) * std::exp(2.0 * S); }
    double TimeMatch() const { return TdPerHour() / CD(C); }  // (tD/CD)/t, 1/hr
    // Pd/dp of the rate change: kh/(141.2 |q2 - q1| B mu).
    double ChangeMatch() const { return k * h / (141.2 * std::fabs(q2 - q1) * B * mu); }
    // Pressure drop per STB/d of a constant rate from t = 0.
    double Unit(double t) const {
        if (t <= 0.0) return 0.0;
        return 141.2 * B * mu / (k * h) * tcgen::StorageSkin(TimeMatch() * t, CDe2S(), tcgen::Inversion::Stehfest).pd;
    }
    double Pressure(double t) const { return pi - q1 * Unit(t) - (q2 - q1) * Unit(t - t1); }

    // From rest at t = 0: the first rate sampled every quarter decade, the second period
    // log-spaced over 1e-3 .. 100 h.
    std::string Data() const {
        std::vector<double> t{0.0}, p{pi}, q{q1};
        for (double e = -1.0; e < std::log10(t1) - 1e-9; e += 0.25) t.push_back(std::pow(10.0, e));
        t.push_back(t1);
        for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) t.push_back(t1 + std::pow(10.0, e));
        for (std::size_t i = 1; i < t.size(); ++i) {
            p.push_back(Pressure(t[i]));
            q.push_back(t[i] <= t1 ? q1 : q2);
        }
        return Csv(t, p, q);
    }
};

class RateStepTest : public MatchProgramTest {};

TEST_F(RateStepTest, SecondPeriodMatchedOnItsRateChangeGivesTheWellBack) {
    struct Case {
        const char* what;
        double q1, q2;
        const char* kind;
        const char* rateLine;  // how the text names the reference rate of the match
    };
    const Case cases[] = {
        {"rate raised", 300.0, 500.0, "drawdown", "reference rate change dq = 200 STB/d"},
        {"rate cut", 500.0, 300.0, "drawdown", "reference rate change dq = 200 STB/d"},
        {"build-up", 300.0, 0.0, "build-up", "reference rate q = 300 STB/d"},
        {"fall-off", -300.0, 0.0, "fall-off", "reference rate q = 300 STB/d"},
    };
    for (const Case& c : cases) {
        TwoRateWell w;
        w.q1 = c.q1;
        w.q2 = c.q2;
        const std::string data = Write("two_rates.csv", w.Data());
        for (const char* time : {"elapsed", "agarwal", "superposition"}) {
            SCOPED_TRACE(std::string(c.what) + " on " + time);
            std::vector<std::string> args{data, "--period", "2", "--time-function", time, "--pressure-match",
                                          Num(w.ChangeMatch()), "--time-match", Num(w.TimeMatch())};
            for (const auto& a : w.Args()) args.push_back(a);
            const RunResult text = Run(args);
            ASSERT_EQ(text.code, kExitOk) << text.err << text.out;
            EXPECT_NE(text.out.find(c.rateLine), std::string::npos) << text.out;
            args.push_back("--json");
            const RunResult r = Run(args);
            ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
            const nlohmann::json j = ParseJson(r.out);
            EXPECT_EQ(j["test_kind"], c.kind);
            EXPECT_NEAR(j["tp_hr"].get<double>(), w.t1, 1e-9 * w.t1);
            EXPECT_NEAR(j["rate"]["value"].get<double>(), std::fabs(c.q2 - c.q1), 1e-9) << r.out;
            EXPECT_EQ(j["rate"].contains("quantity"), c.q2 != 0.0) << r.out;
            EXPECT_NEAR(ResultValue(j, "k") / w.k, 1.0, 0.01) << r.out;
            EXPECT_NEAR(ResultValue(j, "C") / w.C, 1.0, 0.01) << r.out;
            // The closest curve within half the spacing of the family's curves (every half
            // decade of CDe2S: 0.25 ln 10 apart in S).
            EXPECT_NEAR(ResultValue(j, "S"), w.S, 0.25 * std::log(10.0) / 2.0) << r.out;
        }
    }
}

}  // namespace
}  // namespace korva::match::test
