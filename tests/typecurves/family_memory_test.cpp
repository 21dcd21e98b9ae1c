// The memory a family read takes, counted by this program's operator new: a large family is read
// in little more than its table, and memory that runs out during a read leaves the loaded family
// and reaches the host as a message, never as an exception.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "core/records_plot.h"
#include "platform/plot/CHeadlessPlot.h"
#include "platform/forms/dialog_presenter.h"
#include "typecurves/family_file.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/selection_dialogs.h"
#include "typecurves/typecurve_fixture.h"

namespace korva {
namespace {

using test::AllocationCount;

constexpr int kCurves = 99;  // with their derivatives: 198 curve columns
constexpr int kRows = 2000;

// A radial family of 99 curves with derivatives over 2000 rows written as a generator writes
// values ("%.9g"): 398,000 value lines, about 4 MB.
std::uintmax_t WriteLargeFamily(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return 0;
    std::fprintf(f, "1 %d %d 0 2 CDe2S 1,1\n", kCurves, kRows);
    for (int r = 0; r < kRows; ++r) std::fprintf(f, "%.9g\n", std::pow(10.0, -2.0 + 0.004 * r));
    for (int block = 0; block < 2; ++block)
        for (int c = 0; c < kCurves; ++c) {
            std::fprintf(f, "%g\n", std::pow(10.0, 0.5 * c));
            for (int r = 0; r < kRows; ++r) {
                const double td = std::pow(10.0, -2.0 + 0.004 * r);
                std::fprintf(f, "%.9g\n", block == 0 ? 0.5 * (std::log(td) + 0.80907) + 0.01 * c + 5 : 0.5 + 0.001 * c);
            }
        }
    std::fclose(f);
    return std::filesystem::file_size(path);
}

class FamilyMemory : public tc_test::TypeCurveEngineTest {
protected:
    void SetUp() override {
        TypeCurveEngineTest::SetUp();
        std::filesystem::create_directories(folder);
        engine->Reservoir.lpLayers[0].ResModel.iModelType = 1;
        engine->iCurrentLayer = 0;
        engine->iModel = 1;  // family 1: model 1, method 0, stage 0
        engine->iMethod = engine->iStage = 0;
    }
    void TearDown() override {
        forms::SetDialogPresenter(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The type-curve plot of the build-up in a window, the default family taken from `folder`
    // and the nearest curve offered accepted, as a host runs a match.
    void OpenTypeCurvePlot() {
        presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) { f.btnOK.PerformClick(); });
        presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK.PerformClick(); });
        forms::SetDialogPresenter(presenter);
        fx.utils->Registry_WriteString("Configuration", "Korva-TypeCurve", folder.string());
        Analyse({1});
        engine->iCurrentPlot = NewPlot(8);
        plot = AttachLogPlot(engine->iCurrentPlot);
        engine->bResetScales = true;
        engine->DrawMainTypeCurvePlot(false);
        SetLogPlotRange(*plot, -4.0, 3.0, -1.0, 4.0);
        LAYER& l = engine->Reservoir.lpLayers[0];
        l.RockProp.fLayerThickness = 50.0;
        l.RockProp.fAvPorosity = 0.2;
        l.OilPVT.fSystemCompress = 1.5e-5;
        l.OilPVT.fOilViscosity = 0.8;
        l.OilPVT.fOilFVF = 1.2;
        engine->Reservoir.lpWells[0].fWellboreRadius = 0.3;
    }
    std::shared_ptr<forms::CScriptedDialogPresenter> presenter = std::make_shared<forms::CScriptedDialogPresenter>();
    std::shared_ptr<CHeadlessPlot> plot;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korva_family_memory_" + std::to_string(::getpid()));
};

TEST_F(FamilyMemory, LargeFamilyIsReadInLittleMoreThanItsTable) {
    const auto path = folder / "radhomog.tch";
    const auto size = static_cast<long long>(WriteLargeFamily(path));
    ASSERT_GT(size, 3'000'000);
    engine->FileInfo1.szFilename = path.string();
    AllocationCount count;
    ASSERT_EQ(engine->iTCImport(true), "");
    count.Stop();
    ASSERT_EQ(engine->lpTCFamilyTPR->iNoOfDataColumns, 1 + 2 * kCurves);
    // What stays is the table: 8 bytes a value and a fixed part (its test-period records).
    const long long table = 8LL * kRows * (1 + 2 * kCurves);
    EXPECT_GE(count.Live(), table);
    EXPECT_LT(count.Live(), table + (1 << 20));
    // On the way the reader holds little beside it: no copy of the text, its lines or its values.
    EXPECT_LT(count.Peak() - count.Live(), size / 10) << "peak " << count.Peak() << " for a file of " << size;
    EXPECT_LT(count.Peak(), size + size / 2);
}

