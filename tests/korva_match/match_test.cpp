// Matches through korva-match: a synthetic storage-and-skin build-up at the match point of its
// known answer, published tests at the match points of their answers, the same test in metric units, and the moves,
// Next and Back of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "korva_match/match_fixture.h"
#include "korva_match/synthetic.h"

namespace korva::match::test {
namespace {

class MatchRunTest : public MatchProgramTest {
protected:
    RunResult RunSynthetic(std::vector<std::string> extra) {
        std::vector<std::string> args = well.MatchArgs(Write("synthetic.csv", well.Csv()));
        for (const auto& a : extra) args.push_back(a);
        return Run(args);
    }
    StorageSkinWell well;
};

TEST_F(MatchRunTest, SyntheticBuildUpAtItsKnownMatchPointGivesBackItsAnswer) {
    const RunResult r = RunSynthetic({"--png", File("match.png").string()});
    ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
    EXPECT_NEAR(ResultValue(r.out, "k") / well.k, 1.0, 0.01) << r.out;
    EXPECT_NEAR(ResultValue(r.out, "C") / well.C, 1.0, 0.01) << r.out;
    EXPECT_NEAR(ResultValue(r.out, "CD") / well.CD(), 1.0, 0.01) << r.out;
    // The closest curve is the answer's CDe2S; the skin from it within half the spacing of the
    // neighbouring curves (every half decade of CDe2S: 0.25 ln 10 apart in S).
    EXPECT_NEAR(CurveValue(ParseJson(r.out)), well.CDe2S, 1e-6 * well.CDe2S) << r.out;
    EXPECT_NEAR(ResultValue(r.out, "S"), well.S(), 0.25 * std::log(10.0) / 2.0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(File("match.png")));
}

TEST_F(MatchRunTest, ShiftsInDecadesAreTheSameMatchPoint) {
    const RunResult a = RunSynthetic({});
    const std::string data = File("synthetic.csv").string();
    std::vector<std::string> args{data, "--json", "--x-shift", Num(-std::log10(well.TimeMatch())), "--y-shift",
                                  Num(-std::log10(well.PressureMatch()))};
    for (const auto& w : well.Args()) args.push_back(w);
    const RunResult b = Run(args);
    ASSERT_EQ(a.code, kExitOk) << a.err;
    ASSERT_EQ(b.code, kExitOk) << b.err;
    for (const char* s : {"k", "C", "S"}) EXPECT_DOUBLE_EQ(ResultValue(b.out, s), ResultValue(a.out, s)) << s;
}

// A drag of the overlay one tenth of a decade to the right after the placement: the storage
// grows by 10^0.1, the permeability stays.
TEST_F(MatchRunTest, MoveAlongTimeChangesTheStorageOnly) {
    const RunResult a = RunSynthetic({});
    const RunResult b = RunSynthetic({"--move", "0.1,0"});
    ASSERT_EQ(a.code, kExitOk) << a.err;
    ASSERT_EQ(b.code, kExitOk) << b.err;
    EXPECT_NEAR(ResultValue(b.out, "k") / ResultValue(a.out, "k"), 1.0, 0.002);
    EXPECT_NEAR(ResultValue(b.out, "C") / ResultValue(a.out, "C"), std::pow(10.0, 0.1), 0.005);
}

// Next fixes the radial stage and moves to the boundary stage; Back returns to the radial stage
// with its results.
TEST_F(MatchRunTest, NextThenBackKeepsTheFirstStageResults) {
    const RunResult a = RunSynthetic({});
    const RunResult b = RunSynthetic({"--next-stage", "time-match=0.01", "--back", "1"});
    ASSERT_EQ(a.code, kExitOk) << a.err;
    ASSERT_EQ(b.code, kExitOk) << b.err << b.out;
    for (const char* s : {"k", "C", "S"}) EXPECT_NEAR(ResultValue(b.out, s), ResultValue(a.out, s), 1e-9) << s;
    EXPECT_EQ(ParseJson(b.out)["stages"].size(), 1u) << b.out;
}

// The nearest-curve answer takes any curve of the family, half decades of CDe2S included: the
// next half decade up raises the skin by a quarter of ln 10.
TEST_F(MatchRunTest, CurveChoiceTakesAnyCurveOfTheFamily) {
    const RunResult a = RunSynthetic({});
    const RunResult b = RunSynthetic({"--curve", Num(std::sqrt(10.0) * well.CDe2S)});
    ASSERT_EQ(a.code, kExitOk) << a.err;
    ASSERT_EQ(b.code, kExitOk) << b.err << b.out;
    EXPECT_NEAR(CurveValue(ParseJson(b.out)), std::sqrt(10.0) * well.CDe2S, 1e-3 * well.CDe2S);
    EXPECT_NEAR(ResultValue(b.out, "S") - ResultValue(a.out, "S"), 0.25 * std::log(10.0), 1e-4);
}

// Gringarten's test spans few decades: at the 4000 x 3000 window its storage-and-skin overlay
// would be larger than the engine draws. The search still reads every half decade of CDe2S, and
// the nearest-curve answer takes every label the family lists; the skin is that of the curve.
TEST_F(MatchRunTest, FamilyLargerThanTheWindowStillOffersEveryCurve) {
    const std::string data = (std::filesystem::path(KORVA_SOURCE_DIR) / "tests" / "korva_match" / "data" /
                              "Gringarten_1979.csv").string();
    struct Case {
        const char *pressureMatch, *timeMatch, *curve;
        double value;  // the curve matched
    } cases[] = {
        {"0.0164", "3", "3.16228", 3.16228},
        {"0.0164", "3", "0.316228", 0.316228},
        {"0.02", "3", "closest", 3.16228},
        {"0.0164", "8", "closest", 0.316228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pressureMatch) + " " + c.timeMatch + " " + c.curve);
        const RunResult r = Run({data, "--json", "--pressure-match", c.pressureMatch, "--time-match", c.timeMatch, "--curve",
                                 c.curve, "--h", "30", "--phi", "0.15", "--B", "1.25", "--mu", "1", "--ct", "1e-5", "--rw",
                                 "0.3"});
        ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
        const nlohmann::json j = ParseJson(r.out);
        EXPECT_NEAR(CurveValue(j), c.value, 1e-5 * c.value) << r.out;
        EXPECT_NEAR(ResultValue(j, "S"), 0.5 * std::log(c.value / ResultValue(j, "CD")), 1e-3) << r.out;
    }
}

// Published tests at the match point of their published answers (k, C, S of a regression on the
// same data): the match gives k and C back within 5 % and S within 0.3, reading CDe2S to the
// half decade.
TEST_F(MatchRunTest, PublishedTestsReproduceTheirAnswers) {
    struct Case {
        const char* file;
        std::vector<std::string> well;  // well, layer and fluid data
        double q, h, B, mu;            // STB/d, ft, RB/STB, cp
        double k, C, S;                // md, bbl/psi
    } cases[] = {
        {"Bourdet_1983_2.csv", {"--ini", Example("Bourdet_1983_2.ini")}, 1500, 73, 1.3, 0.5, 21.5226, 0.0770847, -3.47859},
        {"Horne_1995_2.csv",
         {"--h", "100", "--phi", "0.2", "--B", "1", "--mu", "3", "--ct", "5e-6", "--rw", "0.5"},
         5000, 100, 1.0, 3.0, 293.939, 0.00561164, 1.41355},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Pd/dp = kh/(141.2 q B mu); (tD/CD)/dt = 0.000295 kh/(mu C).
        std::vector<std::string> args{Example(c.file), "--json", "--pressure-match",
                                      Num(c.k * c.h / (141.205 * c.q * c.B * c.mu)), "--time-match",
                                      Num(0.000295 * c.k * c.h / (c.mu * c.C))};
        args.insert(args.end(), c.well.begin(), c.well.end());
        const RunResult r = Run(args);
        ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
        EXPECT_NEAR(ResultValue(r.out, "k") / c.k, 1.0, 0.05) << r.out;
        EXPECT_NEAR(ResultValue(r.out, "C") / c.C, 1.0, 0.05) << r.out;
        EXPECT_NEAR(ResultValue(r.out, "S"), c.S, 0.3) << r.out;
    }
}

// The published build-up in date-times from 2024-02-28 22:00 (t = 0). Its first row's rate flowed
// from the start of the first rate period, which the dates do not give: without --time-zero the
// run says so; with it, or with a rate history in date-times, the match is the one in hours.
TEST_F(MatchRunTest, DateTimesGiveTheAnswerOfHoursOnceTheStartIsKnown) {
    auto date = [](double hours) {
        const long long us = std::llround(hours * 3600e6) + 22LL * 3600000000LL;
        const long long day = us / 86400000000LL, rest = us % 86400000000LL;
        const int d = static_cast<int>(28 + day);
        char b[64];
        std::snprintf(b, sizeof b, "2024-%02d-%02d %02lld:%02lld:%02lld.%06lld", d > 29 ? 3 : 2, d > 29 ? d - 29 : d,
                      rest / 3600000000LL, rest / 60000000LL % 60, rest / 1000000LL % 60, rest % 1000000LL);
        return std::string(b);
    };
    std::ifstream in(Example("Bourdet_1983_2.csv"));
    std::string line, dated = "time,pressure_psi,rate_stbd\n";
    std::string datedBare = "time,pressure_psi\n", hoursBare = "time_h,pressure_psi\n";  // without the rates
    while (std::getline(in, line)) {
        double t = 0, p = 0, q = 0;
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &p, &q) != 3) continue;
        dated += date(t) + "," + Num(p) + "," + Num(q) + "\n";
        datedBare += date(t) + "," + Num(p) + "\n";
        hoursBare += Num(t) + "," + Num(p) + "\n";
    }
    const std::string data = Write("dated.csv", dated);
    const std::string rates = Write("rates.csv", "time,rate\n" + date(0.0) + ",1500\n" + date(18.04) + ",0\n");
    // Hours against date-times: the shut-in at 18:02:24 after the time zero comes back as 18.04 h
    // to the last digits only, and is the time of the row at 18.04 h, whichever of the two is in
    // date-times.
    const std::string hourRates = Write("hour_rates.csv", "time_h,rate_stbd\n0,1500\n18.04,0\n");
    const std::string hourSteps = Write("steps.ini", "[rates]\nstep1 = 0, 1500\nstep2 = 18.04, 0\n");
    const std::string zeroTime = "2024-02-28 22:00";
    const std::vector<std::string> match{"--ini", Example("Bourdet_1983_2.ini"), "--pressure-match", "0.0114",
                                         "--time-match", "12.0", "--json"};
    auto run = [&](const std::string& file, std::vector<std::string> extra) {
        std::vector<std::string> args{file};
        args.insert(args.end(), match.begin(), match.end());
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    };
    const RunResult hours = run(Example("Bourdet_1983_2.csv"), {});
    const RunResult unknown = run(data, {});
    const RunResult zero = run(data, {"--time-zero", "2024-02-28 22:00"});
    const RunResult history = run(data, {"--rates", rates});
    const RunResult hoursDatedRates = run(Write("hours_bare.csv", hoursBare), {"--rates", rates, "--time-zero", zeroTime});
    const std::string datedBareFile = Write("dated_bare.csv", datedBare);
    const RunResult datedHourRates = run(datedBareFile, {"--rates", hourRates, "--time-zero", zeroTime});
    std::vector<std::string> stepsArgs{datedBareFile, "--ini", hourSteps, "--time-zero", zeroTime};
    for (const std::string& a : BourdetWellData()) stepsArgs.push_back(a);
    stepsArgs.insert(stepsArgs.end(), match.begin() + 2, match.end());  // the match point, not the INI file
    const RunResult datedHourSteps = Run(stepsArgs);
    ASSERT_EQ(hours.code, kExitOk) << hours.err;
    EXPECT_EQ(unknown.code, kExitBadInput);
    EXPECT_NE(unknown.err.find("dated.csv:2:38: the first row's rate 1500 STB/d flowed from the start of the first "
                               "rate period, which date-times do not give: give that start with --time-zero"),
              std::string::npos)
        << unknown.err;
    EXPECT_EQ(ParseJson(unknown.out)["error"]["kind"], "input") << unknown.out;
    for (const RunResult* r : {&zero, &history, &hoursDatedRates, &datedHourRates, &datedHourSteps}) {
        ASSERT_EQ(r->code, kExitOk) << r->err;
        EXPECT_NEAR(ParseJson(r->out)["tp_hr"].get<double>(), 18.04, 1e-6);
        for (const char* s : {"k", "C", "S"}) EXPECT_NEAR(ResultValue(r->out, s), ResultValue(hours.out, s), 1e-6) << s;
    }
}

