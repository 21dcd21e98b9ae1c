// Curve labels as the user gives them on the command line and as the picture writes them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "korva_match/curve_answer.h"
#include "korva_match/engineer_format.h"
#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"
#include "korva_match/synthetic.h"

namespace korva::match::test {
namespace {

std::vector<OfferedCurve> StorageSkinCurves() {
    std::vector<OfferedCurve> out;
    for (const char* l : {"CDe2S=100", "CDe2S=316.228", "CDe2S=1000", "CDe2S=3162.28", "CDe2S=10000", "CDe2S=31622.8"}) {
        OfferedCurve c{l, LabelValues(l)};
        out.push_back(c);
    }
    out[3].values[0] = 3162.2776601683795;  // the family's value, which the label rounds
    return out;
}

// A curve named as printed, with or without its name, or by a value that rounds to its label
// at the digits given; refused when it names none or more than one.
TEST(CurveAnswerTest, NamesTheCurveAsPrintedOrToTheDigitsGiven) {
    const std::vector<OfferedCurve> one = StorageSkinCurves();
    std::vector<OfferedCurve> two;
    for (const char* l : {"M=0.01, F=0.1", "M=0.01, F=1", "M=0.02, F=0.1", "M=0.02, F=1"}) two.push_back({l, LabelValues(l)});
    struct Case {
        std::string answer;
        const std::vector<OfferedCurve>* curves;
        int index;            // -1: refused
        const char* problem;  // part of the refusal
    };
    const std::vector<Case> cases = {
        {"3162.28", &one, 3, ""},
        {"3162.3", &one, 3, ""},
        {"3162", &one, 3, ""},
        {"3.16e3", &one, 3, ""},
        {"3162.2776601683795", &one, 3, ""},
        {"CDe2S=3162.28", &one, 3, ""},
        {"cde2s = 3162", &one, 3, ""},
        {"1e4", &one, 4, ""},
        {"10000.0", &one, 4, ""},
        {"316", &one, 1, ""},
        {"3165", &one, -1, "no curve of the family has that label"},
        {"Lambda=3162", &one, -1, "no curve of the family has that label"},
        {"3e3", &one, 3, ""},
        {"3e4", &one, 5, ""},
        {"M=0.01, F=1", &two, 1, ""},
        {"0.02,0.1", &two, 2, ""},
        {"F=1,M=0.02", &two, 3, ""},
        {"M=0.01", &two, -1, "names 2 curves"},
        {"curve", &one, -1, "a curve is named by its label values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::string problem;
        const auto found = FindCurve(c.answer, *c.curves, problem);
        if (c.index < 0) {
            EXPECT_FALSE(found);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        } else {
            ASSERT_TRUE(found) << problem;
            EXPECT_EQ(*found, static_cast<std::size_t>(c.index));
        }
    }
    // Two curves that round alike at the digits given: refused, both named.
    const std::vector<OfferedCurve> close{{"X=1.23", {1.23}}, {"X=1.24", {1.24}}};
    std::string problem;
    EXPECT_FALSE(FindCurve("1.2", close, problem));
    EXPECT_NE(problem.find("X=1.23"), std::string::npos) << problem;
    EXPECT_NE(problem.find("X=1.24"), std::string::npos) << problem;
    EXPECT_TRUE(FindCurve("1.23", close, problem));
}

// A refusal lists the labels in columns across 80 characters, column by column, every label once.
TEST(CurveAnswerTest, RefusalListsTheLabelsInColumns) {
    std::vector<std::string> labels;
    for (int i = 0; i < 96; ++i) labels.push_back("CDe2S=" + std::to_string(1000 + 37 * i));
    const std::string text = InColumns(labels);
    std::istringstream in(text);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_GE(lines, 96 / 8);
    EXPECT_LE(lines, 96 / 4);
    for (const std::string& l : labels) EXPECT_NE(text.find(l), std::string::npos) << l;
    // Down the first column first: the second label on the second line, the next column on the first.
    EXPECT_GT(text.find(labels[1]), text.find('\n'));
    EXPECT_LT(text.find(labels[static_cast<std::size_t>(lines)]), text.find('\n'));
}

class CurveOptionTest : public MatchProgramTest {};

// The program takes the label as its output prints it, on --curve and in --next-stage; a label
// it cannot take is refused with the labels listed.
TEST_F(CurveOptionTest, TakesTheLabelAsPrinted) {
    const StorageSkinWell w;
    std::vector<std::string> args{Write("bu.csv", w.Csv()), "--pressure-match", Num(w.PressureMatch()), "--time-match",
                                  Num(w.TimeMatch())};
    for (const auto& x : w.Args()) args.push_back(x);
    for (const std::string curve : {"CDe2S=3162.28", "3162", "3162.3"}) {
        SCOPED_TRACE(curve);
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--curve", curve, "--json"});
        const RunResult r = Run(a);
        ASSERT_EQ(r.code, kExitOk) << r.err;
        EXPECT_NEAR(CurveValue(ParseJson(r.out)), 3162.28, 0.01);
    }
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--curve", "3165"});
    const RunResult r = Run(a);
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("CDe2S=3162.28"), std::string::npos) << r.err;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 100u) << line;