// Memory that runs out while the next family is read: the reader says so, the loaded family
// stays, and the match command reports it and returns.
TEST_F(FamilyMemory, MemoryRunningOutDuringAReadLeavesTheLoadedFamily) {
    const auto big = folder / "radhomog.tch";
    const auto size = static_cast<long long>(WriteLargeFamily(big));
    const auto small = folder / "small.tch";
    std::ofstream(small) << "1 1 2 0 1 CDe2S\n0.1\n10\n1\n0.5\n2\n";
    engine->FileInfo1.szFilename = small.string();
    ASSERT_EQ(engine->iTCImport(true), "");
    const TPRPtr loaded = engine->lpTCFamilyTPR;

    engine->FileInfo1.szFilename = big.string();
    std::string key;
    {
        AllocationCount count(size / 2);
        EXPECT_NO_THROW(key = engine->iTCImport(true));
    }
    EXPECT_EQ(key, "ST_FILE_ERROR6");  // the family table cannot be made
    EXPECT_EQ(engine->lpTCFamilyTPR, loaded);
    EXPECT_EQ(engine->iNumPoints, 2);

    // The same through the host command that starts a match with the default family.
    OpenTypeCurvePlot();
    bool bStarted = true;
    {
        AllocationCount count(size / 2);
        EXPECT_NO_THROW(bStarted = engine->MatchTypeCurve(false, "MatchTypeCurve"));
    }
    EXPECT_FALSE(bStarted);
    EXPECT_FALSE(engine->bInMatch);
    EXPECT_EQ(engine->lpTCFamilyTPR, loaded);
    EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_FILE_ERROR6"));
}

// A match started while memory runs out at each allocation in turn, on a family file whose name
// differs in case from the name looked for, in a folder of other files: the start is refused with
// a message and no move left open, or made whole; the start made again loads the family.
TEST_F(FamilyMemory, StartOnAFamilyFoundByAnotherCaseWithoutMemoryIsRefusedWithAMessage) {
    std::ofstream(folder / "RadHomog.TCH") << "1 1 2 0 1 CDe2S\n0.1\n10\n1\n0.5\n2\n";
    for (int i = 0; i < 32; ++i) std::ofstream(folder / ("unread-" + std::to_string(i) + ".tch"));
    OpenTypeCurvePlot();
    int refused = 0;
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        fx.presenter->ClearMessages();
        bool bStarted = false;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bStarted = engine->MatchTypeCurve(false, "MatchTypeCurve"));
        failure.Stop();
        EXPECT_FALSE(engine->bgWizDisable);
        if (!failure.Failed()) {
            EXPECT_TRUE(bStarted);
            EXPECT_TRUE(engine->bInMatch);
            ASSERT_TRUE(engine->lpTCFamilyTPR);
            EXPECT_EQ(engine->iNumPoints, 2);
            break;
        }
        if (bStarted) {
            // A step that did without what it could not get (a dialog's own texts): the run ends.
            EXPECT_TRUE(engine->bInMatch);
            engine->MatchTypeCurve(false, "MatchTypeCurve");
            engine->BackTypeCurve();
            continue;
        }
        ++refused;
        EXPECT_FALSE(engine->bInMatch);
        const auto messages = fx.presenter->Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) { return m.kind == kMsgError; }));
        if (HasFailure()) break;
    }
    EXPECT_GT(refused, 0);
}

// A drag step whose closest-curve search finds no memory ends with a message; the family and
// its overlay stay, and the steps after it search again. A paint whose rebuild of the overlay
// finds no memory leaves no overlay rather than one drawn in part at the wrong place: its place
// stays, the end of the move says it measured nothing, and the move made again rebuilds the
// overlay where the stage stands.
TEST_F(FamilyMemory, DragStepWithoutMemoryEndsWithAMessage) {
    WriteLargeFamily(folder / "radhomog.tch");
    OpenTypeCurvePlot();
    engine->bUpdateTCInRealTime = true;
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->TCBmp);
    const TPRPtr family = engine->lpTCFamilyTPR;
    engine->xShiftOffset = 3;
    engine->yShiftOffset = 0;
    auto withoutMemory = [&](const std::function<void()>& command) {
        fx.presenter->ClearMessages();
        {
            AllocationCount count(64 * 1024);  // far less than the search's copy of the curves
            EXPECT_NO_THROW(command());
        }
        EXPECT_TRUE(fx.HasMessage(kMsgError, kTCMatchNoMemory));
        EXPECT_FALSE(engine->bgWizDisable);
        EXPECT_EQ(engine->lpTCFamilyTPR, family);
    };
    withoutMemory([&] { engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve); });
    EXPECT_TRUE(engine->TCBmp);
    fx.presenter->ClearMessages();
    engine->RedrawTypeCurves(0, 1, true, engine->iClosestCurve);
    EXPECT_TRUE(fx.presenter->Messages().empty());
    engine->DoTCCalculations();
    const double movedX = engine->fTotalX, movedY = engine->fTotalY;
    const TCRECT place = engine->rcTCRect;

    engine->bRedrawCurves = true;
    withoutMemory([&] { engine->DrawTypeCurves(RECT{}, 0); });
    EXPECT_FALSE(engine->TCBmp);
    EXPECT_EQ(engine->rcTCRect.left, place.left);
    EXPECT_EQ(engine->rcTCRect.top, place.top);
    EXPECT_FALSE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_TRUE(fx.HasMessage(kMsgError, kTCMoveMeasuredNothing));
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    ASSERT_TRUE(engine->TCBmp);
    ASSERT_TRUE(engine->MatchTypeCurve(false, "MatchTypeCurve"));
    EXPECT_NEAR(engine->fTotalX, movedX, engine->fxScale);
    EXPECT_NEAR(engine->fTotalY, movedY, engine->fyScale);
}

}  // namespace
}  // namespace korva
