/*
 * Checks what the GRAPH constructor leaves in a fresh record, before it holds any data. The
 * parameterized test builds one record per plot type and compares flags, title and the ranges of
 * axes 0 to 3. The plain test looks at axis labels and at the sizes and fill values of the
 * containers. Both get their utility object from MakePlotRecUtils, so the expected texts are
 * lookup keys, not display wording.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/plotrec_utils.h"
#include "core/records_plot.h"

namespace korva {
namespace {

// Rows are filled by position, so reordering these fields would silently shift the values in the
// table below.
struct TypeDefaults {
    int iPlot;
    int iFlags;
    const char* szTitle;
    double x0, x1, y0, y1, x2lo, x2hi, r0, r1;
};

class GraphDefaults : public ::testing::TestWithParam<TypeDefaults> {};

TEST_P(GraphDefaults, FlagsTitleAndRangesByPlotType) {
    const TypeDefaults& c = GetParam();
    auto utils = test::MakePlotRecUtils();
    GRAPH g(c.iPlot, 2, 3, 4, utils);
    EXPECT_EQ(g.iFlags, c.iFlags);
    EXPECT_EQ(g.Title.szText, c.szTitle);
    // Row k is axis k, with the minimum in column 0 and the maximum in column 1. For plot type 0,
    // row 1 becomes {-2000, 10000}.
    const double expect[4][2] = {{c.x0, c.x1}, {c.y0, c.y1}, {c.x2lo, c.x2hi}, {c.r0, c.r1}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.arrAXIS[k].fMin, expect[k][0]);
        EXPECT_EQ(g.arrAXIS[k].fNormalMin, expect[k][0]);
        EXPECT_EQ(g.arrAXIS[k].fMax, expect[k][1]);
        EXPECT_EQ(g.arrAXIS[k].fNormalMax, expect[k][1]);
        EXPECT_EQ(g.arrAXIS[k].iUnitID1, -999);
        EXPECT_EQ(g.arrAXIS[k].iUnitID2, -999);
    }
    EXPECT_EQ(g.iPlotType, c.iPlot);
    // The constructor arguments 2, 3 and 4 differ, so a swapped pair would show up here.
    EXPECT_EQ(g.iWellNo, 2);
    EXPECT_EQ(g.iTPRNo, 3);
    EXPECT_EQ(g.iPressureCol, 4);
}

INSTANTIATE_TEST_SUITE_P(
    PlotTypes, GraphDefaults,
    ::testing::Values(TypeDefaults{0, 5, "ST_PLOT_TITLE0", -20, 180, -2000, 10000, 0, 1000, 0, 300},
                      TypeDefaults{1, 6, "ST_PLOT_TITLE1", 0, 4000, 0, 5, 0, 1000, 0, 1000},
                      TypeDefaults{3, 6, "ST_PLOT_TITLE3", -3, 2, 0, 1000, -3, 2, 0, 1000},
                      TypeDefaults{7, 6, "ST_PLOT_TITLE7", -3, 2, -3, 2, -3, 2, -3, 2},
                      TypeDefaults{10, 6, "ST_PLOT_TITLE10", -2, 2, -2, 2, -2, 2, -2, 2},
                      TypeDefaults{12, 7, "ST_PLOT_TITLE12", 0, 1000, 0, 1000, 0, 1000, 0, 1000},
                      TypeDefaults{13, 7, "ST_PLOT_TITLE18", 0, 1000, 0, 1000, 0, 1000, 0, 1000},
                      TypeDefaults{14, 7, "ST_PLOT_TITLE18", 0, 1000, 0, 1000, 0, 1000, 0, 1000},
                      TypeDefaults{15, 6, "", 0, 0, 0, 0, 0, 0, 0, 0},
                      TypeDefaults{-1, 6, "", 0, 0, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<TypeDefaults>& i) {
        // gtest allows only letters, digits and underscores in these names, so -1 needs a spelling
        // without the minus sign.
        return i.param.iPlot < 0 ? std::string("minus1") : "type" + std::to_string(i.param.iPlot);
    });

TEST(GraphRecord, NewRecordIsEmptyWithFreeSelectionsAndExtraLabels) {
    auto utils = test::MakePlotRecUtils();
    GRAPH dst(1, 0, 0, 1, utils);
    EXPECT_EQ(dst.arrAXIS[0].szText, "ST_XLABEL7");
    EXPECT_EQ(dst.arrAXIS[1].szText, "ST_YLABEL1");
    EXPECT_EQ(dst.arrAXIS[2].szText, "ST_GENERAL_STRING58");
    EXPECT_EQ(dst.arrAXIS[3].szText, "ST_XLABEL30");
    GRAPH skin(9, 0, 0, 1, utils);
    EXPECT_EQ(skin.arrAXIS[0].szText, "ST_GENERAL_STRING56");
    EXPECT_EQ(skin.arrAXIS[1].szText, "ST_YLABEL23");

    GRAPH odd(42, 0, 0, 1, utils);
    EXPECT_EQ(odd.arrAXIS[3].szText, "ST_GENERAL_STRING59");
    for (const GRAPH* g : {&dst, &odd}) {
        // ASSERT rather than EXPECT, because the loop below indexes 600 entries and would read
        // past the end of a shorter container.
        ASSERT_EQ(g->lpSelectedPoints.size(), 600u);
        ASSERT_EQ(g->lpDeletedPoints.size(), 600u);
        for (int i = 0; i < 600; ++i) {
            EXPECT_EQ(g->lpSelectedPoints[i].iDataSet, -1);
            EXPECT_EQ(g->lpDeletedPoints[i].iDataSet, -1);
        }
        ASSERT_EQ(g->iArrCurrentTPRIndex.size(), 10000u);
        // ASSERT stops at the first wrong entry instead of reporting up to 10000 failures.
        for (int v : g->iArrCurrentTPRIndex) ASSERT_EQ(v, -1);
        EXPECT_EQ(g->iNoOfDataSets, 0);
        EXPECT_TRUE(g->lpDataSets.empty());
        EXPECT_EQ(g->iNoOfLines, 0);
        EXPECT_TRUE(g->lpLineData.empty());
        EXPECT_EQ(g->Results.iNoOfResults, 0);
        // Axis 4 keeps zero values: no label, unit IDs 0.
        EXPECT_EQ(g->arrAXIS[4].szText, "");
        EXPECT_EQ(g->arrAXIS[4].iUnitID1, 0);
        EXPECT_EQ(g->arrAXIS[4].iUnitID2, 0);
        // The cast turns the unsigned constant into the negative int -16777216, so both sides
        // compare as signed values.
        EXPECT_EQ(g->Description.Colour, static_cast<int>(0xFF000000u));
        EXPECT_EQ(g->iFirstTP, 10001);
        EXPECT_EQ(g->iCurrentInterpretation, -1);
        EXPECT_EQ(g->Zoom.dYMin.size(), 25u);
        EXPECT_EQ(g->TPRMarkedPoints.size(), 50u);
        EXPECT_EQ(g->DataPrepPlotList.size(), 256u);
    }
}

}  // namespace
}  // namespace korva
