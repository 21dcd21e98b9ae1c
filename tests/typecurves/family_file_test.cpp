// Reading family files into the family table, the file check per family, the next-stage loader
// and the end of a match. Every file is written by the test into its own folder.
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/KorvaneEvent.h"
#include "core/records_plot.h"
#include "support/fifo_guard.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "support/regular_file.h"
#include "tc_fixture.h"
#include "typecurves/family_file.h"
#include "typecurves/selection_dialogs.h"

namespace korva::testing {
namespace {

// A family file: header, x values, then per curve its label line and values, then (derivative
// flag 2) per curve a label line and derivative lines.
struct Family {
    // Fields are separated by blanks: model, curve count, point count, axis flag, derivative flag,
    // then optionally the label names, the label location preferences and the default filter as
    // from,to,skip triples. Nothing here compares the counts with the vectors below, so a test can
    // write a header that contradicts its data.
    std::string header;
    // Kept as text, like the other values, so a test can put "ten", "nan" or a blank where a
    // number belongs.
    std::vector<std::string> x;
    std::vector<std::pair<std::string, std::vector<std::string>>> curves;
    // Stays empty for a family without derivatives; Lines() then ends after the last curve value.
    std::vector<std::pair<std::string, std::vector<std::string>>> derivatives;

    // Flattens the family into the line order the reader expects. With 2 curves, 3 points and
    // derivatives that is 1 + 3 + 2 x (1 + 3) + 2 x (1 + 3) = 20 lines, which tests that damage
    // one numbered line rely on.
    std::vector<std::string> Lines() const {
        std::vector<std::string> l{header};
        l.insert(l.end(), x.begin(), x.end());
        for (const auto& [label, v] : curves) {
            l.push_back(label);
            l.insert(l.end(), v.begin(), v.end());
        }
        for (const auto& [label, v] : derivatives) {
            l.push_back(label);
            l.insert(l.end(), v.begin(), v.end());
        }
        return l;
    }
};

// n points x = 1, 10, 100 ...; curve c holds (c + 1) * x, its derivative (c + 1) * 0.5 * x.
Family MakeFamily(const std::string& header, int curves, int points, bool derivatives,
                  const std::vector<std::string>& labels = {}) {
    Family f;
    f.header = header;
    // Powers of ten make the expected cells easy to work out: on a log axis row r of x is stored
    // as r.
    for (int r = 0; r < points; ++r) f.x.push_back(FormatGeneral(std::pow(10.0, r)));
    for (int c = 0; c < curves; ++c) {
        std::vector<std::string> v, d;
        for (int r = 0; r < points; ++r) {
            v.push_back(FormatGeneral((c + 1) * std::pow(10.0, r)));
            // Curve index 1 at row 2 gives 2 x 0.5 x 100 = 100, half of the curve's own 200.
            d.push_back(FormatGeneral((c + 1) * 0.5 * std::pow(10.0, r)));
        }
        // Curves beyond the given labels are labelled with their index as text, so an empty list
        // gives "0", "1" and so on.
        const std::string label = c < static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(c)] : std::to_string(c);
        f.curves.emplace_back(label, v);
        // The derivative block repeats the curve's label, as each block in the file opens with a
        // label line of its own.
        if (derivatives) f.derivatives.emplace_back(label, d);
    }
    return f;
}

// Fixture for tests that write a family file, import it and look at the engine's state. The
// selected model, method and stage decide which family a file has to fit, so a test that changes
// them also changes which files are accepted.
class TCFamilyFile : public TCTest {
protected:
    void SetUp() override {
        TCTest::SetUp();
        // family 1: model 1, method 0, stage 0
        engine->iModel = 1;
        engine->iMethod = 0;
        engine->iStage = 0;
    }
    // Writes the file and imports it as a new family. The result is empty on success and otherwise
    // the key of the refusal. A test that loads several times keeps the same engine, so state left
    // by one load can show in the next.
    std::string Load(const Family& f, const std::string& name = "family.tch") {
        engine->FileInfo1.szFilename = folder.Write(name, f.Lines());
        return engine->iTCImport(true);
    }
    // Reads one stored cell, rows and columns counted from 0 and column 0 holding x. Values come
    // back as stored, hence as log10 for most families here. A family must be loaded, as the
    // pointer is dereferenced; a failed read fails the test and yields 0.
    double Cell(int row, int col) {
        double v = 0;
        EXPECT_TRUE(engine->bGetRowData(*engine->lpTCFamilyTPR, row, row, 1, col, v));
        return v;
    }
    // Curve c has its name in column c + 1, since column 0 is x.
    std::string Name(int col) { return engine->lpTCFamilyTPR->lpColData[static_cast<std::size_t>(col)]->szDataName; }
    // The row here counts curves from 0, without the x column, so it is one less than the column
    // used by Name(). Derivatives follow the curves: with 3 curves, row 4 is the derivative of
    // curve 1. k picks the label name.
    std::string Label(int row, int k) { return engine->asColumnLabelValues[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)]; }
    // Counts error messages with this key since the list was last cleared. Counts add up over
    // several loads in one test, and messages of another kind are left out.
    int Messages(const std::string& key) {
        int n = 0;
        for (const auto& [kind, k] : utils->messages) n += (kind == kMsgError && k == key);
        return n;
    }

    TCFolder folder;
};

