#include <algorithm>
#include <fstream>

#include "startup_fixture.h"

namespace korva::test {
namespace {

TEST_F(StartUpTest, TypeCurveTablesHoldTheCatalogueAndThePlan) {
    auto e = MakeEngine();
    EXPECT_EQ(e->TCData[13].szFileName, "RADCOMP");
    EXPECT_EQ(e->TCData[16].szFileExt, ".t?j");
    EXPECT_EQ(e->TCData[2].szFileName, e->TCData[3].szFileName);
    EXPECT_EQ(e->TCData[3].iRangeStart, 50);
    EXPECT_TRUE(e->TCData[23].bFixedTC);
    EXPECT_EQ(e->TCRelations[8].iResultID, -1);
    EXPECT_EQ(e->TCRelations[15].iResultID, 12);
    EXPECT_EQ(e->TCStages[4][0], (std::array<int, 4>{6, 8, 0, 127}));
    EXPECT_EQ(e->TCStages[1][1], (std::array<int, 4>{2, 3, 127, 127}));
    EXPECT_EQ(e->TCStages[14][1], (std::array<int, 4>{18, 1, 127, 127}));
    EXPECT_EQ(e->TCStages[17][0], (std::array<int, 4>{20, 127, 127, 127}));
    for (int row : {0, 5}) EXPECT_EQ(e->TCStages[row][0][0], 127);
    for (const auto& row : e->TCStages)
        for (const auto& method : row) EXPECT_EQ(method[3], 127);  // stage 3 unused in the constructed plan
}

TEST_F(StartUpTest, EveryAxisLabelKeyHasAText) {
    auto utils = MakeUtils();
    auto e = MakeEngine(utils);
    ASSERT_EQ(e->iAxisStrings.size(), 7u);
    for (const auto& plot : e->iAxisStrings) {
        ASSERT_EQ(plot.size(), 7u);
        for (const auto& test : plot) {
            ASSERT_EQ(test.size(), 8u);
            for (const auto& label : test)
                for (const auto& key : label) EXPECT_FALSE(utils->szLoadString(key).empty()) << key;
        }
    }
    // Each test type has exactly one default time function.
    ASSERT_EQ(e->TimeFuncValidate.size(), 7u);
    for (const auto& row : e->TimeFuncValidate) EXPECT_EQ(std::count(row.begin(), row.end(), 2), 1);
    EXPECT_EQ(e->iAxisStrings[1][1][1][0], "ST_AXISLABEL_HORNER");
    // Several test periods on the log-log plot: plain change on elapsed time, per unit rate on
    // superposition time.
    EXPECT_EQ(e->iAxisStrings[5][6][0][1], "ST_AXISLABEL_DPDER");
    EXPECT_EQ(e->iAxisStrings[5][6][3][1], "ST_AXISLABEL_DPQDER");
}

TEST_F(StartUpTest, CustomerModelCatalogueMatchesLibrariesWithoutCase) {
    auto folder = configDir / "customer";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Radial.dli", "RADIAL.DLM", "Probe.dli", "probe.dlm", "Orphan.dli", "Other.txt"})
        std::ofstream(folder / name) << "x";
    auto utils = MakeUtils();
    utils->Registry_WriteString("Configuration", "Korva-CustomerModels", folder.string());
    auto e = MakeEngine(utils);
    ASSERT_EQ(e->iNoOfCustomerModels, 2);
    EXPECT_EQ(e->lpCustomerModels[0].szModelName, "Probe");
    EXPECT_EQ(std::filesystem::path(e->lpCustomerModels[1].szLibraryFile).filename(), "RADIAL.DLM");
    auto messages = utils->RecordingPresenter()->Messages();
    ASSERT_EQ(messages.size(), 1u);  // the description without a library
    EXPECT_EQ(messages[0].text, utils->szLoadString("ST_DLI_ERROR20"));
}

}  // namespace
}  // namespace korva::test
