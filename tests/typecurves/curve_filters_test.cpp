// Curve labels, filters, the shown-curve list and the texts naming a curve, on a family of ten
// curves with two labels (CD and S) built in memory.
#include <algorithm>

#include "tc_fixture.h"
#include "typecurves/curve_filters.h"

namespace korva::testing {
namespace {

const char* const kCD[] = {"1", "1", "10", "10", "100", "100", "1000", "1000", "10000", "10000"};
const char* const kS[] = {"-2", "0", "5", "10", "20", "-2", "0", "5", "10", "20"};

class TCFilters : public TCTest {
protected:
    // The family table and label store as the reader leaves them.
    void MakeFamily(bool withDerivatives) {
        TPRPtr t;
        ASSERT_TRUE(engine->bCreateTPR(t, 3, withDerivatives ? 21 : 11, true));
        engine->lpTCFamilyTPR = t;
        engine->iDeriv = withDerivatives ? 2 : 1;
        engine->iNumLabelNames = 2;
        engine->aslabelNames[0] = "CD";
        engine->aslabelNames[1] = "S";
        for (int c = 0; c < 10; ++c) {
            engine->TCSetColumnLabelValue(c, 0, kCD[c], 0);
            engine->TCSetColumnLabelValue(c, 1, kS[c], 0);
        }
        engine->iNumFilterDefaults = 0;
        engine->TCInitCurveFilterValues();
    }
    void Filter(int label, int from, int to, int mode) {
        engine->aiFilterFromIndex[static_cast<std::size_t>(label)] = from;
        engine->aiFilterToIndex[static_cast<std::size_t>(label)] = to;
        engine->aiFilterSkipIndex[static_cast<std::size_t>(label)] = mode;
    }
    std::vector<int> Shown() {
        int n = -1;
        engine->TCEnumDisplayedCurves(n);
        EXPECT_EQ(n, engine->iNumDisplayedCurves);
        return {engine->aiDisplayedCurves.begin(), engine->aiDisplayedCurves.begin() + n};
    }
    std::string Combo(int pos, int label) { return engine->asFilterComboText[static_cast<std::size_t>(pos)][static_cast<std::size_t>(label)]; }
};

TEST_F(TCFilters, DistinctValuesInOrderOfFirstOccurrence) {
    MakeFamily(false);
    EXPECT_EQ(engine->TCSetFilterComboLists(0), 5);
    EXPECT_EQ(Combo(0, 0), "1");
    EXPECT_EQ(Combo(4, 0), "10000");
    EXPECT_EQ(engine->TCSetFilterComboLists(1), 5);
    EXPECT_EQ(Combo(2, 1), "5");
    // with no filter defaults every label shows all over its whole list
    EXPECT_EQ(engine->aiFilterToIndex[0], 4);
    EXPECT_EQ(engine->aiFilterSkipIndex[1], kTCFilterShowAll);

    // twelve curves 1, 2, 5, 1, 2, 5 ... give 1, 2, 5; texts never set compare equal
    TPRPtr t;
    ASSERT_TRUE(engine->bCreateTPR(t, 1, 14, true));
    engine->lpTCFamilyTPR = t;
    engine->iDeriv = 1;
    const char* v[] = {"1", "2", "5"};
    for (int c = 0; c < 12; ++c) engine->TCSetColumnLabelValue(c, 0, v[c % 3], 0);
    engine->TCSetColumnLabelValue(12, 0, "", 0);
    EXPECT_EQ(engine->TCSetFilterComboLists(0), 4);
    EXPECT_EQ(Combo(2, 0), "5");
    EXPECT_EQ(Combo(3, 0), "");
    // case matters
    engine->TCSetColumnLabelValue(0, 2, "a", 0);
    engine->TCSetColumnLabelValue(1, 2, "A", 0);
    EXPECT_EQ(engine->TCSetFilterComboLists(2), 3);
}

TEST_F(TCFilters, FilterModes) {
    MakeFamily(false);
    struct Case {
        const char* what;
        int cdFrom, cdTo, cdMode, sFrom, sTo, sMode;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"all", 0, 4, 0, 0, 4, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"skip one up", 0, 4, 1, 0, 4, 0, {0, 1, 4, 5, 8, 9}},
        {"skip one down", 4, 0, 1, 0, 4, 0, {0, 1, 4, 5, 8, 9}},
        {"skip two", 0, 4, 2, 0, 4, 0, {0, 1, 6, 7}},
        {"skip two down", 4, 0, 2, 0, 4, 0, {2, 3, 8, 9}},
        {"show only, To below From", 0, 4, 0, 3, 0, 3, {0, 1, 2, 3, 5, 6, 7, 8}},
        {"show only on both labels", 1, 3, 3, 2, 4, 3, {2, 3, 4, 7}},
        // a match of a skip mode shows the curve whatever the later labels say
        {"skip wins over later labels", 0, 0, 1, 3, 4, 3, {0, 1}},
        // a later skip label is only reached by curves that pass the show-only label before it
        {"show only then skip", 0, 2, 3, 4, 4, 1, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Filter(0, c.cdFrom, c.cdTo, c.cdMode);
        Filter(1, c.sFrom, c.sTo, c.sMode);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(TCFilters, DerivativeColumnFollowsItsCurve) {
    MakeFamily(true);
    Filter(0, 0, 4, 2);  // curves 0, 1, 6, 7
    for (int c = 0; c < 10; ++c) {
        const bool shown = c == 0 || c == 1 || c == 6 || c == 7;
        EXPECT_EQ(engine->TCColumnMeetsFilterCriteria(*engine->lpTCFamilyTPR, c + 1), shown) << c;
        EXPECT_EQ(engine->TCColumnMeetsFilterCriteria(*engine->lpTCFamilyTPR, 11 + c), shown) << c;
    }
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 6, 7}));
    // a family without label names shows every curve
    engine->iNumLabelNames = 0;
    EXPECT_EQ(Shown().size(), 10u);
}

TEST_F(TCFilters, NumberConversions) {
    MakeFamily(false);
    Filter(0, 0, 4, 2);
    Shown();
    EXPECT_EQ(engine->TCRawCurveNumToDisplayNum(6), 2);
    EXPECT_EQ(engine->TCRawCurveNumToDisplayNum(0), 0);
    EXPECT_EQ(engine->TCRawCurveNumToDisplayNum(3), 0);  // not shown
    EXPECT_EQ(engine->TCDisplayNumToRawCurveNum(3), 7);
    EXPECT_EQ(engine->TCDisplayNumToRawCurveNum(-1), -1);
    EXPECT_EQ(engine->TCDisplayNumToRawCurveNum(4), 4);
    EXPECT_EQ(engine->TCDisplayNumToRawCurveNum(250), 250);
}

TEST_F(TCFilters, DefaultFiltersAreClampedIntoTheList) {
    MakeFamily(false);
    engine->iNumFilterDefaults = 1;
    engine->aiDefFilterFromIndex[0] = 7;
    engine->aiDefFilterToIndex[0] = -1;
    engine->aiDefFilterSkipIndex[0] = 1;
    engine->aiFilterSkipIndex[1] = 3;
    engine->TCInitCurveFilterValues();
    EXPECT_EQ(engine->aiFilterFromIndex[0], 4);
    EXPECT_EQ(engine->aiFilterToIndex[0], 0);
    EXPECT_EQ(engine->aiFilterSkipIndex[0], 1);
    EXPECT_EQ(engine->aiFilterFromIndex[1], 0);
    EXPECT_EQ(engine->aiFilterToIndex[1], 4);
    EXPECT_EQ(engine->aiFilterSkipIndex[1], 0);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 4, 5, 8, 9}));
    // an unknown mode shows all
    engine->aiDefFilterSkipIndex[0] = 9;
    engine->TCInitCurveFilterValues();
    EXPECT_EQ(engine->aiFilterSkipIndex[0], 0);
}

