// Stage plans, method and stage lists, family file names and the file choice.
#include <array>

#include "platform/forms/controls.h"
#include "tc_fixture.h"

namespace korva::testing {
namespace {

using Stages = std::array<int, 4>;
constexpr int N = kNoTCFamily;

class TCFamilies : public TCTest {
protected:
    Stages Plan(int model, int method) {
        Stages s{};
        for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = engine->iGetMatchType(model, method, i);
        return s;
    }
    std::vector<std::string> Methods(int model) {
        forms::ListBox box("lst");
        engine->LoadMethods(box, model);
        return box.Items();
    }
    std::vector<std::string> StageList(int model, int method, int* selected = nullptr) {
        forms::ListBox box("lst");
        engine->LoadStages(box, model, method);
        if (selected) *selected = box.SelectedIndex();
        return box.Items();
    }
};

TEST_F(TCFamilies, IndexFromModel) {
    const std::pair<int, int> cases[] = {{0, 0}, {11, 11}, {12, -1}, {1000, -1}, {1001, 12},
                                         {1004, 15}, {1005, -1}, {2001, -1}, {-1, -1}};
    for (auto [model, row] : cases) EXPECT_EQ(engine->IndexFromModel(model), row) << model;
}

TEST_F(TCFamilies, StagePlanOfEveryModelAndMethod) {
    struct Case {
        int model;
        Stages m0, m1;
    };
    const Case cases[] = {
        {0, {N, N, N, N}, {N, N, N, N}},       {1, {1, 0, N, N}, {2, 3, N, N}},
        {2, {4, 0, N, N}, {N, N, N, N}},       {3, {5, 0, N, N}, {N, N, N, N}},
        {4, {6, 8, 0, N}, {7, 8, 0, N}},       {5, {N, N, N, N}, {N, N, N, N}},
        {6, {9, 1, 0, N}, {10, 1, 0, N}},      {7, {11, 1, 0, N}, {N, N, N, N}},
        {8, {12, 1, 0, N}, {N, N, N, N}},      {9, {13, 1, 0, N}, {N, N, N, N}},
        {10, {14, 1, 0, N}, {N, N, N, N}},     {11, {21, 1, 0, N}, {N, N, N, N}},
        {1001, {15, 1, 0, N}, {16, 1, 0, N}},  {1002, {15, 1, 0, N}, {16, 1, 0, N}},
        {1003, {17, 1, N, N}, {18, 1, N, N}},  {1004, {17, 1, N, N}, {18, 1, N, N}},
        {2001, {N, N, N, N}, {N, N, N, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(Plan(c.model, 0), c.m0);
        EXPECT_EQ(Plan(c.model, 1), c.m1);
    }
    // methods and stages outside the table have no family
    EXPECT_EQ(engine->iGetMatchType(1, -1, 0), N);
    EXPECT_EQ(engine->iGetMatchType(1, 2, 0), N);
    EXPECT_EQ(engine->iGetMatchType(1, 0, 4), N);
    EXPECT_EQ(engine->iGetMatchType(1, 0, -1), N);
}

TEST_F(TCFamilies, InterferenceAndSlugPeriodsMatchTheirOwnFamily) {
    SetTestClass(2);
    for (int model : {1, 4, 1002, 2001}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(Plan(model, 0), (Stages{19, N, N, N}));
        EXPECT_EQ(Plan(model, 1), (Stages{N, N, N, N}));
        EXPECT_EQ(Methods(model), std::vector<std::string>{"ST_TC_METHOD3"});
        EXPECT_EQ(StageList(model, 0), std::vector<std::string>{"ST_TC_INTERFER"});
        // position 0 is method 0 for every model, horizontal wells included
        EXPECT_EQ(engine->iTCMethodFromListPosition(model, 0), 0);
        EXPECT_FALSE(engine->IsUnknownL(model, 0, 0));
        EXPECT_FALSE(engine->IsUnknownL(model, 1, 0));
        EXPECT_FALSE(engine->IsMcKinley(1, 1));
    }
    SetTestClass(1);
    EXPECT_EQ(Plan(1002, engine->iTCMethodFromListPosition(1002, 0)), (Stages{20, N, N, N}));
    EXPECT_EQ(StageList(1002, 0), std::vector<std::string>{"ST_TC_SLUGTEST"});
    EXPECT_FALSE(engine->IsDualPorosity(6, 0));
    // a slug period matched with the pressure integral follows the model's plan
    SetTestClass(1, true);
    EXPECT_EQ(Plan(1, 0), (Stages{1, 0, N, N}));
    EXPECT_EQ(Methods(1), std::vector<std::string>{"ST_TC_METHOD1"});
    EXPECT_TRUE(engine->IsMcKinley(1, 1));
    EXPECT_TRUE(engine->IsDualPorosity(6, 0));
}

TEST_F(TCFamilies, ProductionDataModeLooksOnlyAtTheCurveKind) {
    engine->bgDoingPDATypecurves = true;
    const std::pair<int, int> kinds[] = {{0, N}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 4}, {6, N}, {7, N}, {8, 6}};
    for (auto [kind, family] : kinds) {
        engine->igPDATC = kind;
        for (int model : {0, 1, 4, 1003})
            for (int method : {0, 1}) {
                EXPECT_EQ(engine->iGetMatchType(model, method, 0), family) << kind;
                EXPECT_EQ(engine->iGetMatchType(model, method, 1), N);
            }
    }
    EXPECT_EQ(Methods(4), std::vector<std::string>{"ST_PLOT_TITLE21"});
    int selected = 0;
    const auto fcd = StageList(4, 0, &selected);
    ASSERT_EQ(fcd.size(), 10u);
    EXPECT_EQ(fcd.front(), "Finite Conductivity FCD = 100");
    EXPECT_EQ(fcd.back(), "Finite Conductivity FCD = ALL");
    EXPECT_EQ(selected, -1);
}

TEST_F(TCFamilies, NextAndPreviousStage) {
    // model 4 method 0: 6, 8, 0
    EXPECT_EQ(engine->GetNextStage(4, 0, 0), 1);
    EXPECT_EQ(engine->GetNextStage(4, 0, 1), 2);
    EXPECT_EQ(engine->GetNextStage(4, 0, 2), 0);
    EXPECT_EQ(engine->GetNextStage(4, 0, 3), 0);
    EXPECT_EQ(engine->GetPrevStage(4, 0, 0), 2);
    EXPECT_EQ(engine->GetPrevStage(4, 0, 2), 1);
    EXPECT_EQ(engine->GetPrevStage(1, 0, 0), 1);
    EXPECT_EQ(engine->GetPrevStage(0, 0, 0), -1);
    EXPECT_EQ(engine->GetPrevStage(5, 1, 0), -1);
    EXPECT_TRUE(engine->IsLastStage(1, 0, 2));
    EXPECT_FALSE(engine->IsLastStage(1, 0, 1));
    EXPECT_TRUE(engine->IsLastStage(4, 0, 4));
}

TEST_F(TCFamilies, TwoCompartmentRewriteFollowsTheLastBoundary) {
    BOUND_GEOM& b = layer().BoundGeom;
    b.iBoundaryType = 10;
    b.iTwoCompartmentType = 0;
    engine->SetupTCStages();
    EXPECT_EQ(Plan(1, 0), (Stages{1, 0, 22, N}));
    EXPECT_EQ(Plan(4, 0), (Stages{6, 8, 0, 22}));
    EXPECT_EQ(Plan(1003, 0), (Stages{17, 1, N, N}));
    const TCStagePlan drawdown = engine->TCStages;
    engine->SetupTCStages();
    EXPECT_EQ(engine->TCStages, drawdown);

    b.iTwoCompartmentType = 1;
    engine->SetupTCStages();
    EXPECT_EQ(Plan(1, 0), (Stages{1, 23, N, N}));
    EXPECT_EQ(Plan(4, 1), (Stages{7, 8, 23, N}));
    const TCStagePlan buildUp = engine->TCStages;
    engine->SetupTCStages();
    EXPECT_EQ(engine->TCStages, buildUp);
    // and back to drawdown from the build-up plan
    b.iTwoCompartmentType = 0;
    engine->SetupTCStages();
    EXPECT_EQ(engine->TCStages, drawdown);

    // another two-compartment kind leaves the plan as it is
    b.iTwoCompartmentType = 2;
    engine->SetupTCStages();
    EXPECT_EQ(engine->TCStages, drawdown);

    b.iBoundaryType = 3;
    engine->SetupTCStages();
    EXPECT_EQ(engine->TCStages, BuildTCStages());
    b.iBoundaryType = 10;
    b.iTwoCompartmentType = 1;
    engine->SetupTCStages();
    b.iBoundaryType = 0;
    engine->SetupTCStages();
    EXPECT_EQ(engine->TCStages, BuildTCStages());
}

TEST_F(TCFamilies, ModelPredicates) {
    EXPECT_TRUE(engine->IsMcKinley(1, 1));
    EXPECT_FALSE(engine->IsMcKinley(1, 0));
    EXPECT_FALSE(engine->IsMcKinley(2, 1));
    EXPECT_TRUE(engine->IsDualPorosity(6, 0));
    EXPECT_FALSE(engine->IsDualPorosity(6, 1));
    for (int model : {1001, 1002, 1003, 1004}) {
        EXPECT_TRUE(engine->IsUnknownL(model, 1, 0));
        EXPECT_FALSE(engine->IsUnknownL(model, 1, 1));
        EXPECT_FALSE(engine->IsUnknownL(model, 0, 0));
    }
    EXPECT_FALSE(engine->IsUnknownL(1000, 1, 0));
    const std::pair<std::pair<int, int>, int> gen[] = {{{6, 1}, 1}, {{6, 0}, 0}, {{7, 0}, 1},   {{8, 0}, 1},
                                                       {{9, 0}, 1}, {{11, 0}, 1}, {{10, 0}, 0}, {{1001, 1}, 0}};
    for (auto [mm, stage] : gen) EXPECT_EQ(engine->SetupGenerateStage(mm.first, mm.second), stage);
    engine->iModel = 1;
    engine->iMethod = 1;
    EXPECT_TRUE(engine->bMcKinleyMode());
    EXPECT_EQ(engine->iGetCurrentMethod(), 1);
}

TEST_F(TCFamilies, MethodListsAndPositions) {
    struct Case {
        int model;
        std::vector<std::string> items;
        int selected;
    };
    const Case cases[] = {
        {1, {"ST_TC_METHOD1"}, 0},
        {2, {"ST_TC_METHOD3"}, 0},
        {11, {"ST_TC_METHOD3"}, 0},
        {4, {"ST_TC_METHOD4", "ST_TC_METHOD5"}, 0},
        {6, {"ST_TC_METHOD7", "ST_TC_METHOD8"}, 1},
        {7, {"ST_TC_METHOD8"}, 0},
        {1003, {"ST_TC_METHOD10", "ST_TC_METHOD9"}, 0},
        {0, {}, -1},
        {5, {}, -1},
        {2001, {}, -1},
    };
    for (const Case& c : cases) {
        forms::ListBox box("lst");
        box.AddItem("stale");
        engine->LoadMethods(box, c.model);
        EXPECT_EQ(box.Items(), c.items) << c.model;
        EXPECT_EQ(box.SelectedIndex(), c.selected) << c.model;
    }
    // horizontal wells list method 1 first
    EXPECT_EQ(engine->iTCMethodFromListPosition(1002, 0), 1);
    EXPECT_EQ(engine->iTCMethodFromListPosition(1002, 1), 0);
    EXPECT_EQ(engine->iTCListPositionFromMethod(1002, 1), 0);
    EXPECT_EQ(engine->iTCMethodFromListPosition(6, 1), 1);
    EXPECT_EQ(engine->iTCMethodFromListPosition(6, -1), -1);

    int selected = -1;
    EXPECT_EQ(StageList(4, 1, &selected), (std::vector<std::string>{"ST_TC_WHC1", "ST_TC_WHC2", "ST_TC_BOUND"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(StageList(1, 1), (std::vector<std::string>{"ST_TC_MCKINLEY1", "ST_TC_MCKINLEY2"}));
    EXPECT_TRUE(StageList(0, -1, &selected).empty());
    EXPECT_EQ(selected, -1);
}

TEST_F(TCFamilies, FamilyFileNames) {
    struct Case {
        int model, method, stage;
        double zwd;
        const char* name;
    };
    const Case cases[] = {
        {1002, 1, 0, 5.0, "tc/horznfld.t5j"}, {1002, 0, 0, 5.0, "tc/horznflf.tck"},
        {1003, 1, 0, 7.0, "tc/horzcnld.t7p"}, {1003, 1, 1, 7.0, "tc/radhomog.tch"},
        {9, 0, 0, 5.0, "tc/RADCOMP.tcd"},     {1, 1, 1, 5.0, "tc/mckinley.tcy"},
        {0, 0, 0, 5.0, "tc/radhomog.tch"},    {2001, -1, 0, 5.0, "tc/radhomog.tch"},
    };
    for (const Case& c : cases) {
        engine->iZwd = c.zwd;
        std::string name = "tc/";
        engine->LoadFileName(name, c.model, c.method, c.stage);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(TCFamilies, FileChoiceThroughThePresenter) {
    SetTypeCurveFolder("/data/tc");
    presenter->SetOpenFileScript([](const forms::OpenFileRequest&) { return std::string("/data/tc/mine.t3j"); });
    EXPECT_TRUE(engine->LoadFile(1002, 1, 0));
    EXPECT_EQ(engine->FileInfo1.szFilename, "/data/tc/mine.t3j");
    ASSERT_EQ(presenter->OpenFileRequests().size(), 1u);
    const forms::OpenFileRequest r = presenter->OpenFileRequests()[0];
    // the pattern carries the one-character wildcard and no stray quotes
    EXPECT_EQ(r.filter, "ST_FILEIO_TC(*.t?j)|*.t?j");
    EXPECT_EQ(r.fileName, "*.t?j");
    EXPECT_EQ(r.initialDirectory, "/data/tc");

    // cancelled: nothing changes
    presenter->SetOpenFileScript([](const forms::OpenFileRequest&) { return std::nullopt; });
    EXPECT_FALSE(engine->LoadFile(1, 0, 0));
    EXPECT_EQ(engine->FileInfo1.szFilename, "/data/tc/mine.t3j");
    // a stage without family offers family 1's files
    EXPECT_FALSE(engine->LoadFile(0, 0, 0));
    EXPECT_EQ(presenter->OpenFileRequests().back().fileName, "*.tch");
}

TEST_F(TCFamilies, CheckOtherCurvesAndSpinSteps) {
    const std::vector<double> vals{1.0, 1.04, 1.05, 0.96, 2.0};
    std::vector<int> count(5, 0);
    engine->CheckOtherCurves(vals, count, 0, 5);
    EXPECT_EQ(count, (std::vector<int>{0, 1, 0, 1, 0}));
    // fewer curves than the arrays hold, and a closest index outside: nothing past the count
    engine->CheckOtherCurves(vals, count, 0, 2);
    EXPECT_EQ(count, (std::vector<int>{0, 2, 0, 1, 0}));
    engine->CheckOtherCurves(vals, count, 9, 5);
    EXPECT_EQ(count, (std::vector<int>{0, 2, 0, 1, 0}));

    const std::pair<double, double> steps[] = {{-3, 0.001}, {0, 0.001},    {0.5, 0.001},  {1, 0.001},
                                               {1.5, 0.01}, {10, 0.01},    {10.5, 0.1},   {100, 0.1},
                                               {1000, 1},   {5000, 10},    {100000, 100}, {100001, 1000}};
    for (auto [v, step] : steps) EXPECT_EQ(CKorvaGlobalData::fGetSpinControlIncrement(v), step) << v;
}

TEST_F(TCFamilies, BackupAndRestoreOfAStage) {
    engine->iStage = 2;
    TCMOVEMENT& m = engine->TCMovement[2];
    m.fOffsetX = 1.5;
    m.fOffsetY = -0.5;
    m.fTotalX = 3;
    m.fTotalY = 4;
    m.dCurveValue = 100;
    m.iCurveNumber = 7;
    engine->iTotalX = 12.5;  // a half pixel of a centred overlay of odd size
    engine->iTotalY = -8.5;
    engine->lpTCFamilyTPR = std::make_shared<TPR_DATA>();
    engine->iModel = 4;
    EXPECT_TRUE(engine->bIsGenerateValid());  // backs up as well

    m = TCMOVEMENT{};
    m.iCurveNumber = 9;
    engine->iTotalX = engine->iTotalY = 0;
    engine->SetXYMatch();
    EXPECT_EQ(m.fOffsetX, 1.5);
    EXPECT_EQ(m.fOffsetY, -0.5);
    EXPECT_EQ(m.fTotalX, 3);
    EXPECT_EQ(m.fTotalY, 4);
    EXPECT_EQ(m.dCurveValue, 100);
    EXPECT_EQ(m.iCurveNumber, 9);  // the rest of the record stays
    EXPECT_EQ(engine->fOffsetX, 1.5);
    EXPECT_EQ(engine->fTotalY, 4);
    EXPECT_EQ(engine->iTotalX, 12.5);
    EXPECT_EQ(engine->iTotalY, -8.5);
}

TEST_F(TCFamilies, GenerationOnTheTypeCurvePlot) {
    EXPECT_FALSE(engine->bIsGenerateValid());  // no family
    engine->lpTCFamilyTPR = std::make_shared<TPR_DATA>();
    engine->iModel = 1;
    engine->iMethod = 1;
    EXPECT_FALSE(engine->bIsGenerateValid());  // McKinley
    engine->iMethod = 0;
    EXPECT_TRUE(engine->bIsGenerateValid());
    engine->bInMatch = true;
    EXPECT_FALSE(engine->bIsGenerateValid());
    engine->bInMatch = false;
    SetTestClass(1, true);  // any slug period refuses here
    EXPECT_FALSE(engine->bIsGenerateValid());
    SetTestClass(2);
    EXPECT_FALSE(engine->bIsGenerateValid());
}

TEST_F(TCFamilies, HostCalls) {
    engine->FileDetails.szFilename = "/a/b.oil";
    EXPECT_TRUE(engine->bDoTCFileOpenDlg());
    EXPECT_EQ(engine->FileInfo1.szFilename, "/a/b.oil");
    EXPECT_EQ(engine->FileInfo1.szDefExt, ".oil");
    engine->bInMatch = true;
    EXPECT_TRUE(engine->bCheckIfInMatch());
    // an empty plot list: the type-curve plot is drawn afresh and the overlay hidden
    engine->bDisplayTC = true;
    engine->bgTCGenerated = true;
    engine->iCurrentPlot = -1;
    engine->InitialiseTypeCurvePlot();
    EXPECT_FALSE(engine->bDisplayTC);
    EXPECT_FALSE(engine->bgTCGenerated);
}

}  // namespace
}  // namespace korva::testing
