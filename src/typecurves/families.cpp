// Type-curve families and stage plans: which family a stage matches, the way through the stages,
// the method and stage lists of the selection dialog, family file names and the file choice.
#include <algorithm>
#include <cmath>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "typecurves/family_file.h"
#include "typecurves/dialog_setup.h"
#include "core/records_plot.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialog_presenter.h"
#include "support/net_format.h"

namespace korva {

namespace {

// Rows 16 and 17 lie past every row IndexFromModel can give (0 to 15), so these two plans are
// reached only through the test period, never through a model number.
constexpr int kInterferenceRow = 16;
constexpr int kSlugRow = 17;
// SetupTCStages swaps these three families in and out of the stage plans; the values are entries
// of TCStages and indexes into TCData.
constexpr int kBoundaryFamily = 0;
constexpr int kCompartmentDrawdown = 22;
constexpr int kCompartmentBuildUp = 23;
constexpr int kDefaultFamily = 1;  // file-name fallback when a stage has no family

bool bHorizontalModel(int iModel) { return iModel >= 1001 && iModel <= 1004; }

// Null when there is no analysis record or its period index is out of range; the period checks
// below then answer false. The pointer goes into the record's own vector, so use it at once and do
// not keep it.
const TEST_PERIOD* AnalysedTestPeriod(CKorvaGlobalData& e) {
    TPRPtr tpr = e.GetAnalysisTPR();
    if (!tpr) return nullptr;
    const int tp = e.iAnalysisTP[0];
    if (tp < 0 || tp >= static_cast<int>(tpr->tpTestPeriod.size())) return nullptr;
    return &tpr->tpTestPeriod[static_cast<std::size_t>(tp)];
}

}  // namespace

bool CKorvaGlobalData::bIsInterferencePeriod() {
    const TEST_PERIOD* tp = AnalysedTestPeriod(*this);
    return tp && tp->iTestClass == 2;
}

// A slug period analysed by the pressure integral method is not plain: it takes the stage plan of
// its model like an ordinary test.
bool CKorvaGlobalData::bIsPlainSlugPeriod() {
    const TEST_PERIOD* tp = AnalysedTestPeriod(*this);
    return tp && tp->iTestClass == 1 && !tp->bSlugTestPressureIntegralMethod;
}

// Models 0 to 11 are their own row, and the horizontal ones follow: 1003 gives 1003 - 1001 + 12 =
// 14. Any other model gives -1, which callers must test before indexing.
int CKorvaGlobalData::IndexFromModel(int iModel) const {
    if (iModel >= 0 && iModel <= 11) return iModel;
    if (bHorizontalModel(iModel)) return iModel - 1001 + 12;
    return -1;
}

// The sources are asked in a fixed order: PDA curves first, then the interference and slug rows,
// and only then the row of the model. The first three ignore iModel and have a single stage, so
// any later stage gives kNoTCFamily and ends a walk through the stages.
int CKorvaGlobalData::iGetMatchType(int iModel, int iMethod, int iStage) {
    if (bgDoingPDATypecurves) {
        if (iStage != 0) return kNoTCFamily;
        switch (igPDATC) {
            case 1:
            case 2:
            case 3: return 1;
            case 4:
            case 5: return 4;
            case 8: return 6;
            default: return kNoTCFamily;
        }
    }
    if (bIsInterferencePeriod())
        return (iMethod == 0 && iStage == 0) ? TCStages[kInterferenceRow][0][0] : kNoTCFamily;
    if (bIsPlainSlugPeriod()) return (iMethod == 0 && iStage == 0) ? TCStages[kSlugRow][0][0] : kNoTCFamily;
    const int row = IndexFromModel(iModel);
    // Tested while the numbers are still signed; a row of -1 cast to size_t would index far
    // outside the table.
    if (row < 0 || iMethod < 0 || iMethod >= kTCMethods || iStage < 0 || iStage >= kTCStages) return kNoTCFamily;
    return TCStages[static_cast<std::size_t>(row)][static_cast<std::size_t>(iMethod)][static_cast<std::size_t>(iStage)];
}

// Asks about iStage itself, not the one after it: with families in stages 0 and 1, stage 1 gives
// false and stage 2 gives true.
bool CKorvaGlobalData::IsLastStage(int iModel, int iMethod, int iStage) {
    return iStage == kTCStages || iGetMatchType(iModel, iMethod, iStage) == kNoTCFamily;
}

// Returns 0 when nothing follows, so 0 means back to the start and is never a real next stage.
int CKorvaGlobalData::GetNextStage(int iModel, int iMethod, int iStage) {
    const int next = iStage + 1;
    if (next >= kTCStages || next < 0 || iGetMatchType(iModel, iMethod, next) == kNoTCFamily) return 0;
    return next;
}

// Stepping back from stage 0 wraps to the end of the unbroken run of families: with stages 0, 1
// and 2 filled it gives 2. Only a plan without a first stage gives -1.
int CKorvaGlobalData::GetPrevStage(int iModel, int iMethod, int iStage) {
    if (iStage > 0) return iStage - 1;
    if (iGetMatchType(iModel, iMethod, 0) == kNoTCFamily) return -1;
    int last = 0;
    while (last + 1 < kTCStages && iGetMatchType(iModel, iMethod, last + 1) != kNoTCFamily) ++last;
    return last;
}

// Rewrites the plans in place from the current layer's boundary. The table keeps its earlier
// rewrite, so each branch also undoes what another may have left, and repeated calls or a change
// of boundary type end in the right plan. For example, a plan beginning 1, 0 becomes 1, 0, 22 for
// compartment type 0, then 1, 23, none for type 1, and 1, 0, none once the boundary is not of type
// 10.
void CKorvaGlobalData::SetupTCStages() {
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    const BOUND_GEOM& b = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].BoundGeom;
    const bool bTwoCompartments = b.iBoundaryType == 10;
    if (bTwoCompartments && b.iTwoCompartmentType != 0 && b.iTwoCompartmentType != 1) return;
    for (auto& row : TCStages)
        for (auto& plan : row)
            for (int s = 0; s < kTCStages; ++s) {
                int& entry = plan[static_cast<std::size_t>(s)];
                if (!bTwoCompartments) {
                    if (entry == kCompartmentBuildUp) entry = kBoundaryFamily;
                    else if (entry == kCompartmentDrawdown) entry = kNoTCFamily;
                } else if (b.iTwoCompartmentType == 0) {
                    // Turned back to the boundary family first, so that the next test sees it and
                    // adds the drawdown stage in the same pass.
                    if (entry == kCompartmentBuildUp) entry = kBoundaryFamily;
                    // The loop then meets the new entry at s + 1 and leaves it, as 22 matches
                    // neither test. A boundary family in the last slot has no room for a follower.
                    if (entry == kBoundaryFamily && s + 1 < kTCStages)
                        plan[static_cast<std::size_t>(s + 1)] = kCompartmentDrawdown;
                } else {
                    if (entry == kBoundaryFamily) entry = kCompartmentBuildUp;
                    else if (entry == kCompartmentDrawdown) entry = kNoTCFamily;
                }
            }
}