TEST_F(TCFamilyFile, FullHeaderWithTwoLabelsAndDerivatives) {
    // Read field by field: model 1, 3 curves, 20 points, axis flag 0, derivative flag 2, label
    // names CD and S, location preferences 1 and 2, and the filter triples 0,5,1 for CD and 0,9,2
    // for S.
    const Family f = MakeFamily("1 3 20 0 2 CD,S 1,2 0,5,1,0,9,2", 3, 20, true, {"100,0", "100,5", "1000,0"});
    ASSERT_EQ(Load(f), "");
    const TPR_DATA& t = *engine->lpTCFamilyTPR;
    EXPECT_EQ(engine->iTCModel, 1);
    EXPECT_EQ(engine->iNumPoints, 20);
    EXPECT_EQ(engine->jaxFlag, 0);
    EXPECT_EQ(engine->iDeriv, 2);
    EXPECT_EQ(engine->igTCDeriv, 2);
    // One x column, 3 curves and 3 derivatives.
    EXPECT_EQ(t.iNoOfDataColumns, 7);
    EXPECT_EQ(t.lNoOfDataRows, 20);
    EXPECT_EQ(t.szTPRDescription, "ST_TC_DESCRIP1");
    EXPECT_EQ(engine->iNumLabelNames, 2);
    EXPECT_EQ(engine->aslabelNames[0], "CD");
    EXPECT_EQ(engine->aslabelNames[1], "S");
    EXPECT_EQ(engine->iNumLabelLocationPreferences, 2);
    EXPECT_EQ(engine->aiLabelLocationPreference[0], 1);
    EXPECT_EQ(engine->aiLabelLocationPreference[1], 2);
    EXPECT_EQ(engine->iNumFilterDefaults, 2);
    EXPECT_EQ(engine->aiDefFilterFromIndex[0], 0);
    EXPECT_EQ(engine->aiDefFilterToIndex[0], 5);
    EXPECT_EQ(engine->aiDefFilterSkipIndex[0], 1);
    EXPECT_EQ(engine->aiDefFilterFromIndex[1], 0);
    EXPECT_EQ(engine->aiDefFilterToIndex[1], 9);
    EXPECT_EQ(engine->aiDefFilterSkipIndex[1], 2);
    // the active filters start from the defaults, pulled into the two distinct values of each label
    EXPECT_EQ(engine->aiFilterToIndex[0], 1);
    EXPECT_EQ(engine->aiFilterToIndex[1], 1);
    // Only the upper index was pulled in, from 9 to 1; the third item of the triple stays as the
    // header gave it.
    EXPECT_EQ(engine->aiFilterSkipIndex[1], 2);
    int shown = 0;
    engine->TCEnumDisplayedCurves(shown);
    EXPECT_EQ(shown, 2);  // CD = 100 only (position 0 of 100, 1000)

    // log10 of every value; curve c in column c + 1, its derivative in column 4 + c
    EXPECT_DOUBLE_EQ(Cell(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(Cell(19, 0), 19.0);
    // Row 2 is x = 100 and column 3 is curve 2, so 3 x 100 = 300. Its derivative three columns
    // further on is 3 x 0.5 x 100 = 150.
    EXPECT_DOUBLE_EQ(Cell(2, 3), std::log10(300.0));
    EXPECT_DOUBLE_EQ(Cell(2, 6), std::log10(150.0));
    // The items of the label line "100,5" are joined again with a comma and a blank, and the
    // derivative column carries the same name as its curve.
    EXPECT_EQ(Name(2), "100, 5");
    EXPECT_EQ(Name(5), "100, 5");
    EXPECT_EQ(Label(1, 1), "5");
    EXPECT_EQ(Label(4, 1), "5");  // derivative labels follow the curves
    std::string text;
    // Column 3 is curve 2 with the label line "1000,0"; each item is paired with its label name
    // from the header.
    engine->ConvertColumnToText(3, text, 0);
    EXPECT_EQ(text, "CD=1000, S=0");

    EXPECT_EQ(engine->iPdCurves, 1);
    EXPECT_EQ(engine->iStageStatus[0], 0);
    // A successful load also copies the header values into the iOld fields, so these must agree
    // with the new file and not with the state before it.
    EXPECT_EQ(engine->iOldTCModel, 1);
    EXPECT_EQ(engine->iNumOldPoints, 20);
    EXPECT_EQ(engine->jOldaxFlag, 0);
    EXPECT_EQ(engine->iOldDeriv, 2);
    EXPECT_TRUE(engine->bRedrawCurves);
    EXPECT_TRUE(utils->messages.empty());
}

TEST_F(TCFamilyFile, ShortHeaders) {
    // four fields: axis flag 0 and derivative flag 1 whatever the fourth says
    ASSERT_EQ(Load(MakeFamily("1 2 3 4", 2, 3, false, {"10", "20"})), "");
    EXPECT_EQ(engine->jaxFlag, 0);
    EXPECT_EQ(engine->iDeriv, 1);
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 3);
    // no label field: one empty name; the label line is the value and the column name
    EXPECT_EQ(engine->iNumLabelNames, 1);
    EXPECT_EQ(engine->aslabelNames[0], "");
    EXPECT_EQ(Name(2), "20");
    std::string text;
    engine->ConvertColumnToText(2, text, 0);
    // With an empty label name the text is the bare value, without an equals sign.
    EXPECT_EQ(text, "20");
    EXPECT_EQ(engine->iNumLabelLocationPreferences, 0);
    EXPECT_EQ(engine->iNumFilterDefaults, 0);
}

TEST_F(TCFamilyFile, SingleLabelNameIsAlsoZwd) {
    // The sixth field is taken both as the label name and, when it is the one name, as a number
    // for fZwd.
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 0.5", 1, 2, false)), "");
    EXPECT_EQ(engine->fZwd, 0.5);
    EXPECT_EQ(engine->aslabelNames[0], "0.5");
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 CD", 1, 2, false)), "");
    // "CD" is no number, so the 0.5 left by the first load is overwritten with 0.
    EXPECT_EQ(engine->fZwd, 0.0);
    // two names: Zwd is left alone
    engine->fZwd = 0.3;
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 0.5,S", 1, 2, false, {"1,2"})), "");
    EXPECT_EQ(engine->fZwd, 0.3);
}

TEST_F(TCFamilyFile, LabelLinesWithTooManyAndTooFewItems) {
    // Two label names are announced, so the third item is dropped; the blanks around the line do
    // not reach the labels.
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 A,B", 1, 2, false, {"  a,b,c "})), "");
    EXPECT_EQ(Label(0, 0), "a");
    EXPECT_EQ(Label(0, 1), "b");
    EXPECT_EQ(Name(1), "a, b");
    // Missing items become empty strings, yet the column name still joins all three, which leaves
    // "a, , " with its separators.
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 A,B,C", 1, 2, false, {"a"})), "");
    EXPECT_EQ(Label(0, 0), "a");
    EXPECT_EQ(Label(0, 1), "");
    EXPECT_EQ(Label(0, 2), "");
    EXPECT_EQ(Name(1), "a, , ");
}

TEST_F(TCFamilyFile, TwoItemDefaultFilterKeepsTheEarlierTo) {
    // The order of the three loads matters: this one puts 5 into the To index, and the next file
    // has to leave it there.
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 A,B 0 4,5,1", 1, 2, false, {"1,2"})), "");
    EXPECT_EQ(engine->aiDefFilterToIndex[0], 5);
    // In "0,3" the first item is From and the last one is taken as the skip value, so no item is
    // left for To.
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 A,B 0 0,3", 1, 2, false, {"1,2"})), "");
    EXPECT_EQ(engine->iNumFilterDefaults, 1);
    EXPECT_EQ(engine->aiDefFilterFromIndex[0], 0);
    EXPECT_EQ(engine->aiDefFilterToIndex[0], 5);
    EXPECT_EQ(engine->aiDefFilterSkipIndex[0], 3);
    // the text after the last comma is the mode of the triple it falls in
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 A,B 0 1,2,1,7", 1, 2, false, {"1,2"})), "");
    EXPECT_EQ(engine->iNumFilterDefaults, 2);
    EXPECT_EQ(engine->aiDefFilterFromIndex[1], 0);  // from the first file
    EXPECT_EQ(engine->aiDefFilterSkipIndex[1], 7);
}

TEST_F(TCFamilyFile, EmptyDerivativeLines) {
    Family f = MakeFamily("1 1 3 0 2 A", 1, 3, true);
    f.derivatives[0].second[1] = "";
    // A line of blanks counts as empty, just as a line without characters does.
    f.derivatives[0].second[2] = "   ";
    ASSERT_EQ(Load(f), "");
    // Column 2 is the derivative, as there is one curve; at x = 1 it is 1 x 0.5 x 1.
    EXPECT_DOUBLE_EQ(Cell(0, 2), std::log10(0.5));
    EXPECT_TRUE(std::isnan(Cell(1, 2)));  // log10(-1): missing
    EXPECT_TRUE(std::isnan(Cell(2, 2)));
    EXPECT_TRUE(utils->messages.empty());

    // a plain slug period: family 20 (model 101), Pd and derivatives as they stand, x as log10
    SetTestClass(1);
    f.header = "101 1 3 0 2 A";
    ASSERT_EQ(Load(f, "slug.tcs"), "");
    // x = 10 becomes 1 while the curve value 10 beside it stays 10, so the two axes are converted
    // independently of each other.
    EXPECT_DOUBLE_EQ(Cell(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(Cell(1, 1), 10.0);
    EXPECT_DOUBLE_EQ(Cell(0, 2), 0.5);
    // Without the logarithm the stored number itself shows: an empty derivative line is read as
    // -1, which on a log axis turned into NaN above.
    EXPECT_DOUBLE_EQ(Cell(1, 2), -1.0);
    EXPECT_EQ(engine->iPdCurves, 0);  // what the slug family offers
}

TEST_F(TCFamilyFile, CartesianProductionDataFamilyKeepsItsValues) {
    engine->bgDoingPDATypecurves = true;
    engine->igPDATC = 2;  // family 1
    // The same file is loaded twice in this test and igPDATC alone differs, so the difference in
    // the stored values comes from that setting.
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1", 1, 2, false)), "");
    EXPECT_DOUBLE_EQ(Cell(1, 0), 10.0);
    EXPECT_DOUBLE_EQ(Cell(1, 1), 10.0);
    // The stage status differs as well: 3 with the values kept, 0 once the second load has
    // converted them to log10.
    EXPECT_EQ(engine->iStageStatus[0], 3);
    engine->igPDATC = 1;
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1", 1, 2, false)), "");
    EXPECT_DOUBLE_EQ(Cell(1, 0), 1.0);
    EXPECT_EQ(engine->iStageStatus[0], 0);
}

TEST_F(TCFamilyFile, FileMustFitTheFamilyOfTheStage) {
    engine->iStage = 1;  // model 1 method 0 stage 1: the boundary family
    // Model 1 is right for this family but axis flag 0 is not. Nothing was loaded before, so the
    // family pointer must still be null after the refusal.
    EXPECT_EQ(Load(MakeFamily("1 1 2 0 1", 1, 2, false), "faults.tcb"), "ST_TC_ERROR20");
    EXPECT_FALSE(engine->lpTCFamilyTPR);
    // Axis flag 4 is what this family accepts; the model is the same as in the refused file.
    EXPECT_EQ(Load(MakeFamily("1 1 2 4 2", 1, 2, true), "faults.tcb"), "");
    EXPECT_EQ(engine->iPdCurves, 2);

    struct Case {
        int family;
        // The engine's selection, from which iGetMatchType has to give the family number above.
        int model, method, stage;
        // The first header field of a matching file. It need not equal the selected model: family
        // 2 is selected with model 1 and takes files of model 109.
        int fileModel;
        std::vector<int> axes;  // accepted axis flags among 0..11
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1, {0}},        {2, 1, 1, 0, 109, {0}},      {3, 1, 1, 1, 109, {0}},
        {4, 2, 0, 0, 2, {0, 5}},     {5, 3, 0, 0, 3, {0, 5}},     {6, 4, 0, 0, 7, {0, 5}},
        {7, 4, 1, 0, 7, {0, 11}},    {8, 4, 0, 1, 7, {0, 9}},     {9, 6, 0, 0, 8, {0}},
        {10, 6, 1, 0, 8, {0, 6}},    {11, 7, 0, 0, 8, {0, 8}},    {12, 8, 0, 0, 10, {0}},
        {13, 9, 0, 0, 17, {0}},      {14, 10, 0, 0, 16, {0}},     {15, 1001, 0, 0, 13, {0, 10}},
        {16, 1001, 1, 0, 12, {0, 10}}, {17, 1003, 0, 0, 15, {0, 10}}, {18, 1003, 1, 0, 14, {0, 10}},
        {21, 11, 0, 0, 18, {0}},
    };
    for (const Case& c : cases) {
        engine->iModel = c.model;
        engine->iMethod = c.method;
        engine->iStage = c.stage;
        // Checked first, so that a wrong selection in the table stops the test here instead of
        // looking like a fault in the file check.
        ASSERT_EQ(engine->iGetMatchType(c.model, c.method, c.stage), c.family);
        for (int ax = 0; ax <= 11; ++ax) {
            // For family 7 this is true at flags 0 and 11 and false at the ten others in between.
            const bool ok = std::find(c.axes.begin(), c.axes.end(), ax) != c.axes.end();
            EXPECT_EQ(engine->bIsFileValid(c.fileModel, ax), ok) << c.family << " axis " << ax;
            // The neighbouring model number must be refused at each of these axis flags, also at
            // those the right model would be accepted with.
            EXPECT_FALSE(engine->bIsFileValid(c.fileModel + 1, ax)) << c.family;
        }
    }
    SetTestClass(2);
    EXPECT_TRUE(engine->bIsFileValid(6, 0));
    EXPECT_FALSE(engine->bIsFileValid(6, 1));
    // the two-compartment families and no family take any file
    SetTestClass(0);
    engine->iModel = 0;
    EXPECT_TRUE(engine->bIsFileValid(55, 3));
    // The boundary type is set before SetupTCStages, and model, method and stage after it, so that
    // stage 2 of model 1 leads to the family asserted below.
    layer().BoundGeom.iBoundaryType = 10;
    engine->SetupTCStages();
    engine->iModel = 1;
    engine->iMethod = 0;
    engine->iStage = 2;
    // Without this check the next expectation could pass for the wrong reason, since a selection
    // with no family accepts the file as well.
    ASSERT_EQ(engine->iGetMatchType(1, 0, 2), 22);
    EXPECT_TRUE(engine->bIsFileValid(55, 3));
}

TEST_F(TCFamilyFile, SecondFileReplacesTheFamilyAndARefusedOneLeavesIt) {
    // The first file is the richer one: 3 curves, derivatives, two label names and a default
    // filter. Whatever the second load failed to clear would show.
    ASSERT_EQ(Load(MakeFamily("1 3 4 0 2 CD,S 0 0,1,1", 3, 4, true, {"1,0", "2,0", "3,0"})), "");
    ASSERT_EQ(Load(MakeFamily("1 2 3 0 1 M", 2, 3, false, {"7", "8"})), "");
    // Kept to compare pointers later: a refused import must leave this very object in place, not
    // an equal copy.
    const TPRPtr second = engine->lpTCFamilyTPR;
    EXPECT_EQ(second->iNoOfDataColumns, 3);
    EXPECT_EQ(second->lNoOfDataRows, 3);
    EXPECT_EQ(engine->iDeriv, 1);
    EXPECT_EQ(engine->iNumLabelNames, 1);
    // Row 2 was curve "3,0" in the first file, but the second file has just two curves and no
    // derivatives, so the row has to be empty again.
    EXPECT_EQ(Label(2, 0), "");  // nothing left of the first family's store
    EXPECT_EQ(Label(0, 1), "");
    EXPECT_EQ(engine->iNumFilterDefaults, 0);

    // refused files keep the family and its header as they were
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* key;
    };
    // Each header field and the number of label names differ from the loaded family, so any value
    // taken over before the refusal would be noticed.
    const Family wrongModel = MakeFamily("109 4 5 3 2 X,Y,Z 1 0,0,3", 4, 5, true);
    // The header agrees with the data except that the last derivative line is taken away. The
    // reader gets through all but one line before it can refuse, which is the latest moment for
    // something to have been stored.
    Family shortFile = MakeFamily("1 2 3 0 2 A,B 1 0,0,2", 2, 3, true);
    shortFile.derivatives[1].second.pop_back();
    Family longLabel = MakeFamily("1 1 2 0 1 A", 1, 2, false, {std::string(100, 'x')});
    // The counts are chosen at different limits. 1073741824 is 2^30, so curves plus derivatives
    // make 2^31, one more than a 32-bit int holds; the sum has to be checked without overflowing.
    // The empty file has no header line at all and so counts as a bad header.
    const Case cases[] = {
        {"another family's file", wrongModel.Lines(), "ST_TC_ERROR20"},
        {"ends early", shortFile.Lines(), kTCFileTooShort},
        {"two header fields", {"1 2", "1", "x", "2"}, kTCFileBadHeader},
        {"a header field that is not whole", {"1 1.5 2", "1", "2", "a", "1", "2"}, kTCFileBadHeader},
        {"a bad filter item", {"1 1 2 0 1 A 0 0,x,1", "1", "2", "a", "1", "2"}, kTCFileBadHeader},
        {"negative count", {"1 -1 2 0 1", "1", "2"}, kTCFileBadCounts},
        {"no points", {"1 1 0 0 1", "a"}, kTCFileBadCounts},
        {"huge count", {"1 2000000000 2 0 1", "1", "2"}, kTCFileBadCounts},
        {"a count whose derivative columns pass the largest whole number", {"1 1073741824 1 0 2", "1", "2"},
         kTCFileBadCounts},
        {"more curve columns than the store", {"1 100 2 0 2", "1", "2"}, kTCFileBadCounts},
        {"a label of 100 characters", longLabel.Lines(), kTCFileLongItem},
        {"an empty file", {}, kTCFileBadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->FileInfo1.szFilename = folder.Write("refused.tch", c.lines);
        EXPECT_EQ(engine->iTCImport(true), c.key);
        EXPECT_EQ(engine->lpTCFamilyTPR, second);
        EXPECT_EQ(second->iNoOfDataColumns, 3);
        // Row 2 of curve 1 is 2 x 100 = 200, read again after each refusal to show that the data,
        // not just the pointer, is unchanged.
        EXPECT_DOUBLE_EQ(Cell(2, 2), std::log10(200.0));
        EXPECT_EQ(engine->iTCModel, 1);
        EXPECT_EQ(engine->iNumPoints, 3);
        EXPECT_EQ(engine->jaxFlag, 0);
        EXPECT_EQ(engine->iDeriv, 1);
        EXPECT_EQ(engine->iNumLabelNames, 1);
        EXPECT_EQ(engine->aslabelNames[0], "M");
        EXPECT_EQ(Label(1, 0), "8");
        EXPECT_EQ(engine->iNumFilterDefaults, 0);
        EXPECT_EQ(engine->iNumLabelLocationPreferences, 0);
        EXPECT_EQ(engine->iOldDeriv, 1);
    }
    // Names that are no regular file: never opened (a FIFO is not waited on), nor read whole.
    std::filesystem::create_directory(folder.path() / "folder.tch");
    korva::test::FifoGuard fifo(folder.path() / "fifo.tch");
    ASSERT_TRUE(fifo.Made());
    // The header line is ten characters longer than kMaxTextLineLength. The rest of the file is
    // well formed, so the line length is what has it refused.
    folder.Write("one-line.tch", {"1 1 2 0 1 " + std::string(kMaxTextLineLength, 'x'), "1", "2", "a", "1", "2"});
    for (const char* name : {"missing.tch", "folder.tch", "fifo.tch", "one-line.tch"}) {
        SCOPED_TRACE(name);
        engine->FileInfo1.szFilename = (folder.path() / name).string();
        // Opening a FIFO for reading normally waits until something opens it for writing. The time
        // limit turns such a wait into a failure.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(engine->iTCImport(true), kTCFileNotOpened);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(engine->lpTCFamilyTPR, second);
    }
    // The guard did not have to release a blocked reader, which confirms that the FIFO was not
    // waited on.
    EXPECT_FALSE(fifo.HadToUnblock());
}

// Values no overlay can draw, and a file that goes on past what its header announces, are
// refused naming the file and the line; the loaded family stays. Blank lines after the last value
// and missing values (NaN, or 0 on a log axis) are no fault.
TEST_F(TCFamilyFile, UndrawableValuesAndLinesPastTheHeaderAreRefusedWithTheirLine) {
    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1 M", 1, 2, false, {"7"})), "");
    // Each case below must leave this object in place. Its derivative flag 1 and label name M
    // differ from those of the damaged files.
    const TPRPtr loaded = engine->lpTCFamilyTPR;
    // Lines: 1 header, 2-4 x, 5 label, 6-8 curve a, 9 label, 10-12 curve b, 13 label, 14-16
    // derivative a, 17 label, 18-20 derivative b.
    const std::vector<std::string> sound = MakeFamily("1 2 3 0 2 A", 2, 3, true, {"a", "b"}).Lines();
    struct Case {
        const char* what;
        // Line numbers count from 1 as in the messages; the loop subtracts 1 to index the vector.
        std::vector<std::pair<int, std::string>> lines;  // (line number, new text)
        const char* key;
        std::vector<std::string> named;  // the lines the message names after the file
    };
    const Case cases[] = {
        {"+inf as x", {{3, "+inf"}}, kTCFileInfiniteValue, {"3"}},
        {"1e400 as Pd", {{7, " 1e400 "}}, kTCFileInfiniteValue, {"7"}},
        {"-1e999 as Pd", {{12, "-1e999"}}, kTCFileInfiniteValue, {"12"}},
        {"Infinity as a derivative", {{20, "Infinity"}}, kTCFileInfiniteValue, {"20"}},
        {"every x equal", {{2, "10"}, {3, "10"}, {4, "10"}}, kTCFileFlatX, {"2", "4"}},
        {"every x missing on the log axis", {{2, "0"}, {3, "-1"}, {4, "nan"}}, kTCFileFlatX, {"2", "4"}},
        {"a point more than the header says", {{1, "1 2 2 0 2 A"}}, kTCFileGoesOn, {"16"}},
        {"a curve more than the header says", {{1, "1 1 3 0 2 A"}}, kTCFileGoesOn, {"13"}},
        {"derivatives the header does not announce", {{1, "1 2 3 0 1 A"}}, kTCFileGoesOn, {"13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = sound;
        for (const auto& [n, text] : c.lines) lines[static_cast<std::size_t>(n - 1)] = text;
        engine->FileInfo1.szFilename = folder.Write("damaged.tch", lines);
        EXPECT_EQ(engine->iTCImport(true), c.key);
        // The message arguments are the file name followed by the line numbers as text, in this
        // order.
        std::vector<std::string> named{engine->FileInfo1.szFilename};
        named.insert(named.end(), c.named.begin(), c.named.end());
        EXPECT_EQ(engine->asTCImportArgs, named);
        EXPECT_EQ(engine->lpTCFamilyTPR, loaded);
        EXPECT_EQ(engine->iDeriv, 1);
        EXPECT_EQ(engine->aslabelNames[0], "M");
    }

    // Blank lines at the end, a Windows line end, missing values: read as before.
    std::vector<std::string> lines = sound;
    lines[1] = "0";      // x missing on the log axis
    lines[14] = "nan";   // a missing derivative
    lines[19] += "\r";
    lines.insert(lines.end(), {"", "  ", "\t\r"});
    engine->FileInfo1.szFilename = folder.Write("blank-end.tch", lines);
    ASSERT_EQ(engine->iTCImport(true), "");
    EXPECT_EQ(engine->lpTCFamilyTPR->lNoOfDataRows, 3);
    EXPECT_TRUE(IsMissing(Cell(0, 0)));
    EXPECT_TRUE(IsMissing(Cell(1, 3)));
    // The value with the carriage return: derivative b at x = 100 is 2 x 0.5 x 100 = 100, so its
    // log10 is 2.
    EXPECT_DOUBLE_EQ(Cell(2, 4), 2.0);
    EXPECT_TRUE(utils->messages.empty());
}

TEST_F(TCFamilyFile, UnreadableValueIsZeroAndReportedOnce) {
    Family f = MakeFamily("1 2 3 0 1", 2, 3, false);
    f.x[1] = "ten";
    f.curves[0].second[2] = "1,5x";
    // An empty curve line is unreadable and becomes 0, whereas an empty derivative line is a
    // missing value and raises no message.
    f.curves[1].second[0] = "";
    ASSERT_EQ(Load(f), "");
    // Three lines of this file are unreadable, yet the message comes once per load.
    EXPECT_EQ(Messages("ST_TC_ERROR14"), 1);
    EXPECT_TRUE(std::isinf(Cell(1, 0)));  // log10(0): a missing value
    EXPECT_TRUE(std::isinf(Cell(2, 1)));
    EXPECT_TRUE(std::isinf(Cell(0, 2)));
    EXPECT_DOUBLE_EQ(Cell(2, 2), std::log10(200.0));
    // forms of numbers the invariant culture reads
    f = MakeFamily("1 1 4 0 1", 1, 4, false);
    f.x = {"+1", " 1e1 ", "1,000", "1.0E+02"};
    // The message of the first load would otherwise still be in the list and fail the check after
    // the second.
    utils->messages.clear();
    ASSERT_EQ(Load(f), "");
    EXPECT_TRUE(utils->messages.empty());
    EXPECT_DOUBLE_EQ(Cell(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(Cell(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(Cell(2, 0), 3.0);
    EXPECT_DOUBLE_EQ(Cell(3, 0), 2.0);
}

// A decimal comma is no thousands separator: the value is unreadable (0 stored, said once), never
// a number ten or a hundred times too large. A comma that groups thousands still reads.
TEST_F(TCFamilyFile, DecimalCommaIsAnUnreadableValue) {
    Family f = MakeFamily("1 1 4 0 2", 1, 4, true);
    // "1,000" has a group of exactly three digits after the comma and reads as 1000. "0,1" and
    // "12,5" do not, and "00,500" is refused for its leading zeros although three digits follow.
    f.curves[0].second = {"0,1", "12,5", "1,000", "00,500"};
    f.derivatives[0].second = {"0,5", "2,000.5", "", "3"};
    ASSERT_EQ(Load(f), "");
    // Four values are unreadable, three in the curve and one in the derivative, with one message
    // for all of them.
    EXPECT_EQ(Messages("ST_TC_ERROR14"), 1);
    EXPECT_TRUE(std::isinf(Cell(0, 1)));  // log10(0)
    EXPECT_TRUE(std::isinf(Cell(1, 1)));
    EXPECT_DOUBLE_EQ(Cell(2, 1), 3.0);
    EXPECT_TRUE(std::isinf(Cell(3, 1)));
    EXPECT_TRUE(std::isinf(Cell(0, 2)));
    EXPECT_DOUBLE_EQ(Cell(1, 2), std::log10(2000.5));
    // The empty derivative line is missing, not unreadable, so it has no part in the message.
    EXPECT_TRUE(IsMissing(Cell(2, 2)));
    EXPECT_DOUBLE_EQ(Cell(3, 2), std::log10(3.0));
}

TEST_F(TCFamilyFile, WindowsLineEndingsAndNamesOfAnyCase) {
    const Family f = MakeFamily("1 1 2 0 1 CD", 1, 2, false, {"100"});
    std::string text;
    for (const auto& l : f.Lines()) text += l + "\r\n";
    {
        // Binary mode, so that "\r\n" is written as it stands; a text stream on Windows would
        // expand its "\n" a second time.
        std::ofstream out(folder.path() / "RADHOMOG.TCH", std::ios::binary);
        out << text;
    }
    // Asked for in lower case while the file on disk is in upper case. On a file system that tells
    // case apart, opening the name as given would fail.
    engine->FileInfo1.szFilename = (folder.path() / "radhomog.tch").string();
    ASSERT_EQ(engine->iTCImport(true), "");
    // The name is the last field of the header line, so a carriage return left on the line would
    // show up here.
    EXPECT_EQ(engine->aslabelNames[0], "CD");
    EXPECT_EQ(Name(1), "100");
    EXPECT_DOUBLE_EQ(Cell(1, 1), 1.0);
    // a production-data name with a comma
    engine->FileInfo1.szFilename = folder.Write("FINCON3,TCAG7", f.Lines());
    EXPECT_EQ(engine->iTCImport(true), "");
}

TEST_F(TCFamilyFile, FurtherCurvesJoinTheLoadedFamily) {
    ASSERT_EQ(Load(MakeFamily("1 2 3 0 2 A", 2, 3, true, {"a", "b"})), "");
    ASSERT_EQ(engine->iTCFamilyCurveCount(), 2);
    engine->FileInfo1.szFilename = folder.Write("more.tch", MakeFamily("1 1 3 0 2 A", 1, 3, true, {"c"}).Lines());
    // With false the curves are added to the loaded family instead of replacing it.
    ASSERT_EQ(engine->iTCImport(false), "");
    ASSERT_EQ(engine->iTCFamilyCurveCount(), 3);
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 7);
    // curves in columns 1-3, their derivatives in 4-6, in the same order
    EXPECT_DOUBLE_EQ(Cell(1, 3), 1.0);          // the added curve: 1 x 10
    // Before the second import this derivative was in column 4. The added curve takes column 3, so
    // the derivatives move up by one.
    EXPECT_DOUBLE_EQ(Cell(1, 5), std::log10(10.0));  // derivative of curve 1: 2 x 0.5 x 10
    EXPECT_DOUBLE_EQ(Cell(1, 6), std::log10(5.0));
    EXPECT_EQ(Name(3), "c");
    EXPECT_EQ(Name(5), "b");
    EXPECT_EQ(Name(6), "c");

    // another kind of file, or other x values, is refused and the family stays
    engine->FileInfo1.szFilename = folder.Write("other.tch", MakeFamily("1 1 4 0 2 A", 1, 4, true).Lines());
    // The file has 4 points where the family has 3.
    EXPECT_EQ(engine->iTCImport(false), "ST_TC_ERROR1");
    Family shifted = MakeFamily("1 1 3 0 2 A", 1, 3, true);
    // The point count agrees and one x value differs, 101 for 100, which gives a key of its own.
    shifted.x[2] = "101";
    engine->FileInfo1.szFilename = folder.Write("shifted.tch", shifted.Lines());
    EXPECT_EQ(engine->iTCImport(false), "ST_TC_ERROR2");
    EXPECT_EQ(engine->iTCFamilyCurveCount(), 3);
    // at most 99 columns
    engine->FileInfo1.szFilename = folder.Write("many.tch", MakeFamily("1 47 3 0 2 A", 47, 3, true).Lines());
    // 3 loaded and 47 new curves with derivatives need 1 + 2 x 50 = 101 columns. With 46 it is 1 +
    // 2 x 49 = 99, which just fits.
    EXPECT_EQ(engine->iTCImport(false), "ST_TC_ERROR1");
    engine->FileInfo1.szFilename = folder.Write("many.tch", MakeFamily("1 46 3 0 2 A", 46, 3, true).Lines());
    EXPECT_EQ(engine->iTCImport(false), "");
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 99);
}

// Points the engine's type-curve folder at the test's own folder, so bGetNextFile finds the
// default files the test has written there.
class TCNextFile : public TCFamilyFile {
protected:
    void SetUp() override {
        TCFamilyFile::SetUp();
        SetTypeCurveFolder(folder.path().string());
    }
};

TEST_F(TCNextFile, DefaultFileOfTheStageFoundWithoutRegardToCase) {
    engine->iModel = 9;  // stage 0: RADCOMP.tcd (model 17, derivatives only)
    folder.Write("radcomp.TCD", MakeFamily("17 1 2 0 2 A", 1, 2, true).Lines());
    ASSERT_TRUE(engine->bGetNextFile());
    // The name kept is the one found on disk, not the spelling the engine looks for.
    EXPECT_EQ(engine->FileInfo1.szFilename, (folder.path() / "radcomp.TCD").string());
    EXPECT_EQ(engine->iPdCurves, 2);
    EXPECT_TRUE(utils->messages.empty());

    // with the host's default extension
    engine->iStage = 1;  // radhomog.tch
    // The extension is appended to the full default name, ".tch" included, and its case does not
    // matter either.
    engine->szDefExt = ".txt";
    folder.Write("radhomog.tch.TXT", MakeFamily("1 1 2 0 1", 1, 2, false).Lines());
    ASSERT_TRUE(engine->bGetNextFile());
    EXPECT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 2);

    // neither: the error, nothing read
    const TPRPtr loaded = engine->lpTCFamilyTPR;
    engine->iStage = 2;  // faults.tcb
    EXPECT_FALSE(engine->bGetNextFile());
    EXPECT_EQ(Messages("ST_TC_ERROR7"), 1);
    EXPECT_EQ(engine->lpTCFamilyTPR, loaded);

    // a file of another family: the reader's key
    folder.Write("faults.tcb", MakeFamily("1 1 2 0 1", 1, 2, false).Lines());
    // The file is found this time but refused for its content, so the key is the import's own and
    // not the one for a file that was not found.
    EXPECT_FALSE(engine->bGetNextFile());
    EXPECT_EQ(Messages("ST_TC_ERROR20"), 1);
}

TEST_F(TCNextFile, ZwdListBeforeTheDefaultFile) {
    engine->iModel = 1002;
    engine->iMethod = 1;  // horznfld.t?j
    // Just the file with the digit 3 exists, so a wrong digit from the dialog would find nothing.
    folder.Write("horznfld.t3j", MakeFamily("12 1 2 0 2 0.3", 1, 2, true).Lines());
    presenter->SetScriptFor<CFrmTypeCurve6>("CFrmTypeCurve6", [](CFrmTypeCurve6& d) {
        // Index 2 is the third entry; it gives iZwd = 3 and so the 3 in the file name.
        d.lst_ZwdValue.SetSelectedIndex(2);
        d.btn_OK.PerformClick();
    });
    ASSERT_TRUE(engine->bGetNextFile());
    EXPECT_EQ(engine->iZwd, 3.0);
    EXPECT_EQ(engine->fZwd, 0.3);
    EXPECT_EQ(engine->FileInfo1.szFilename, (folder.path() / "horznfld.t3j").string());
    // cancelled: nothing read
    presenter->ClearScripts();
    // Cleared so that the family of the first call cannot be taken for one loaded by the cancelled
    // call.
    engine->lpTCFamilyTPR.reset();
    EXPECT_FALSE(engine->bGetNextFile());
    EXPECT_FALSE(engine->lpTCFamilyTPR);
}

TEST_F(TCNextFile, OwnFileThenZwdEntry) {
    engine->bUserSelected = true;
    engine->iModel = 1003;
    engine->iMethod = 1;  // horzcnld.t?p, model 14
    // The name carries digit 7 and the single label name is L. As L is no number, the import by
    // itself would leave fZwd at 0, so the 0.7 checked below has to come from the dialog.
    const std::string own = folder.Write("mine.t7p", MakeFamily("14 1 2 10 2 L", 1, 2, true).Lines());
    presenter->SetOpenFileScript([own](const forms::OpenFileRequest&) { return own; });
    presenter->SetScriptFor<CFrmTypeCurve7>("CFrmTypeCurve7", [](CFrmTypeCurve7& d) {
        d.txt_ZwdValue.EnterText("0.7");
        d.btn_OK.PerformClick();
    });
    ASSERT_TRUE(engine->bGetNextFile());
    EXPECT_EQ(engine->fZwd, 0.7);
    EXPECT_EQ(engine->iZwd, 5.0);  // the chosen file carries its digit
    // One form is shown: a file the user picks does not lead through the Zwd list.
    EXPECT_EQ(presenter->ShownDialogs(), std::vector<std::string>{"CFrmTypeCurve7"});
    // Zwd entry cancelled, file dialog cancelled, a file that cannot be read
    presenter->ClearScripts();
    EXPECT_FALSE(engine->bGetNextFile());
    presenter->SetOpenFileScript([](const forms::OpenFileRequest&) { return std::nullopt; });
    EXPECT_FALSE(engine->bGetNextFile());
    presenter->SetOpenFileScript([this](const forms::OpenFileRequest&) { return (folder.path() / "none.t7p").string(); });
    EXPECT_FALSE(engine->bGetNextFile());
    // Counted after all three failures, so neither cancelled dialog may add this message.
    EXPECT_EQ(Messages(kTCFileNotOpened), 1);
}

TEST_F(TCFamilyFile, FreeTCDataEndsTheMatch) {
    // The state is first filled with values that differ from the resting ones, so each reset can
    // be seen after FreeTCData.
    const int g = engine->AddNewGraph(8, 0);
    ASSERT_GE(g, 0);
    engine->iCurrentPlot = g;
    // three datasets on the type-curve plot: the data and two fixed curves
    TPRPtr curves;
    ASSERT_TRUE(engine->bCreateTPR(curves, 2, 2, true));
    const int cols[] = {0, 1};
    // The returned number is the dataset's index in the graph. Index 0 is the data itself, which
    // is why 0 in iDataSets can stand for a stage without a fixed curve.
    ASSERT_EQ(engine->TRX_AddDatasetToPlot(8, g, analysis, cols), 0);
    ASSERT_EQ(engine->TRX_AddDatasetToPlot(8, g, curves, cols), 1);
    TPRPtr other;
    ASSERT_TRUE(engine->bCreateTPR(other, 2, 2, true));
    ASSERT_EQ(engine->TRX_AddDatasetToPlot(8, g, other, cols), 2);
    // Slots 0 and 3 are used and the ones between are left at 0, so the cleanup has to pass over
    // empty slots to reach the second curve.
    engine->iDataSets[0] = 1;
    engine->iDataSets[3] = 2;
    engine->lpDupTCTPR[0] = curves;
    engine->lpDupTCTPR[3] = other;

    ASSERT_EQ(Load(MakeFamily("1 1 2 0 1", 1, 2, false)), "");
    // Keeps the object alive after the engine lets go of it, so the test can see that its columns
    // were emptied too.
    const TPRPtr family = engine->lpTCFamilyTPR;
    engine->bTCDef = engine->bDisplayTC = engine->bInMatch = engine->bInNext = true;
    engine->bUserSelected = true;
    engine->iMethod = 1;
    engine->iStage = 1;
    engine->iPdCurves = 2;
    engine->fOffsetX = engine->fTotalY = 3;
    engine->iTCMatchStage = 2;
    engine->iSelectedColumn = 4;
    engine->bNextStatus = engine->bPrevStatus = true;
    engine->TCBmp = drawing::Bitmap::Create(4, 4);
    std::vector<bool> next, prev;
    // The handler writes to a local vector through a reference, so it has to be removed again,
    // with the same owner and key, before this test ends.
    KorvaneEvent::add_EnableNextToolButtonsEvent({this, "next"}, [&](void*, EventArgs*, bool b) { next.push_back(b); });
    KorvaneEvent::add_EnablePreviousToolButtonsEvent({this, "prev"}, [&](void*, EventArgs*, bool b) { prev.push_back(b); });

    engine->FreeTCData();
    KorvaneEvent::remove_EnableNextToolButtonsEvent({this, "next"});
    KorvaneEvent::remove_EnablePreviousToolButtonsEvent({this, "prev"});

    EXPECT_FALSE(engine->lpTCFamilyTPR);
    EXPECT_EQ(family->iNoOfDataColumns, 0);
    EXPECT_FALSE(engine->bTCDef || engine->bDisplayTC || engine->bInMatch || engine->bInNext || engine->bUserSelected);
    // All five stages go back to having no family, not to 0, which is the status a loaded stage
    // can have.
    EXPECT_EQ(engine->iStageStatus, std::vector<int>(5, kNoTCFamily));
    const auto graph = engine->GraphAt(g);
    ASSERT_EQ(graph->iNoOfDataSets, 1);  // both fixed curves went, the data stayed
    EXPECT_EQ(engine->iDataSets, std::vector<int>(5, 0));
    for (const auto& dup : engine->lpDupTCTPR) EXPECT_FALSE(dup);
    EXPECT_EQ(curves->iNoOfDataColumns, 0);
    EXPECT_EQ(engine->fOffsetX, 0.0);
    EXPECT_EQ(engine->fTotalY, 0.0);
    EXPECT_EQ(engine->iTCMatchStage, 0);
    // The resting value here is 1, unlike the zeros around it.
    EXPECT_EQ(engine->iPdCurves, 1);
    EXPECT_EQ(engine->iMethod, 0);
    EXPECT_EQ(engine->iStage, 0);
    EXPECT_EQ(engine->iSelectedColumn, 0);
    // Exactly one event with false: a missing or a repeated one fails as well.
    EXPECT_EQ(next, std::vector<bool>{false});
    EXPECT_EQ(prev, std::vector<bool>{false});
    EXPECT_FALSE(engine->bNextStatus || engine->bPrevStatus);
    EXPECT_FALSE(engine->TCBmp);
}

// A value line as std::from_chars and the locale-free parser read it, line by line: the
// reader's own fast path must give the same kind and the same double, bit for bit.
std::pair<TCValueLine, double> ReadByFromChars(std::string_view line) {
    const auto b = line.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string_view::npos) return {TCValueLine::Empty, 0.0};
    // Trims both ends. For "\t-2.25\r" the first kept index is 1 and the last is 5, so the length
    // is 5 and "-2.25" is left.
    const std::string_view t = line.substr(b, line.find_last_not_of(" \t\r\n\v\f") - b + 1);
    // std::from_chars takes no leading plus sign, so it is cut off here and remembered.
    const bool bPlus = t.front() == '+';
    const std::string_view u = bPlus ? t.substr(1) : t;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(u.data(), u.data() + u.size(), v);
    // The whole text must be used up, so "3.14abc" does not pass as 3.14. The plus test keeps
    // "+-2" from reading as -2. It has to come last: for a lone "+" the rest is empty, the error
    // code ends the condition first and front() is not called on an empty view.
    if (!(ec == std::errc() && ptr == u.data() + u.size() && !(bPlus && u.front() == '-'))) {
        // Takes the text with its plus sign. The comma check runs before the parser, so "0,1" is
        // unreadable while "1,000.5" goes on to be parsed.
        const auto slow = CommasGroupThousands(t) ? TryParseDouble(t) : std::nullopt;
        if (!slow) return {TCValueLine::Unreadable, 0.0};
        v = *slow;
    }
    // Catches infinity both when spelled out and when a number too large was parsed to it. NaN
    // passes through and counts as a number.
    if (std::isinf(v)) return {TCValueLine::Infinite, 0.0};
    return {TCValueLine::Number, v};
}

void ExpectReadAsFromChars(std::string_view line) {
    // A start value the reference does not return for an empty, unreadable or infinite line. A
    // reader that leaves value untouched there is noticed, since the reference gives 0.
    double value = -1.0;
    const TCValueLine kind = ReadTCValueLine(line, value);
    const auto [refKind, refValue] = ReadByFromChars(line);
    EXPECT_EQ(kind, refKind) << "'" << line << "'";
    // Comparing bits tells 0 from -0 and lets NaN equal itself, neither of which == on doubles
    // does.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(refValue)) << "'" << line << "'";
}

TEST(TCValueLines, ReadAsFromCharsReadsThem) {
    // The list covers signed zeros, underflow and overflow, the smallest subnormal and the largest
    // finite double, half-finished numbers and commas in right and wrong places. It also has
    // digits beyond double precision: 9007199254740993 is 2^53 + 1, which no double holds, so it
    // tests the rounding.
    for (const char* line :
         {"1e-05", "1.12202e-05", " 3.5 ", "\t-2.25\r", "0", "-0", "0.000", "0e5", "-0.0e-400", "+2", "+-2", "+", "-",
          "1e-400", "-1e-400", "4.9e-324", "2.2250738585072014e-308", "2.2250738585072011e-308", "1.7976931348623157e308",
          "1e400", "-1e400", "inf", "+inf", "-Infinity", "nan", ".5", "5.", "1e", "1e+", "0x10", "1,000.5", "1 2",
          "0,1", "12,5", "00,500", " 1,000 ", "-1,000,000", "1,0e5",
          "12345678901234567890123456789", "0.1000000000000000055511151231257827", "9007199254740993", "1E5", "1e+05",
          "3.14abc", "", "   "})
        ExpectReadAsFromChars(line);
}

TEST(TCValueLines, ShippedFamiliesReadAsFromCharsReadsThem) {
    int files = 0;
    std::size_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KORVA_SOURCE_DIR) + "/resources/typecurves")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line);  // the header
        // Label lines are compared as well, as nothing here tells them from values; both readers
        // must judge them alike.
        while (std::getline(in, line)) {
            double value = -1.0;
            const TCValueLine kind = ReadTCValueLine(line, value);
            const auto [refKind, refValue] = ReadByFromChars(line);
            ++lines;
            if (kind != refKind || std::bit_cast<std::uint64_t>(value) != std::bit_cast<std::uint64_t>(refValue)) {
                ADD_FAILURE() << entry.path().filename() << ": '" << line << "'";
                // One failure per file is enough to find the line, and a general mismatch would
                // otherwise flood the output.
                break;
            }
        }
        ++files;
    }
    // Without these two checks the test would pass on a folder with no files, or with files that
    // hold hardly any lines.
    EXPECT_GT(files, 0);
    EXPECT_GT(lines, 100000u);
}

}  // namespace
}  // namespace korva::testing