// The same test in metric units: every result is the oilfield one converted.
TEST_F(MatchRunTest, MetricInputGivesTheOilfieldResultsConverted) {
    constexpr double kPa = 6.894757293168361, m3 = 0.158987294928, m = 0.3048;
    std::ifstream in(Example("Bourdet_1983_2.csv"));
    std::string line, metric = "time_h,pressure_kpa,rate_m3d\n";
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == 't') continue;
        double t = 0, p = 0, q = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &p, &q), 3) << line;
        metric += Num(t) + "," + Num(p * kPa) + "," + Num(q * m3) + "\n";
    }
    const std::string data = Write("metric.csv", metric);
    const std::string ini = Write("metric.ini", "[well]\nrw = " + Num(0.401 * m) + "\n[layer]\nh = " + Num(73 * m) +
                                                    "\nphi = 0.25\n[fluid]\nB = 1.3\nmu = 0.5\nct = " + Num(1e-5 / kPa) + "\n");
    const RunResult a = Run({Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini"), "--pressure-match",
                             "0.0114", "--time-match", "12.0", "--json"});
    const RunResult b = Run({data, "--units", "metric", "--ini", ini, "--pressure-match", Num(0.0114 / kPa),
                             "--time-match", "12.0", "--json"});
    ASSERT_EQ(a.code, kExitOk) << a.err;
    ASSERT_EQ(b.code, kExitOk) << b.err << b.out;
    const nlohmann::json metricJson = ParseJson(b.out);
    for (const auto& l : metricJson["results"]) {
        if (l["symbol"] == "C") {
            EXPECT_EQ(l["unit"], "m3/kPa") << b.out;
        }
    }
    EXPECT_NEAR(ResultValue(b.out, "k") / ResultValue(a.out, "k"), 1.0, 0.005);
    EXPECT_NEAR(ResultValue(b.out, "C") / (ResultValue(a.out, "C") * m3 / kPa), 1.0, 0.005);
    EXPECT_NEAR(ResultValue(b.out, "S"), ResultValue(a.out, "S"), 0.01);
    EXPECT_EQ(CurveValue(ParseJson(b.out)), CurveValue(ParseJson(a.out)));
}

}  // namespace
}  // namespace korva::match::test