// The test period is checked first because interference and plain slug tests take their own plan
// whatever the model number says.
bool CKorvaGlobalData::IsMcKinley(int iModel, int iMethod) {
    if (bIsInterferencePeriod() || bIsPlainSlugPeriod()) return false;
    return iModel == 1 && iMethod == 1;
}

bool CKorvaGlobalData::bMcKinleyMode() { return IsMcKinley(iModel, iMethod); }

bool CKorvaGlobalData::IsDualPorosity(int iModel, int iMethod) {
    if (bIsInterferencePeriod() || bIsPlainSlugPeriod()) return false;
    return iModel == 6 && iMethod == 0;
}

// The one stage whose file name depends on iZwd; LoadFileName puts the number in, and bGetNextFile
// shows a dialog for this stage.
bool CKorvaGlobalData::IsUnknownL(int iModel, int iMethod, int iStage) {
    if (bIsInterferencePeriod() || bIsPlainSlugPeriod()) return false;
    return bHorizontalModel(iModel) && iMethod == 1 && iStage == 0;
}

int CKorvaGlobalData::SetupGenerateStage(int iModel, int iMethod) const {
    if (iModel == 6 && iMethod == 1) return 1;
    if (iModel == 7 || iModel == 8 || iModel == 9 || iModel == 11) return 1;
    return 0;
}

// The horizontal models list their two methods in reverse, so position 0 is method 1 and position
// 1 is method 0. This must agree with the order in which LoadMethods adds them. A negative
// position (nothing selected) passes through unchanged.
int CKorvaGlobalData::iTCMethodFromListPosition(int iModel, int iPosition) {
    if (iPosition < 0) return iPosition;
    if (bIsInterferencePeriod() || bIsPlainSlugPeriod()) return iPosition;
    if (bHorizontalModel(iModel) && iPosition <= 1) return 1 - iPosition;
    return iPosition;
}

int CKorvaGlobalData::iTCListPositionFromMethod(int iModel, int iMethod) {
    // The mapping is its own inverse.
    return iTCMethodFromListPosition(iModel, iMethod);
}

