// The models a user can choose, as the stage plans and the string tables give them.
#include <gtest/gtest.h>

#include "korva_match/match_fixture.h"

namespace korva::match::test {
namespace {

TEST_F(MatchProgramTest, ListModelsShowsThePlansWithTheirStages) {
    const RunResult r = Run({"--list-models"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.out.find("model 1: Radial homogeneous with wellbore storage and skin\n    method 0 (Radial homogeneous)\n"
                         "      stage 0: Radial homogeneous: x = tD/CD, y = pD, curves by CDe2S\n"
                         "      stage 1: Sealing fault: x = tD/LD^2 (LD = L/rw), y = pD\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("model 4: Fractured well, finite conductivity"), std::string::npos) << r.out;
    // Models without a plan (0 and 5) are not offered.
    EXPECT_EQ(r.out.find("model 5:"), std::string::npos) << r.out;

    const RunResult j = Run({"--list-models", "--json"});
    ASSERT_EQ(j.code, kExitOk) << j.err;
    const nlohmann::json models = ParseJson(j.out)["models"];
    ASSERT_TRUE(models.is_array() && !models.empty()) << j.out;
    EXPECT_EQ(models[0]["code"], 1);
    EXPECT_EQ(models[0]["methods"][0]["stages"][1]["x"], "tD/LD^2 (LD = L/rw)");
    // The McKinley plan of model 1, which the engine's method list does not offer.
    EXPECT_EQ(models[0]["methods"][1]["method"], 1);
    EXPECT_EQ(models[0]["methods"][1]["stages"][0]["x"], "dt (min)");
}

}  // namespace
}  // namespace korva::match::test