    // The double-porosity radial stage's two curves, each by its printed label.
    const DoublePorosity dual;
    std::vector<std::string> d{Write("dual.csv", dual.Data()), "--time-function", "elapsed", "--model", "6", "--stage", "1",
                               "--pressure-match", Num(dual.r.PressureMatch()), "--time-match", Num(dual.TimeMatch()),
                               "--curve", "CDe2S=100", "--late-curve", "CDe2S=1", "--json"};
    for (const auto& x : dual.r.Args()) d.push_back(x);
    const RunResult rd = Run(d);
    ASSERT_EQ(rd.code, kExitOk) << rd.err << rd.out;
    const nlohmann::json j = ParseJson(rd.out);
    EXPECT_DOUBLE_EQ(j["stages"].back()["curve"]["value"].get<double>(), 100.0) << rd.out;
    EXPECT_DOUBLE_EQ(j["stages"].back()["late_curve"].get<double>(), 1.0) << rd.out;
}

// A stage matched before Next keeps the label the engine gave its curve, as a one-stage run
// prints it (not one rebuilt from the family's curve names and another number format).
TEST_F(CurveOptionTest, AStageBeforeNextKeepsTheEnginesLabel) {
    const StorageSkinFault well{Rock{}, 0.01, 1.0e6, 500.0};
    std::vector<std::string> one{Write("fault.csv", well.Data()), "--time-function", "elapsed", "--pressure-match",
                                 Num(well.r.PressureMatch()), "--time-match", Num(well.TimeMatch()), "--curve", "1e6",
                                 "--json"};
    for (const auto& x : well.r.Args()) one.push_back(x);
    std::vector<std::string> two = one;
    two.insert(two.end(), {"--next-stage", "time-match=" + Num(well.FaultTimeMatch())});
    const RunResult a = Run(one), b = Run(two);
    ASSERT_EQ(a.code, kExitOk) << a.err << a.out;
    ASSERT_EQ(b.code, kExitOk) << b.err << b.out;
    const nlohmann::json ja = ParseJson(a.out), jb = ParseJson(b.out);
    ASSERT_EQ(jb["stages"].size(), 2u) << b.out;
    const std::string label = ja["stages"][0]["curve"]["label"].get<std::string>();
    EXPECT_EQ(label.rfind("CDe2S=", 0), 0u) << label;
    EXPECT_EQ(jb["stages"][0]["curve"]["label"].get<std::string>(), label);
}

// Numbers as an engineer writes them on the plot: significant digits without trailing zeros,
// thousands separated, powers of ten where fixed notation would run long; in labels no
// separators.
TEST(EngineerFormatTest, WritesNumbersAsAnEngineerDoes) {
    struct Case {
        double v;
        int digits;
        const char* text;
    };
    for (const Case& c : {Case{25843.2, 4, "25,840"}, Case{2584.3, 4, "2584"}, Case{31.6228, 3, "31.6"},
                          Case{0.316228, 3, "0.316"}, Case{0.5, 4, "0.5"}, Case{9.996, 3, "10"}, Case{316228, 3, "3.16e5"},
                          Case{1e5, 3, "1e5"}, Case{1e-8, 3, "1e-8"}, Case{0.0007712, 3, "7.71e-4"}, Case{-3.458, 4, "-3.458"},
                          Case{0.0, 3, "0"}, Case{123456.0, 4, "1.235e5"}})
        EXPECT_EQ(EngineerNumber(c.v, c.digits), c.text) << c.v;
    EXPECT_EQ(EngineerLabel("CDe2S=3162.28"), "CDe2S=3160");
    EXPECT_EQ(EngineerLabel("CDe2S=31622.8"), "CDe2S=3.16e4");
    EXPECT_EQ(EngineerLabel("CDe2S=3.16228e+11"), "CDe2S=3.16e11");
    EXPECT_EQ(EngineerLabel("M=0.01, F=0.1"), "M=0.01, F=0.1");
    EXPECT_EQ(EngineerLabel("0.316228"), "0.316");
    EXPECT_EQ(EngineerLabel("Faults=1"), "Faults=1");
}

}  // namespace
}  // namespace korva::match::test