// More than a query: once the early refusals are passed it saves the current match position, even
// if the answer is then false.
bool CKorvaGlobalData::bIsGenerateValid() {
    if (bInMatch) return false;
    if (!lpTCFamilyTPR) return false;
    // Refuses every class 1 period, including those of the pressure integral method that
    // bIsPlainSlugPeriod leaves out.
    if (const TEST_PERIOD* tp = AnalysedTestPeriod(*this); tp && (tp->iTestClass == 2 || tp->iTestClass == 1))
        return false;
    bBackupTCMovement();
    return !(iModel == 1 && iMethod == 1);
}

// Returns true even when iStage is out of range and nothing was saved.
bool CKorvaGlobalData::bBackupTCMovement() {
    if (iStage < 0 || iStage >= static_cast<int>(TCMovement.size()) ||
        iStage >= static_cast<int>(TCBackupMovement.size()))
        return true;
    const auto s = static_cast<std::size_t>(iStage);
    TCBackupMovement[s] = TCMovement[s];
    // The totals and the curve value have one slot for all stages, unlike TCBackupMovement, so
    // SetXYMatch belongs with the stage last backed up.
    iSaveTotalX = iTotalX;
    iSaveTotalY = iTotalY;
    dSaveCurveValue = TCMovement[s].dCurveValue;
    return true;
}

// Puts the saved position back into both the stage's record and the engine's working offsets and
// totals, which must stay equal.
void CKorvaGlobalData::SetXYMatch() {
    if (iStage < 0 || iStage >= static_cast<int>(TCMovement.size()) ||
        iStage >= static_cast<int>(TCBackupMovement.size()))
        return;
    const auto s = static_cast<std::size_t>(iStage);
    const TCMOVEMENT& b = TCBackupMovement[s];
    TCMOVEMENT& m = TCMovement[s];
    m.fOffsetX = fOffsetX = b.fOffsetX;
    m.fOffsetY = fOffsetY = b.fOffsetY;
    m.fTotalX = fTotalX = b.fTotalX;
    m.fTotalY = fTotalY = b.fTotalY;
    iTotalX = iSaveTotalX;
    iTotalY = iSaveTotalY;
    m.dCurveValue = dSaveCurveValue;
}

void CKorvaGlobalData::InitialiseTypeCurvePlot() try {
    // A plot that already has content is not rebuilt; curves on display are only marked for
    // redrawing.
    if (!bIsPlotEmpty(iCurrentPlot)) {
        if (bDisplayTC) bRedrawCurves = true;
        return;
    }
    bgTCGenerated = false;
    DrawMainTypeCurvePlot(false);
    bDisplayTC = false;
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x, kTCMatchNoMemory);
}

// Shows no dialog: it takes over the file details already held in FileDetails.
bool CKorvaGlobalData::bDoTCFileOpenDlg() {
    FileInfo1 = FileDetails;
    return true;
}

// Adds one to the count of each curve whose value lies less than 0.05 from the closest curve's,
// leaving that curve out. With values 1.00, 1.04 and 1.10 and iClosest 0, only index 1 is counted.
// Counts are added to, not reset, and a NaN value never counts.
void CKorvaGlobalData::CheckOtherCurves(std::span<const double> fCurveVals, std::span<int> iCurveCount,
                                        int iClosest, int iNumCurves) {
    const int n = std::min<int>(iNumCurves, static_cast<int>(std::min(fCurveVals.size(), iCurveCount.size())));
    if (iClosest < 0 || iClosest >= static_cast<int>(fCurveVals.size())) return;
    const double closest = fCurveVals[static_cast<std::size_t>(iClosest)];
    for (int i = 0; i < n; ++i) {
        if (i == iClosest) continue;
        if (std::fabs(fCurveVals[static_cast<std::size_t>(i)] - closest) < 0.05) ++iCurveCount[static_cast<std::size_t>(i)];
    }
}

// Above 1 and up to 100000 the step stays between a thousandth and a hundredth of the value: 10
// gives 0.01, 250 gives 1. Each limit belongs to the band below it. The negated first test also
// sends NaN to the finest step.
double CKorvaGlobalData::fGetSpinControlIncrement(double fUserArea) {
    // A value of exactly 1 takes the finer step of the values below it.
    if (!(fUserArea > 1.0)) return 0.001;
    if (fUserArea <= 10.0) return 0.01;
    if (fUserArea <= 100.0) return 0.1;
    if (fUserArea <= 1000.0) return 1.0;
    if (fUserArea <= 10000.0) return 10.0;
    if (fUserArea <= 100000.0) return 100.0;
    return 1000.0;
}