TEST_F(TCFilters, TextsAndValuesOfACurve) {
    MakeFamily(false);
    std::string text;
    engine->ConvertColumnToText(1, text, 0);
    EXPECT_EQ(text, "CD=1, S=-2");
    engine->ConvertColumnToAbbrevText(4, text, 0);
    EXPECT_EQ(text, "10, 10");
    double v = -1, v1 = -1;
    engine->ConvertColumnToDcurveValues(3, v, v1);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(v1, 5);

    // one label: the second value keeps what it had; a text that is not a number gives 0
    engine->iNumLabelNames = 1;
    engine->TCSetColumnLabelValue(0, 0, "abc", 0);
    v1 = 42;
    engine->ConvertColumnToDcurveValues(1, v, v1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(v1, 42);

    // the horizontal-well families name the Zwd and Lwd forms
    engine->iTCModel = 12;
    engine->aslabelNames[0] = "L";
    engine->TCSetColumnLabelValue(0, 0, "0.5", 0);
    engine->ConvertColumnToText(1, text, 0);
    EXPECT_EQ(text, "Zwd=LLwd=0.5");
    // an empty label name gets no "="
    engine->iTCModel = 1;
    engine->aslabelNames[0] = "";
    engine->ConvertColumnToText(1, text, 0);
    EXPECT_EQ(text, "0.5");
    // no label names: the column name
    engine->iNumLabelNames = 0;
    engine->lpTCFamilyTPR->lpColData[2]->szDataName = "curve two";
    engine->ConvertColumnToText(2, text, 0);
    EXPECT_EQ(text, "curve two");
}

TEST(TCListRule, SplitsByCapacity) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitTCList("a,b,c", 2), (V{"a", "b"}));
    EXPECT_EQ(SplitTCList("a", 3), (V{"a"}));
    EXPECT_EQ(SplitTCList("a,b", 5), (V{"a", "b"}));
    EXPECT_EQ(SplitTCList("a,,b", 5), (V{"a", "", "b"}));
    EXPECT_EQ(SplitTCList("a,b,", 5), (V{"a", "b", ""}));
    EXPECT_EQ(SplitTCList("", 1), (V{""}));
    EXPECT_EQ(SplitTCList("a,b", 1), (V{"a"}));
    EXPECT_TRUE(SplitTCList("a", 0).empty());
}

}  // namespace
}  // namespace korva::testing
