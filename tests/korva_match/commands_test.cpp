// Every command of a type-curve match reached from korva-match's command line, on data computed
// from the solutions behind the families: the results come back as the parameters the data were
// made from, and bad answers to the engine's dialogs are refused as the dialogs refuse them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"
#include "korva_match/report.h"

namespace korva::match::test {
namespace {

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

// As the report echoes a value asked for: 6 significant digits.
std::string FormatSix(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

// Title IDs of the results box.
constexpr int kC = 10, kK = 11, kKv = 12, kS = 13, kZwd = 14, kLw = 15, kOmega = 16, kArea = 92, kPstar = 98, kSkinDrop = 104,
              kDistance = 109, kEfficiency = 118, kKNear = 132, kKFormation = 141, kKh = 161;

struct Expected {
    int iTitleID;
    double value;
    double tolerance;  // relative; absolute for values near 0 (skin)
    bool bAbsolute = false;
};

struct CommandCase {
    const char* name;
    std::function<std::string()> data;
    std::vector<std::string> args;
    std::vector<Expected> results;  // checked when the run succeeds
    std::vector<int> stages;        // the plan stages the report lists (empty: not checked)
    int code;
    std::string error;  // part of the message of a refused run
};

CommandCase Done(const char* name, std::function<std::string()> data, std::vector<std::string> args,
                 std::vector<Expected> results, std::vector<int> stages = {}) {
    return {name, std::move(data), std::move(args), std::move(results), std::move(stages), kExitOk, ""};
}

CommandCase Refused(const char* name, std::function<std::string()> data, std::vector<std::string> args, std::string error) {
    return {name, std::move(data), std::move(args), {}, {}, kExitBadInput, std::move(error)};
}

const StorageSkinFault kFaulted{Rock{}, 0.01, 1.0e4, 500.0};
const StorageSkinFault kInfinite{Rock{}, 0.01, 1.0e4, 0.0};
const DoublePorosity kDual{};
const HorizontalWell kHorizontal{};
const HorizontalWell kHorizontalL = [] {
    HorizontalWell w;
    w.zwd = 0.3;
    w.lwd = 10.0;
    w.Lw = w.lwd * w.r.h * std::sqrt(w.r.k / w.kv);
    return w;
}();
const ClosedCircle kCircle{};
const McKinleyBuildUp kMcKinley = [] {
    McKinleyBuildUp m;
    m.S = 5.0;  // damaged
    return m;
}();

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<CommandCase> Cases() {
    const Rock& r = kFaulted.r;
    const auto drawdown = Join(r.Args(), {"--time-function", "elapsed"});
    const double C = kFaulted.C;
    const double pm = r.PressureMatch();
    const double kh = r.k * r.h;
    std::vector<CommandCase> cases;

    // Radial homogeneous, then Next to the fault stage at its own time match; the derivative
    // smoothed through the smoothing dialog.
    cases.push_back(Done("TwoStagesRadialThenFault", [] { return kFaulted.Data(); },
                     Join(drawdown, {"--smoothing", "0.2", "--pressure-match", Num(pm), "--time-match",
                                     Num(kFaulted.TimeMatch()), "--curve", "1e4", "--next-stage",
                                     "time-match=" + Num(kFaulted.FaultTimeMatch())}),
                     {{kK, r.k, 0.01}, {kKh, kh, 0.01}, {kC, C, 0.01}, {kS, kFaulted.S(), 0.02, true},
                      {kDistance, kFaulted.L, 0.01}},
                     {0, 1}));
    // The permeability forced through its dialog: the stage then moves along time only.
    cases.push_back(Done("ForcedPermeabilityGivesStorageAndSkin", [] { return kInfinite.Data(); },
                     Join(drawdown, {"--force-k", Num(r.k), "--time-match", Num(kInfinite.TimeMatch()), "--curve", "1e4"}),
                     {{kK, r.k, 1e-9}, {kC, C, 0.01}, {kS, kInfinite.S(), 0.02, true}}));
    // The double-porosity radial stage: the fissure curve early, the total-system curve late.
    cases.push_back(Done("DoublePorosityFissureAndTotalCurvesGiveOmega", [] { return kDual.Data(); },
                     Join(Join(kDual.r.Args(), {"--time-function", "elapsed"}),
                          {"--model", "6", "--method", "0", "--stage", "1", "--pressure-match",
                           Num(kDual.r.PressureMatch()), "--time-match", Num(kDual.TimeMatch()), "--curve",
                           Num(kDual.CDe2S / kDual.omega), "--late-curve", Num(kDual.CDe2S)}),
                     {{kOmega, kDual.omega, 1e-6}, {kK, kDual.r.k, 0.01}, {kC, kDual.C, 0.01},
                      {kS, kDual.S(), 0.02, true}}));
    // Answers that differ from the engine's closest curves are the ones the results follow.
    cases.push_back(Done("CurveAnswerOverTheClosestCurve", [] { return kInfinite.Data(); },
                         Join(drawdown, {"--pressure-match", Num(pm), "--time-match", Num(kInfinite.TimeMatch()),
                                         "--curve", "1e3"}),
                         {{kK, r.k, 0.01}, {kC, C, 0.01}, {kS, 0.5 * std::log(1e3 / r.CD(C)), 0.02, true}}));
    cases.push_back(Done("LateCurveAnswerOverTheClosestCurve", [] { return kDual.Data(); },
                         Join(Join(kDual.r.Args(), {"--time-function", "elapsed"}),
                              {"--model", "6", "--method", "0", "--stage", "1", "--pressure-match",
                               Num(kDual.r.PressureMatch()), "--time-match", Num(kDual.TimeMatch()), "--late-curve", "10"}),
                         {{kOmega, 10.0 / (kDual.CDe2S / kDual.omega), 1e-6},
                          {kS, 0.5 * std::log(10.0 / kDual.r.CD(kDual.C)), 0.02, true}}));
    // The horizontal well of known length: the curve by Zwd answered in the nearest-curve dialog.
    cases.push_back(Done("HorizontalWellZwdCurve", [] { return kHorizontal.Data(); },
                     Join(Join(kHorizontal.r.Args(), {"--time-function", "elapsed"}),
                          {"--model", "1001", "--method", "0", "--lw", Num(kHorizontal.Lw), "--pressure-match",
                           Num(kHorizontal.PressureMatch()), "--time-match", Num(kHorizontal.TimeMatch()), "--curve",
                           Num(kHorizontal.zwd)}),
                     {{kZwd, kHorizontal.zwd, 1e-9}, {kKv, kHorizontal.kv, 0.01}, {kK, kHorizontal.r.k, 0.02}}));
    // Of unknown length: the Zwd list chooses the family file, the curve by Lwd gives k and Lw.
    cases.push_back(Done("HorizontalWellZwdList", [] { return kHorizontalL.Data(); },
                         Join(Join(kHorizontalL.r.Args(), {"--time-function", "elapsed"}),
                              {"--model", "1001", "--method", "1", "--zwd", "0.3", "--pressure-match",
                               Num(kHorizontalL.PressureMatch()), "--time-match", Num(kHorizontalL.TimeMatch()), "--curve",
                               Num(kHorizontalL.lwd)}),
                         {{kZwd, 0.3, 1e-9}, {kKv, kHorizontalL.kv, 0.01}, {kK, kHorizontalL.r.k, 0.02},
                          {kLw, kHorizontalL.Lw, 0.02}}));
    // Production data of a closed circle at constant well pressure, the rate falling row by row.
    cases.push_back(Done("ProductionDataOfAVariableRateDrawdown", [] { return kCircle.Data(); },
                     Join(kCircle.r.Args(), {"--production-data", "radial", "--pressure-match", Num(kCircle.PressureMatch()),
                                             "--time-match", Num(kCircle.TimeMatch()), "--curve", Num(kCircle.reD)}),
                     {{kK, kCircle.r.k, 0.01}, {kArea, kCircle.A, 0.02}, {kS, kCircle.S(), 0.03, true}}));
    // The same in metric units: rate over pressure change in m3/d per kPa, the area in m2.
    const double kPaPerRate = Rock::kKiloPascal / Rock::kCubicMetre;
    cases.push_back(Done("ProductionDataInMetricUnits", [] { return kCircle.Data(true); },
                         Join(kCircle.r.Args(true), {"--production-data", "radial", "--pressure-match",
                                                     Num(kCircle.PressureMatch() * kPaPerRate), "--time-match",
                                                     Num(kCircle.TimeMatch()), "--curve", Num(kCircle.reD)}),
                         {{kK, kCircle.r.k, 0.01}, {kArea, kCircle.A * 4046.8564224, 0.02}, {kS, kCircle.S(), 0.03, true}}));
    // McKinley of a damaged well: the storage stage on the near-wellbore curve, the point selected
    // where the data leave it, the formation stage; the skin pressure drop is the pressure change
    // at that point scaled by the permeabilities, and the extrapolated pressure gives the flow
    // efficiency.
    const Rock& m = kMcKinley.r;
    const double dtSelected = std::pow(10.0, -0.8);  // a sample of the build-up
    const double kn = kMcKinley.PermeabilityOfCurve(1250.0);
    const double dps = (1.0 - kn / m.k) * kMcKinley.BuildUp(dtSelected);
    const double pext = 5000.0, pwf = m.pi - kMcKinley.Drawdown(kMcKinley.tp);
    cases.push_back(Done("McKinleySelectedPointAndExtrapolatedPressure", [] { return kMcKinley.Data(); },
                         Join(m.Args(), {"--model", "1", "--method", "1", "--pressure-match", Num(kMcKinley.PressureMatch()),
                                         "--curve", "1250", "--selected-point", Num(dtSelected), "--next-stage",
                                         "pressure-match=" + Num(kMcKinley.PressureMatch()) + " curve=2500", "--pext",
                                         Num(pext)}),
                         {{kC, kMcKinley.C(), 0.01}, {kKNear, kn, 0.01}, {kKFormation, m.k, 0.01},
                          {kSkinDrop, dps, 0.02}, {kS, dps * m.k * m.h / (141.205 * m.q * m.B * m.mu), 0.02},
                          {kPstar, pext, 1e-9}, {kEfficiency, 1.0 - dps / (pext - pwf), 0.01}},
                         {0, 1}));

    // Answers the dialogs refuse, and answers past what they offer.
    const auto first = Join(drawdown, {"--time-match", Num(kInfinite.TimeMatch())});
    cases.push_back(Refused("CurveNumberPastTheShownCurves", [] { return kInfinite.Data(); },
                     Join(first, {"--pressure-match", Num(pm), "--curve", "number:200"}),
                             "the dialog numbers the curves 1 to"));
    cases.push_back(Refused("ZwdNotInTheList", [] { return kHorizontalL.Data(); },
                            Join(kHorizontalL.r.Args(), {"--model", "1001", "--method", "1", "--zwd", "0.7",
                                                         "--pressure-match", "1", "--time-match", "1"}),
                            "the Zwd list offers 0.1, 0.2, 0.3, 0.4, 0.5"));
    cases.push_back(Refused("ForcedPermeabilityOfZero", [] { return kInfinite.Data(); }, Join(first, {"--force-k", "0"}),
                             "Permeability must be greater than zero"));
    cases.push_back(Refused("ForcedPermeabilityAboveTheDialogsLimit", [] { return kInfinite.Data(); },
                     Join(first, {"--force-k", "2e6"}), "the dialog takes 0 to 1000000 md"));
    cases.push_back(Refused("ExtrapolatedPressureOutsideItsBounds", [] { return kInfinite.Data(); },
                     Join(first, {"--pressure-match", Num(pm), "--pext", "2e6"}), "--pext"));
    cases.push_back(Refused("PressureMatchOfACarriedOverStage", [] { return kFaulted.Data(); },
                     Join(first, {"--pressure-match", Num(pm), "--next-stage", "time-match=1e-4 pressure-match=1"}),
                             "does not move along pressure"));
    return cases;
}

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandsTest : public MatchProgramTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandsTest, ResultsComeBackAndBadAnswersAreRefused) {
    const CommandCase& c = GetParam();
    std::vector<std::string> args{"korva-match", Write("test.csv", c.data())};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    Report report;
    const int code = RunKorvaMatch(args, out, err, &report);
    ASSERT_EQ(code, c.code) << err.str() << out.str();
    if (code != kExitOk) {
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        return;
    }
    std::map<int, double> results;
    for (const ResultLine& l : report.results) results[l.iTitleID] = l.value;
    for (const Expected& x : c.results) {
        ASSERT_TRUE(results.count(x.iTitleID)) << "no result " << x.iTitleID << "\n" << out.str();
        const double tol = x.bAbsolute ? x.tolerance : x.tolerance * std::fabs(x.value);
        EXPECT_NEAR(results[x.iTitleID], x.value, tol) << "result " << x.iTitleID << "\n" << out.str();
    }
    if (!c.stages.empty()) {
        std::vector<int> listed;
        for (const StageMatch& s : report.stages) listed.push_back(s.stage);
        EXPECT_EQ(listed, c.stages) << out.str();
    }
}

// The smoothing entered in its dialog reaches the derivative of the plots: the same pressure
// changes, a different derivative.
TEST_F(MatchProgramTest, SmoothingEnteredInItsDialogReachesTheDerivative) {
    const std::string data = Write("test.csv", kInfinite.Data());
    auto loglog = [&](const std::string& smoothing) {
        const std::string csv = File("loglog" + smoothing + ".csv").string();
        std::vector<std::string> args = Join({data}, kInfinite.r.Args());
        args = Join(args, {"--time-function", "elapsed", "--smoothing", smoothing, "--loglog-csv", csv});
        const RunResult r = Run(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        return CsvNumbers(Read(csv));
    };
    const auto raw = loglog("0"), smoothed = loglog("0.5");
    ASSERT_EQ(raw.size(), smoothed.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        ASSERT_EQ(raw[i][1], smoothed[i][1]);
        if (std::isfinite(raw[i][2]) && std::isfinite(smoothed[i][2]))
            largest = std::max(largest, std::fabs(smoothed[i][2] / raw[i][2] - 1.0));
    }
    EXPECT_GT(largest, 0.01);
}

// The report of a two-stage match: the JSON names every stage's curve as the family labels it,
// gives a late curve only to a stage that has one and no stage that was not asked for; the text
// gives the results to 4 significant digits of the JSON's full values, and says once that the
// match point was placed to the nearest pixel of the match window.
TEST_F(MatchProgramTest, ReportNamesEveryStagesCurveAndPrintsFourDigits) {
    const std::string data = Write("test.csv", kFaulted.Data());
    const std::vector<std::string> args =
        Join({data}, Join(kFaulted.r.Args(), {"--time-function", "elapsed", "--pressure-match", Num(kFaulted.r.PressureMatch()),
                                              "--time-match", Num(kFaulted.TimeMatch()), "--next-stage",
                                              "time-match=" + Num(kFaulted.FaultTimeMatch())}));
    const RunResult text = Run(args);
    const RunResult json = Run(Join(args, {"--json"}));
    ASSERT_EQ(text.code, kExitOk) << text.err;
    ASSERT_EQ(json.code, kExitOk) << json.err;
    const nlohmann::json j = ParseJson(json.out);
    EXPECT_FALSE(j["match_given"].contains("stage")) << j["match_given"];
    ASSERT_EQ(j["stages"].size(), 2u);
    for (const auto& stage : j["stages"]) {
        const std::string label = stage["curve"]["label"];
        const auto eq = label.rfind('=');
        ASSERT_NE(eq, std::string::npos) << label;
        EXPECT_NEAR(std::stod(label.substr(eq + 1)) / stage["curve"]["value"].get<double>(), 1.0, 1e-5) << label;
        EXPECT_FALSE(stage.contains("late_curve")) << stage;
    }
    EXPECT_EQ(j["stages"][0]["curve"]["label"].get<std::string>().rfind("CDe2S=", 0), 0u) << j["stages"];

    std::size_t checked = 0;
    for (const auto& result : j["results"]) {
        const std::string shown = " " + result["symbol"].get<std::string>() + " = ";
        const auto at = text.out.find(shown);
        ASSERT_NE(at, std::string::npos) << shown << text.out;
        const std::string number = text.out.substr(at + shown.size(), text.out.find_first_of(" \n", at + shown.size()) - at - shown.size());
        std::size_t digits = 0;
        bool bLeading = true;
        for (char c : number.substr(0, number.find('e'))) {
            if (c >= '1' && c <= '9') bLeading = false;
            if (std::isdigit(static_cast<unsigned char>(c)) && !bLeading) ++digits;
        }
        EXPECT_LE(digits, 4u) << number;
        const double full = result["value"].get<double>();
        EXPECT_NEAR(std::stod(number), full, 5e-4 * std::fabs(full)) << number;
        ++checked;
    }
    EXPECT_GE(checked, 4u);
    const std::string note = "Note: the match point is placed to the nearest pixel of the match window";
    ASSERT_NE(text.out.find(note), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find(note), text.out.rfind(note));
    EXPECT_NE(text.out.find("time match " + FormatSix(kFaulted.TimeMatch()) + " became "), std::string::npos) << text.out;
    const double pixel = j["match_window_pixel"]["time_decades"].get<double>();
    EXPECT_GT(pixel, 0.0);
    EXPECT_LE(std::fabs(std::log10(j["stages"][0]["time_match"]["value"].get<double>() / kFaulted.TimeMatch())), pixel);
}

// The double-porosity radial stage has a late curve; the stage asked for is given back.
TEST_F(MatchProgramTest, LateCurveOnlyWhereTheStageHasOne) {
    const std::string data = Write("test.csv", kDual.Data());
    const RunResult r = Run(Join({data}, Join(Join(kDual.r.Args(), {"--time-function", "elapsed"}),
                                              {"--model", "6", "--method", "0", "--stage", "1", "--pressure-match",
                                               Num(kDual.r.PressureMatch()), "--time-match", Num(kDual.TimeMatch()),
                                               "--curve", Num(kDual.CDe2S / kDual.omega), "--late-curve",
                                               Num(kDual.CDe2S), "--json"})));
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const nlohmann::json j = ParseJson(r.out);
    EXPECT_EQ(j["match_given"]["stage"], 1);
    ASSERT_EQ(j["stages"].size(), 1u);
    EXPECT_NEAR(j["stages"][0]["late_curve"].get<double>() / kDual.CDe2S, 1.0, 1e-5) << j["stages"];
}

// The help: the usage first, the options by group within 100 columns, every option listed, and
// examples at the end that run as they stand (from the source folder, the outputs elsewhere).
TEST_F(MatchProgramTest, HelpReadsAndItsExamplesRun) {
    const RunResult help = Run({"--help"});
    ASSERT_EQ(help.code, kExitOk);
    std::istringstream in(help.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Usage: korva-match DATA [OPTIONS]", 0), 0u) << lines[0];
    for (const std::string& line : lines) EXPECT_LE(line.size(), 100u) << line;
    std::size_t at = 0;
    for (const char* group : {"Data and columns:", "Well and fluid:", "Time function and smoothing:", "Match point:",
                              "Stages and dialogs:", "Outputs:", "Listings:", "Examples"}) {
        const auto found = help.out.find(std::string("\n") + group, at);
        ASSERT_NE(found, std::string::npos) << group << " (in this order)\n" << help.out;
        at = found;
    }
    for (const char* option : {"--ini", "--rates", "--units", "--time-zero", "--period", "--initial-pressure", "--smoothing",
                               "--model", "--move", "--curve", "--force-k", "--production-data", "--next-stage", "--back",
                               "--zwd", "--pext", "--selected-point", "--png", "--loglog-csv", "--json", "--reference",
                               "--list-models", "--list-curves", "--version"})
        EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;

    // The examples, continuation lines joined, run from the source folder.
    std::vector<std::vector<std::string>> examples;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string command = lines[i];
        if (command.find("    korva-match ") != 0) continue;
        while (!command.empty() && command.back() == '\\' && i + 1 < lines.size()) command = command.substr(0, command.size() - 1) + lines[++i];
        std::vector<std::string> args;
        std::istringstream words(command);
        for (std::string w; words >> w;) {
            if (w.front() == '"') {  // a quoted argument
                std::string rest;
                while (w.back() != '"' && words >> rest) w += " " + rest;
                w = w.substr(1, w.size() - 2);
            } else if (w.rfind("examples/", 0) == 0) {
                w = Example(w.substr(9));
            } else if (w.size() > 4 && (w.ends_with(".png") || w.ends_with(".csv"))) {
                w = File(w).string();
            }
            args.push_back(w);
        }
        examples.push_back({args.begin() + 1, args.end()});
    }
    ASSERT_GE(examples.size(), 2u) << help.out;
    for (const auto& args : examples) {
        const RunResult r = Run(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

// --list-curves lists the family that the match of the same options reads: the closest curve of
// a match is one of them, and the last curve the nearest-curve dialog numbers is the last listed.
TEST_F(MatchProgramTest, ListedCurvesAreThoseTheMatchReads) {
    struct Case {
        const char* name;
        std::function<std::string()> data;
        std::vector<std::string> well, family, point;  // well data, family options, match point
    } cases[] = {
        {"ProductionDataRadial", [] { return kCircle.Data(); }, kCircle.r.Args(), {"--production-data", "radial"},
         {"--pressure-match", Num(kCircle.PressureMatch()), "--time-match", Num(kCircle.TimeMatch())}},
        {"HorizontalZwdList", [] { return kHorizontalL.Data(); }, Join(kHorizontalL.r.Args(), {"--time-function", "elapsed"}),
         {"--model", "1001", "--method", "1", "--zwd", "0.3"},
         {"--pressure-match", Num(kHorizontalL.PressureMatch()), "--time-match", Num(kHorizontalL.TimeMatch())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult list = Run(Join({"--list-curves", "--json"}, c.family));
        EXPECT_EQ(list.code, kExitOk) << list.err;
        std::vector<std::string> labels;
        const nlohmann::json listed = ParseJson(list.out);
        if (listed.is_object() && listed.contains("curves"))
            for (const auto& curve : listed["curves"]) labels.push_back(curve["label"].get<std::string>());
        EXPECT_GT(labels.size(), 1u) << list.out;
        if (labels.size() <= 1) continue;

        const std::string data = Write("test.csv", c.data());
        const std::vector<std::string> match = Join(Join(Join({data, "--json"}, c.well), c.family), c.point);
        for (const std::string& curve : {std::string("closest"), "number:" + std::to_string(labels.size())}) {
            const RunResult r = Run(Join(match, {"--curve", curve}));
            EXPECT_EQ(r.code, kExitOk) << r.err << r.out;
            if (r.code != kExitOk) continue;
            const std::string label = ParseJson(r.out)["stages"].back()["curve"]["label"].get<std::string>();
            if (curve == "closest")
                EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label << "\n" << list.out;
            else
                EXPECT_EQ(label, labels.back()) << list.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace korva::match::test
