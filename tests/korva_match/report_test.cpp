// What korva-match reports: the JSON of every kind of run, the match point on superposition time,
// a drawdown from rest with its initial pressure, and the run without a match point.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"
#include "korva_match/synthetic.h"

namespace korva::match::test {
namespace {

class ReportTest : public MatchProgramTest {
protected:
    std::vector<std::string> Args(const std::string& data, std::vector<std::string> extra) const {
        std::vector<std::string> a{data,    "--h",  Num(w.h),   "--phi", Num(w.phi), "--B", Num(w.B),
                                   "--mu",  Num(w.mu), "--ct", Num(w.ct), "--rw",  Num(w.rw)};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::vector<std::string> MatchPoint() const {
        return {"--pressure-match", Num(w.PressureMatch()), "--time-match", Num(w.TimeMatch())};
    }
    // The results by hand from the match point (oilfield units): kh = 141.205 q B mu (Pd/dp),
    // C = 0.000295 kh/(mu (x/dt)).
    double HandK() const { return 141.205 * w.q * w.B * w.mu * w.PressureMatch() / w.h; }
    double HandC() const { return 0.000295 * HandK() * w.h / (w.mu * w.TimeMatch()); }
    StorageSkinWell w;
};

// Every kind of run prints one JSON document with the program and its version.
TEST_F(ReportTest, JsonIsValidForEveryKindOfRun) {
    const std::string buildUp = Write("bu.csv", w.Csv());
    const std::string drawdown = Write("dd.csv", w.DrawdownCsv());
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* key;  // a key the document must hold
    };
    std::vector<std::string> matched = Args(buildUp, MatchPoint());
    matched.push_back("--json");
    std::vector<std::string> chosen = matched;
    chosen.insert(chosen.end(), {"--curve", "1e4"});
    std::vector<std::string> latin1 = matched;  // a well name as a Windows INI file may give it
    latin1.insert(latin1.end(), {"--well-name", "Caf\xE9 1"});
    const std::vector<Case> cases = {
        {"matched", matched, kExitOk, "results"},
        {"curve chosen", chosen, kExitOk, "results"},
        {"well name not in UTF-8", latin1, kExitOk, "results"},
        {"no match point", Args(buildUp, {"--json"}), kExitOk, "hints"},
        {"refused by the engine", Args(drawdown, {"--json"}), kExitRefused, "error"},
        {"bad input", Args(File("missing.csv").string(), {"--json"}), kExitBadInput, "error"},
        {"model list", {"--list-models", "--json"}, kExitOk, "models"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.what << r.err;
        const nlohmann::json j = ParseJson(r.out);
        ASSERT_TRUE(j.is_object()) << c.what;
        EXPECT_EQ(j["program"], "korva-match") << c.what;
        EXPECT_FALSE(j["version"].get<std::string>().empty()) << c.what;
        EXPECT_TRUE(j.contains(c.key)) << c.what << r.out;
    }
    // The match point given and the curve chosen are carried.
    const nlohmann::json j = ParseJson(Run(chosen).out);
    EXPECT_DOUBLE_EQ(j["match_given"]["pressure_match"]["value"].get<double>(), std::stod(Num(w.PressureMatch())));
    EXPECT_EQ(j["match_given"]["pressure_match"]["unit"], "1/psi");
    EXPECT_DOUBLE_EQ(j["match_given"]["time_match"]["value"].get<double>(), std::stod(Num(w.TimeMatch())));
    EXPECT_EQ(j["stages"][0]["curve"]["chosen"], true);
    EXPECT_DOUBLE_EQ(j["stages"][0]["curve"]["value"].get<double>(), 1e4);
    // The stage the run stands at keeps the names of the one-stage output.
    EXPECT_EQ(j["stage"], 0);
    EXPECT_DOUBLE_EQ(j["curve_value"].get<double>(), 1e4);
    EXPECT_EQ(j["closest_curve"], j["stages"][0]["curve"]["label"]);
}

// The pressure match means Pd/dp on every time function: on superposition time the plot holds dp
// per unit rate, and the program converts the match point for it.
TEST_F(ReportTest, SuperpositionMatchPointGivesTheHandCalculation) {
    const std::string data = Write("bu.csv", w.Csv());
    const std::string csv = File("loglog.csv").string();
    std::vector<std::string> extra = MatchPoint();
    extra.insert(extra.end(), {"--time-function", "superposition", "--json", "--loglog-csv", csv});
    const RunResult r = Run(Args(data, extra));
    ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
    const nlohmann::json j = ParseJson(r.out);
    EXPECT_NEAR(ResultValue(j, "k") / HandK(), 1.0, 0.005) << r.out;
    EXPECT_NEAR(ResultValue(j, "C") / HandC(), 1.0, 0.005) << r.out;
    EXPECT_NEAR(j["stages"][0]["pressure_match"]["value"].get<double>() / w.PressureMatch(), 1.0, 0.005);
    EXPECT_EQ(j["plot_y"]["unit"], "psi/(STB/d)");

    // The log-log table names that unit and holds dp/q: the last row is the build-up's dp over q.
    const std::string text = Read(csv);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Superposition equivalent time (hr),pressure change per unit rate (psi/(STB/d)),derivative (psi/(STB/d))");
    const auto rows = CsvNumbers(text);
    ASSERT_FALSE(rows.empty());
    double eLast = -3.0;  // the last shut-in row of the synthetic file
    for (double e = -3.0; e <= std::log10(50.0) + 1e-9; e += 0.05) eLast = e;
    const double dtLast = std::pow(10.0, eLast), pwf = w.pi - w.dp(w.tp);
    const double dpLast = (pwf + w.dp(dtLast) - (w.dp(w.tp + dtLast) - w.dp(w.tp))) - pwf;
    EXPECT_NEAR(rows.back()[1] / (dpLast / w.q), 1.0, 1e-6);
}

// A drawdown from rest whose data start after t = 0: refused with a message that names the
// option, then matched with the initial pressure from the option or the INI file.
TEST_F(ReportTest, DrawdownFromRestTakesTheInitialPressure) {
    const std::string data = Write("dd.csv", w.DrawdownCsv());
    const RunResult refused = Run(Args(data, MatchPoint()));
    EXPECT_EQ(refused.code, kExitRefused);
    EXPECT_NE(refused.err.find("--initial-pressure"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("pi in [layer]"), std::string::npos) << refused.err;

    std::vector<std::string> option = MatchPoint();
    option.insert(option.end(), {"--initial-pressure", Num(w.pi)});
    const std::string ini = Write("dd.ini", "[layer]\npi = " + Num(w.pi) + "\n");
    std::vector<std::string> fromIni = MatchPoint();
    fromIni.insert(fromIni.end(), {"--ini", ini});
    for (const auto& extra : {option, fromIni}) {
        std::vector<std::string> json = extra;
        json.push_back("--json");
        const RunResult r = Run(Args(data, json));
        ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
        const nlohmann::json j = ParseJson(r.out);
        EXPECT_EQ(j["test_kind"], "drawdown");
        EXPECT_EQ(j["from_rest"], true);
        EXPECT_NEAR(ResultValue(j, "k") / HandK(), 1.0, 0.005) << r.out;
        EXPECT_NEAR(ResultValue(j, "C") / HandC(), 1.0, 0.005) << r.out;
        EXPECT_NEAR(CurveValue(j), w.CDe2S, 1e-6 * w.CDe2S) << r.out;
        // Equivalent time asked for (the default), the engine's axis of a drawdown is elapsed time.
        EXPECT_EQ(j["time_function"], "Elapsed time");
        EXPECT_EQ(j["plot_x"]["quantity"], "Elapsed time");
    }
    const RunResult text = Run(Args(data, option));
    EXPECT_NE(text.out.find("Drawdown from rest at q = 400 STB/d"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("tp = 0"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" points on Elapsed time, "), std::string::npos) << text.out;
    // A build-up keeps the equivalent time it asks for.
    std::vector<std::string> buildUp = MatchPoint();
    buildUp.push_back("--json");
    const RunResult bu = Run(Args(Write("bu.csv", w.Csv()), buildUp));
    ASSERT_EQ(bu.code, kExitOk) << bu.err;
    EXPECT_EQ(ParseJson(bu.out)["time_function"], "Equivalent time");

    // Data that have a pressure at t = 0 take no second one.
    const std::string withStart = Write("dd0.csv", "t,p,q\n0," + Num(w.pi) + ",400\n1,4990,400\n2,4985,400\n");
    EXPECT_EQ(Run(Args(withStart, {"--initial-pressure", "5000"})).code, kExitBadInput);
}

// Without a match point the run says so, how to give one, and what the data show for it.
TEST_F(ReportTest, NoMatchPointSaysHowToGiveOne) {
    const RunResult r = Run(Args(Write("bu.csv", w.Csv()), {}));
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.out.find("No match was made"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--pressure-match"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Radial flow: the derivative lies flat at "), std::string::npos) << r.out;
    // The derivative of radial flow lies at 0.5/(Pd/dp); the hint reads the match point back.
    const nlohmann::json j = ParseJson(Run(Args(File("bu.csv").string(), {"--json"})).out);
    EXPECT_NEAR(j["hints"]["radial_flow"]["level"]["value"].get<double>() * w.PressureMatch(), 0.5, 0.05) << j.dump();
    EXPECT_EQ(j["hints"]["radial_flow"]["level"]["unit"], "psi");
    EXPECT_LT(j["hints"]["radial_flow"]["from_hr"].get<double>(), j["hints"]["radial_flow"]["to_hr"].get<double>());
    EXPECT_NEAR(j["hints"]["storage_and_skin_match"]["pressure_match"]["value"].get<double>() / w.PressureMatch(), 1.0, 0.1);
}

// A production-data match: the report names the production-data plot's axes with their units,
// and the log-log plot and its table keep the pressure change, in both unit systems.
TEST_F(ReportTest, ProductionDataReportNamesWhatEachPlotHolds) {
    const ClosedCircle circle;  // produced at a constant pressure drop of 1000 psi
    struct Case {
        bool bMetric;
        const char *pressure, *rate;
        double dp;
    };
    for (const Case& c : {Case{false, "psi", "STB/d", 1000.0}, Case{true, "kPa", "m3/d", 1000.0 * Rock::kKiloPascal}}) {
        SCOPED_TRACE(c.pressure);
        std::vector<std::string> args = circle.r.Args(c.bMetric);
        const std::string csv = File("pda.csv").string();
        args.insert(args.begin(), Write("circle.csv", circle.Data(c.bMetric)));
        const double pm = circle.PressureMatch() * (c.bMetric ? Rock::kKiloPascal / Rock::kCubicMetre : 1.0);
        args.insert(args.end(), {"--production-data", "radial", "--pressure-match", Num(pm), "--time-match",
                                 Num(circle.TimeMatch()), "--curve", Num(circle.reD), "--loglog-csv", csv});
        const RunResult r = Run(args);
        ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
        const std::string p = c.pressure, q = c.rate;
        EXPECT_NE(r.out.find("pressure change and derivative (" + p + ")\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Production-data plot: rate over pressure change q/dp (" + q + "/" + p +
                             ") against material-balance time Np/q (day)\n"),
                  std::string::npos)
            << r.out;
        const std::string table = Read(csv);
        EXPECT_EQ(table.substr(0, table.find('\n')),
                  "Elapsed time (hr),pressure change (" + p + "),derivative (" + p + ")");
        const auto rows = CsvNumbers(table);
        ASSERT_FALSE(rows.empty());
        EXPECT_NEAR(rows.back()[1], c.dp, 1e-6 * c.dp);

        args.push_back("--json");
        const nlohmann::json j = ParseJson(Run(args).out);
        EXPECT_EQ(j["plot_x"]["quantity"], "material-balance time Np/q");
        EXPECT_EQ(j["plot_x"]["unit"], "day");
        EXPECT_EQ(j["plot_y"]["unit"], q + "/" + p);
    }
}

// The McKinley plot holds the pressure change itself (not per unit rate) on x and the elapsed
// time in minutes on y, whatever the time function of the log-log plot: the match point gives
// the same storage on every time function and in both unit systems, and the JSON names the axes
// and the time match as they are.
TEST_F(ReportTest, McKinleyPlotIsThePressureChangeAgainstMinutes) {
    McKinleyBuildUp m;
    struct Case {
        const char* time;
        bool bMetric;
    };
    for (const Case& c : {Case{"agarwal", false}, Case{"elapsed", false}, Case{"superposition", false},
                          Case{"agarwal", true}, Case{"superposition", true}}) {
        SCOPED_TRACE(std::string(c.time) + (c.bMetric ? " metric" : " oilfield"));
        const double kpa = c.bMetric ? Rock::kKiloPascal : 1.0;
        const std::string pm = Num(m.PressureMatch() / kpa);
        std::vector<std::string> args = m.r.Args(c.bMetric);
        args.insert(args.begin(), Write("mckinley.csv", m.Data(c.bMetric)));
        args.insert(args.end(), {"--json", "--time-function", c.time, "--model", "1", "--method", "1", "--pressure-match", pm,
                                 "--curve", "2500", "--selected-point", "0.1", "--next-stage",
                                 "pressure-match=" + pm + " curve=2500"});
        const RunResult r = Run(args);
        ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
        const nlohmann::json j = ParseJson(r.out);
        const double C = m.C() * (c.bMetric ? Rock::kCubicMetre / Rock::kKiloPascal : 1.0);
        EXPECT_NEAR(ResultValue(j, "C") / C, 1.0, 0.005) << r.out;
        EXPECT_NEAR(ResultValue(j, "kf") / m.r.k, 1.0, 0.01) << r.out;
        EXPECT_EQ(j["plot_x"]["quantity"], "pressure change");
        EXPECT_EQ(j["plot_x"]["unit"], c.bMetric ? "kPa" : "psi");
        EXPECT_EQ(j["plot_y"]["quantity"], "Elapsed time");
        EXPECT_EQ(j["plot_y"]["unit"], "min");
        for (const auto& s : j["stages"]) {
            EXPECT_EQ(s["pressure_match"]["unit"], c.bMetric ? "1/kPa" : "1/psi");
            EXPECT_NEAR(s["pressure_match"]["value"].get<double>() * kpa / m.PressureMatch(), 1.0, 0.005);
            // The family's dt over the plot's, both in minutes: the stages move along the pressure only.
            EXPECT_EQ(s["time_match"]["unit"], "min/min");
            EXPECT_EQ(s["time_match"]["value"].get<double>(), 1.0);
        }
    }
}

// A double-porosity match of the transition alone reads lambda with the layer's skin, and says
// so; once the radial stage is matched after it, lambda takes that stage's skin and no note is
// left.
TEST_F(ReportTest, TransitionAloneSaysLambdaRestsOnTheLayersSkin) {
    DoublePorosity dp;  // S = 3
    dp.CDe2S = std::pow(10.0, 5.15);
    dp.C = dp.CDe2S / std::exp(6.0) * dp.r.phi * dp.r.ct * dp.r.h * dp.r.rw * dp.r.rw / 0.8936;
    dp.omega = 0.1;
    dp.lambda = std::pow(10.0, -8.15) * std::exp(6.0);
    std::vector<std::string> args = dp.r.Args();
    args.insert(args.begin(), Write("dp.csv", dp.Data()));
    args.insert(args.end(), {"--model", "6", "--method", "0", "--pressure-match", Num(dp.r.PressureMatch()),
                             "--time-match", Num(dp.TimeMatch()), "--curve", "1e-8"});
    const RunResult alone = Run(args);
    ASSERT_EQ(alone.code, kExitOk) << alone.err << alone.out;
    EXPECT_NE(alone.out.find("Note: lambda is read with the layer's skin S = 0, not the skin of the data: match the "
                             "radial stage after the transition (--next-stage \"\")"),
              std::string::npos)
        << alone.out;
    args.insert(args.end(), {"--next-stage", ""});
    const RunResult both = Run(args);
    ASSERT_EQ(both.code, kExitOk) << both.err << both.out;
    EXPECT_EQ(both.out.find("Note: lambda"), std::string::npos) << both.out;
    args.push_back("--json");
    const nlohmann::json j = ParseJson(Run(args).out);
    EXPECT_FALSE(j.contains("notes"));
    EXPECT_NEAR(ResultValue(j, "lambda") / dp.lambda, 1.0, 0.01);
    args.erase(args.end() - 3, args.end() - 1);  // the transition alone again
    EXPECT_EQ(ParseJson(Run(args).out)["notes"].size(), 1u);
}

// A stage that asks at its finish for a value of the layer that no option gives (the composite's
// mobility ratio on the fault stage alone, the perforated height on the radial stage of partial
// penetration alone) has the prompt cancelled and says so, in the text and the JSON.
TEST_F(ReportTest, UnansweredPromptIsSaid) {
    struct Case { const char* model; const char* stage; const char* asked; };
    for (const Case c : {Case{"9", "2", "stage 2 asked for Radial-composite mobility ratio"},
                         Case{"10", "1", "stage 1 asked for Perforated height"}}) {
        SCOPED_TRACE(c.model);
        std::vector<std::string> args{Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini"),
                                      "--model", c.model, "--stage", c.stage, "--pressure-match", "0.0114",
                                      "--time-match", "12"};
        const RunResult text = Run(args);
        ASSERT_EQ(text.code, kExitOk) << text.err << text.out;
        EXPECT_NE(text.out.find(std::string("Note: ") + c.asked +
                                ", which korva-match does not answer: its results that need it are not given"),
                  std::string::npos)
            << text.out;
        args.push_back("--json");
        const nlohmann::json j = ParseJson(Run(args).out);
        ASSERT_TRUE(j.contains("notes")) << j.dump();
        EXPECT_NE(j["notes"].back().get<std::string>().find(c.asked), std::string::npos) << j.dump();
    }
}

}  // namespace
}  // namespace korva::match::test
