// The models a user can choose, as the stage plans and the string tables give them.
#include <gtest/gtest.h>

#include "korva_match/match_fixture.h"

namespace korva::match::test {
namespace {

TEST_F(MatchProgramTest, ListModelsShowsThePlansWithTheirStages) {
    const RunResult r = Run({"--list-models"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.out.find("model 1: Radial homogeneous with wellbore storage and skin\n    method 0 (Radial homogeneous): stages 0 Radial homogeneous, 1 Boundary\n"
                         "    method 1 (McKinley): stages 0 McKinley (early time), 1 McKinley (late time)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("model 4: Fractured well, finite conductivity"), std::string::npos) << r.out;
    // Models without a plan (0 and 5) are not offered.
    EXPECT_EQ(r.out.find("model 5:"), std::string::npos) << r.out;

    const RunResult j = Run({"--list-models", "--json"});
    ASSERT_EQ(j.code, kExitOk) << j.err;
    EXPECT_NE(j.out.find(R"x({"code": 1, "name": "Radial homogeneous with wellbore storage and skin", "methods": [{"method": 0, "name": "Radial homogeneous", "stages": ["Radial homogeneous", "Boundary"]}, {"method": 1, "name": "McKinley", "stages": ["McKinley (early time)", "McKinley (late time)"]}]})x"),
              std::string::npos)
        << j.out;
}

}  // namespace
}  // namespace korva::match::test
