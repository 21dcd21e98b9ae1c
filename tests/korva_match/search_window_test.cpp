// A stage whose closest-curve search window held no data point: the engine's answer is the
// family's first curve, and korva-match gives no closest curve, in its text and its JSON, with
// where the window lay, and goes on from the stage as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korva_match/match_fixture.h"
#include "korva_match/synthetic.h"

namespace korva::match::test {
namespace {

class SearchWindowTest : public MatchProgramTest {
protected:
    // The double-porosity build-up at its transition stage's match point (model 6, method 0,
    // stage 0, whose window is tD/CD 0.01 to 10), the build-up's first row tFirst hours after
    // shut-in, with further options.
    RunResult Match(double tFirst, double tEnd, std::vector<std::string> extra) {
        PseudoSteadyDoublePorosityBuildUp dp = well;
        dp.tFirst = tFirst;
        dp.tEnd = tEnd;
        std::vector<std::string> args = dp.MatchArgs(Write("dp.csv", dp.Csv()));
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static bool HasNote(const nlohmann::json& j, const std::string& start) {
        if (!j.contains("notes")) return false;
        for (const auto& n : j["notes"])
            if (n.get<std::string>().rfind(start, 0) == 0) return true;
        return false;
    }
    PseudoSteadyDoublePorosityBuildUp well;
};

// With the build-up's first rows past tD/CD = 10 no point lies in the transition stage's window:
// no closest curve, the window's place on the family and the data, and a note. With storage rows
// in the window, or a curve named, the curve stands as the closest or the chosen one.
TEST_F(SearchWindowTest, NoDataPointInTheWindowGivesNoClosestCurve) {
    struct Case {
        const char* what;
        double tFirst;
        std::vector<std::string> extra;
        bool bNoClosest, bChosen;
    };
    for (const Case& c : {Case{"first rows past tD/CD = 10", 0.5, {}, true, false},
                          Case{"storage rows in the window", 1e-3, {}, false, false},
                          Case{"the curve named", 0.5, {"--curve", "1e-7"}, false, true}}) {
        SCOPED_TRACE(c.what);
        const RunResult text = Match(c.tFirst, 100.0, c.extra);
        ASSERT_EQ(text.code, kExitOk) << text.err << text.out;
        EXPECT_EQ(Has(text.out, "  no closest curve: no data point lay in its search window, tD/CD 0.01 to 10\n    (0.000226 "
                                "to 0.226 hr; the data lie from 0.5 to "),
                  c.bNoClosest)
            << text.out;
        EXPECT_EQ(Has(text.out, "the stage holds the family's first curve LambdaE-2S=0.1\n"), c.bNoClosest) << text.out;
        EXPECT_EQ(Has(text.out, "Note: stage 0 has no closest curve: no data point lay in its search window: its results "
                                "read from its curve rest on the family's first curve, LambdaE-2S=0.1; name the curve the "
                                "data follow with --curve"),
                  c.bNoClosest)
            << text.out;
        EXPECT_EQ(Has(text.out, "  closest curve LambdaE-2S="), !c.bNoClosest && !c.bChosen) << text.out;

        std::vector<std::string> json = c.extra;
        json.push_back("--json");
        const nlohmann::json j = ParseJson(Match(c.tFirst, 100.0, json).out);
        ASSERT_TRUE(j.is_object());
        const auto& stage = j["stages"][0];
        const auto& window = stage["search_window"];
        // The family's first half moved to the match: tD/CD 0.01 to 10 at the time match.
        EXPECT_DOUBLE_EQ(window["family_from"].get<double>(), 0.01);
        EXPECT_DOUBLE_EQ(window["family_to"].get<double>(), 10.0);
        EXPECT_NEAR(window["to"].get<double>() * well.TimeMatch() / 10.0, 1.0, 0.01);
        EXPECT_EQ(window["unit"], "hr");
        EXPECT_EQ(window["points"].get<int>() == 0, c.tFirst > 0.226);
        EXPECT_EQ(stage["curve"]["closest"], !c.bNoClosest && !c.bChosen);
        EXPECT_EQ(stage["curve"]["chosen"], c.bChosen);
        EXPECT_EQ(j["closest_curve"].is_null(), c.bNoClosest);
        EXPECT_EQ(j["curve_value"].is_null(), c.bNoClosest);
        EXPECT_EQ(HasNote(j, "stage 0 has no closest curve"), c.bNoClosest);
    }
}

// Next goes on from a stage without a closest curve: the radial stage is matched on its own
// windows, and the transition stage keeps its answer and its note.
TEST_F(SearchWindowTest, NextStageGoesOnFromAStageWithoutClosestCurve) {
    const RunResult r = Match(0.5, 100.0, {"--next-stage", "", "--json"});
    ASSERT_EQ(r.code, kExitOk) << r.err << r.out;
    const nlohmann::json j = ParseJson(r.out);
    ASSERT_EQ(j["stages"].size(), 2u);
    EXPECT_EQ(j["stages"][0]["search_window"]["points"], 0);
    EXPECT_EQ(j["stages"][0]["curve"]["closest"], false);
    const auto& radial = j["stages"][1];
    EXPECT_GT(radial["search_window"]["points"].get<int>(), 0);
    EXPECT_GT(radial["late_search_window"]["points"].get<int>(), 0);
    EXPECT_EQ(radial["curve"]["closest"], true);
    EXPECT_EQ(radial["late_curve_closest"], true);
    EXPECT_EQ(j["closest_curve"], radial["curve"]["label"]);
    EXPECT_TRUE(HasNote(j, "stage 0 has no closest curve"));
    EXPECT_FALSE(HasNote(j, "stage 1 has no closest"));
}

// The radial stage of the double-porosity model searches the first half of its family's span for
// the fissure curve and the second half for the total system's: a build-up that ends before the
// second half has a closest early curve and no closest late one, until the late curve is named.
TEST_F(SearchWindowTest, LateCurveWithoutDataInTheSecondHalf) {
    for (const bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed ? "late curve named" : "closest");
        std::vector<std::string> extra{"--stage", "1"};
        if (bNamed) extra.insert(extra.end(), {"--late-curve", "1000"});
        const RunResult text = Match(1e-3, 0.3, extra);
        ASSERT_EQ(text.code, kExitOk) << text.err << text.out;
        EXPECT_EQ(Has(text.out, "  no closest late curve: no data point lay in its late search window, tD/CD "), !bNamed)
            << text.out;
        EXPECT_EQ(Has(text.out, "name the total system's curve with --late-curve"), !bNamed) << text.out;
        extra.push_back("--json");
        const nlohmann::json j = ParseJson(Match(1e-3, 0.3, extra).out);
        ASSERT_TRUE(j.is_object());
        const auto& s = j["stages"][0];
        EXPECT_GT(s["search_window"]["points"].get<int>(), 0);
        EXPECT_EQ(s["late_search_window"]["points"], 0);
        EXPECT_EQ(s["curve"]["closest"], true);
        EXPECT_EQ(s["late_curve_closest"], false);
        EXPECT_FALSE(j["closest_curve"].is_null());
        EXPECT_EQ(HasNote(j, "stage 1 has no closest late curve"), !bNamed);
    }
}

}  // namespace
}  // namespace korva::match::test