// The order of the items is a contract with iTCMethodFromListPosition, which turns the chosen
// position into a method.
void CKorvaGlobalData::LoadMethods(forms::ListControl& lstBox, int iModel) {
    lstBox.ClearItems();
    auto add = [&](std::initializer_list<const char*> keys, int selected) {
        for (const char* k : keys) lstBox.AddItem(TypeCurveText(*this, k));
        lstBox.SetSelectedIndex(selected);
    };
    if (bIsInterferencePeriod() || bIsPlainSlugPeriod()) {
        add({"ST_TC_METHOD3"}, 0);
        return;
    }
    switch (iModel) {
        case 1: add({"ST_TC_METHOD1"}, 0); break;
        case 2:
        case 3:
        case 8:
        case 9:
        case 10:
        case 11: add({"ST_TC_METHOD3"}, 0); break;
        case 4:
            if (bgDoingPDATypecurves)
                add({"ST_PLOT_TITLE21"}, 0);
            else
                add({"ST_TC_METHOD4", "ST_TC_METHOD5"}, 0);
            break;
        // The second method is preselected here, unlike for the other models.
        case 6: add({"ST_TC_METHOD7", "ST_TC_METHOD8"}, 1); break;
        case 7: add({"ST_TC_METHOD8"}, 0); break;
        case 1001:
        case 1002:
        case 1003:
        case 1004: add({"ST_TC_METHOD10", "ST_TC_METHOD9"}, 0); break;
        // A model without methods leaves the list empty and nothing selected.
        default: break;
    }
}

void CKorvaGlobalData::LoadStages(forms::ListControl& lstBox, int iModel, int iMethod) {
    lstBox.ClearItems();
    // These ten entries are curve choices, not stages, and the return skips the preselection
    // below.
    if (bgDoingPDATypecurves && iModel == 4) {
        for (const char* fcd : {"100", "50", "30", "20", "10", "5", "3", "2", "1", "ALL"})
            lstBox.AddItem(std::string("Finite Conductivity FCD = ") + fcd);
        return;
    }
    for (int s = 0; s < kTCStages; ++s) {
        const int family = iGetMatchType(iModel, iMethod, s);
        // The first gap ends the list, so list positions equal stage numbers.
        if (family == kNoTCFamily) break;
        lstBox.AddItem(TypeCurveText(*this, szTCStageKey(family)));
    }
    if (lstBox.ItemCount() > 0) lstBox.SetSelectedIndex(0);
}

// Appends to szName, so whatever the caller put there stays in front.
void CKorvaGlobalData::LoadFileName(std::string& szName, int iModel, int iMethod, int iStage) {
    const int family = iGetMatchType(iModel, iMethod, iStage);
    if (family < 0 || family >= kNoOfTCFamilies) {
        szName += TCData[kDefaultFamily].szFileName + TCData[kDefaultFamily].szFileExt;
        return;
    }
    szName += TCData[static_cast<std::size_t>(family)].szFileName + TCData[static_cast<std::size_t>(family)].szFileExt;
    // Overwrites the last character but one with iZwd: with 3, a name ending in "ab" ends in "3b".
    if (IsUnknownL(iModel, iMethod, iStage) && szName.size() >= 2)
        szName.replace(szName.size() - 2, 1, FormatGeneral(iZwd));
}

// Only chooses the file; the caller reads it. Cancelling returns false and leaves FileInfo1
// untouched.
bool CKorvaGlobalData::LoadFile(int iModel, int iMethod, int iStage) {
    int family = iGetMatchType(iModel, iMethod, iStage);
    // Keeps kNoTCFamily from being used as an index into TCData.
    if (family < 0 || family >= kNoOfTCFamilies) family = kDefaultFamily;
    const std::string pattern = "*" + TCData[static_cast<std::size_t>(family)].szFileExt;
    forms::OpenFileRequest request;
    request.filter = TypeCurveText(*this, "ST_FILEIO_TC") + "(" + pattern + ")|" + pattern;
    request.fileName = pattern;
    if (objKorUtils) request.initialDirectory = objKorUtils->Registry_GetString("Configuration", "Korva-TypeCurve");
    const std::optional<std::string> chosen = forms::ShowOpenFileDialog(request);
    if (!chosen || chosen->empty()) return false;
    FileInfo1.szFilename = *chosen;
    return true;
}

void CKorvaGlobalData::DrawTypeCurvePoints(double, double, int, const std::shared_ptr<TPR_DATA>&, const RECT&, bool,
                                           const std::string&, int) {}

void CKorvaGlobalData::PrintTypeCurves(const std::shared_ptr<TPR_DATA>&) {}

void CKorvaGlobalData::TCRefresh() {}

}  // namespace korva
