// The type-curve match run: starting and finishing a move of the overlay, the starting family and
// its preset position, fixing a stage and going on to the next family with the carried-over
// position, going back, the per-stage match records and the results of every matched stage, and a
// generated model response as a one-curve family.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "support/net_parse.h"
#include "typecurves/match_run_util.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/overlay.h"
#include "typecurves/selection_dialogs.h"

namespace korva {

using namespace match_run;

namespace {

// After a stage step that failed part way: the family the step found is read again from its file
// when another one took its place, at the stage it belongs to.
void ReadFamilyAgain(CKorvaGlobalData& e, const TPRPtr& family, const std::string& file, const RunFields& entry) {
    if (e.lpTCFamilyTPR == family) return;
    e.iTCMatchStage = entry.iTCMatchStage;
    e.iStage = entry.iStage;
    e.FileInfo1.szFilename = file;
    if (std::string key = e.iTCImport(true); !key.empty()) e.ShowTCImportError(key);
}

}  // namespace


// ---------------------------------------------------------------- moves

bool CKorvaGlobalData::MatchTypeCurve(bool bPlot, const std::string& strKey) {
    const RunFields entry = RunFields::Of(*this);
    auto graph = CurrentGraph();
    const int timeAxis = graph ? graph->iTimeAxis : 0;
    bool bRunEnded = false;  // the quick-match reset ended the run the command found
    try {
        // A plain slug period is matched on elapsed time.
        if (graph && bIsPlainSlugPeriod() && graph->iTimeAxis != 0) {
            graph->iTimeAxis = 0;
            if (graph->iPlotType == kPlotTypeTypeCurve) {
                TRX_PurgeDataSets(kPlotTypeTypeCurve);
                BuildMainTypeCurvePlot(false);
            } else {
                InitialiseAnalysisPlot(graph->iPlotType);
            }
        }

        if (!bInMatch) {
            if (bQMCompletedResetTC) {
                FreeTCData();
                bRunEnded = true;
                TRX_PurgeDataSets(kPlotTypeTypeCurve);
                BuildMainTypeCurvePlot(false);
                if (auto g = CurrentGraph()) g->igTypeCurveDataset = -1;
                UpdatePlot(*this);
            }
            bQMCompletedResetTC = false;
            bInMatch = true;
            if (!strKey.empty()) bDisplayTC = true;
            graph = CurrentGraph();
            bTCResultsBoxHidden = false;
            if (graph && (graph->iFlags & kPlotResultsShown) && !bPDA_AGRC_TC_Plot) {
                graph->iFlags &= ~kPlotResultsShown;
                bTCResultsBoxHidden = true;
            }
            if (!bTCDef) {
                if (!DoTCImport()) {
                    bInMatch = false;
                    bDisplayTC = false;
                    // The box hidden for the move comes back with the refused start.
                    if (bTCResultsBoxHidden && graph) graph->iFlags |= kPlotResultsShown;
                    bTCResultsBoxHidden = false;
                    return false;
                }
                ++iTCMatchStage;
            } else {
                // The stage is moved again: the overlay is rebuilt where it was, then its fixed
                // curve goes (an overlay that cannot be built leaves the stage as it was).
                BuildTypeCurves(CurrentGraph(), lpTCFamilyTPR, true, 0);
                if (bHasFixedCurve(*this, iTCMatchStage)) DropFixedCurve(*this, iTCMatchStage);
                if (!bPlot) UpdatePlot(*this);
            }
        } else {
            bInMatch = false;
            TCSamples.Release();  // what the drag kept of the data goes with the move
            if (bTCResultsBoxHidden) {
                if (graph) graph->iFlags |= kPlotResultsShown;
                bTCResultsBoxHidden = false;
            }
            if (lpTCFamilyTPR) {
                DoTCCalculations();
                // Without an overlay on the plot the move measured nothing: no stage, no results.
                const bool bMeasured = TCBmp && std::isfinite(fxScale) && fxScale != 0.0 && std::isfinite(fyScale) &&
                                       fyScale != 0.0;
                if (!bMeasured) {
                    Message(*this, kMsgError, kTCMoveMeasuredNothing);
                    bInNext = false;
                    return false;
                }
                SearchForClosestCurve();
                bgWizDisable = true;
                if (bShowClosestCurveDlg) {
                    bVerifySelectedCurves = true;
                    if (bDualPorosityTransition(*this)) {
                        CFrmTypeCurve5 dlg(*this);
                        dlg.ShowDialog();
                    } else {
                        CFrmTypeCurve4 dlg(*this);
                        dlg.ShowDialog();
                    }
                }
                bgWizDisable = false;
                ShowTCAnyTime();
            }
        }
        bInNext = false;
        return true;
    } catch (const std::exception& x) {
        // The command ends as a refused one, with a message: no move stays open. A start leaves
        // the run as it found it (a family it read stays loaded, but not defined: the next start
        // reads one again).
        if (!entry.bInMatch && !bRunEnded) {
            entry.Restore(*this);
            if (graph) graph->iTimeAxis = timeAxis;
        }
        bInMatch = false;
        bInNext = false;
        if (iTCMatchStage == 0) bTCDef = bDisplayTC = false;
        if (bTCResultsBoxHidden) {
            if (auto g = CurrentGraph()) g->iFlags |= kPlotResultsShown;
            bTCResultsBoxHidden = false;
        }
        ReportFailure(*this, x);
        return false;
    }
}

bool CKorvaGlobalData::DoTCImport() {
    fTotalX = fTotalY = fOffsetX = fOffsetY = 0.0;
    if (bgDoingPDATypecurves) {
        // The production-data family of the curve kind; for model 4 the stage number names the
        // conductivity of the family.
        if (iCurrentLayer >= 0 && iCurrentLayer < static_cast<int>(Reservoir.lpLayers.size()))
            iModel = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].ResModel.iModelType;
        SetupTCStages();
        iFirstStage = iStage;
        bgTCGenerated = false;
        int choice = 0;
        if (iModel == 4) {
            choice = iStage + 1;
            iStage = iFirstStage = 0;
        }
        if (!LoadPDATypeCurve(igPDATC, choice)) return false;
        if (std::string key = iTCImport(true); !key.empty()) {
            bgWizDisable = true;
            ShowTCImportError(key);
            bgWizDisable = false;
            return false;
        }
        if (iModel == 4) iPdCurves = 1;
        if (!lpTCFamilyTPR) return false;
    } else {
        CFrmTypeCurve dlg(*this);
        bgWizDisable = true;
        const forms::DialogResult r = dlg.ShowDialog();
        bgWizDisable = false;
        if (r != forms::DialogResult::OK || !lpTCFamilyTPR) return false;
    }
    const bool bMcKinley = IsMcKinley(iModel, iMethod);
    try {
        if (bMcKinley) BuildMcKinleyPlot();
        BuildTypeCurves(CurrentGraph(), lpTCFamilyTPR, false, 0);
    } catch (...) {
        // The plot shows its ordinary data again: no family matches the McKinley plot.
        if (bMcKinley)
            RestoreAfterFailure([this] {
                TRX_PurgeDataSets(kPlotTypeTypeCurve);
                BuildMainTypeCurvePlot(false);
            });
        throw;
    }

    if (iStage == 0) {
        // Centred in the plot area of the type-curve plot.
        auto tc = GetGraphByType(kPlotTypeTypeCurve);
        PlotClass* plot = tc && tc->CobjFrmChildTemplate ? tc->CobjFrmChildTemplate->PlotWithChart() : nullptr;
        if (plot) {
            plot->DeselectAllToolButtons();
            const double width = rcTCRect.right - rcTCRect.left;
            const double height = rcTCRect.bottom - rcTCRect.top;
            rcTCRect.left = plot->GetPlotWidth() / 2 - width / 2 + plot->GetPlotLeft();
            // A McKinley family moves only horizontally and its x is the plot's own time in
            // minutes: it stays at the height where those times meet, or its time match (and
            // with it C and every result) would be the centring offset.
            if (!IsMcKinley(iModel, iMethod))
                rcTCRect.top = plot->GetPlotHeight() / 2 - height / 2 + plot->GetPlotTop();
            // The rectangle keeps its size.
            rcTCRect.right = rcTCRect.left + width;
            rcTCRect.bottom = rcTCRect.top + height;
        }
    }

    const int f = iGetMatchType(iModel, iMethod, iStage);
    if (f >= 0 && f < kNoOfTCFamilies && TCData[static_cast<std::size_t>(f)].bFixedTC) {
        if (f == kMcKinleyEarly || f == kMcKinleyLate) {
            StageStatus(*this, iStage) = 2;
        } else if (f == kSlugFamily) {
            fOffsetY = fTotalY = 0.0;
            StageStatus(*this, iStage) = 2;
        } else if (f == kCompartmentBuildUp) {
            double offset = 0.0;
            if (!bCompartmentOffset(*this, iStage, offset)) {
                UpdatePlot(*this);
                if (iStage == iFirstStage) bTCDef = false;
                return false;
            }
            fOffsetY = offset;
            fTotalY = 0.0;
            StageStatus(*this, iStage) = 2;
        }
    }
    return true;
}

// ---------------------------------------------------------------- stages

bool CKorvaGlobalData::NextTypeCurve() {
    const RunFields entry = RunFields::Of(*this);
    const TPRPtr entryFamily = lpTCFamilyTPR;
    std::string entryFile;
    bool bMadeCopy = false;  // this Next made the fixed curve of the stage
    // A Next that does not reach the next stage leaves the run as it was: the family of the
    // stage it fixed (read again from its file when the next one took its place), no fixed curve
    // of its own making.
    auto undo = [&] {
        RestoreAfterFailure([&] { ReadFamilyAgain(*this, entryFamily, entryFile, entry); });
        if (bMadeCopy) DropFixedCurve(*this, entry.iTCMatchStage);
        entry.Restore(*this);
    };
    try {
        entryFile = FileInfo1.szFilename;
        iNextTCMatchStage = 0;
        if (IsMcKinley(iModel, iMethod) && iGetMatchType(iModel, iMethod, iStage) == kMcKinleyEarly) {
            // The McKinley results need exactly one selected data point.
            auto tc = GetGraphByType(kPlotTypeTypeCurve);
            if (iNumSelectedPoints != 1 || !tc || tc->lpSelectedPoints.empty()) {
                Message(*this, kMsgError, iNumSelectedPoints < 1 ? "ST_TC_ERROR12" : "ST_TC_ERROR13");
                return false;
            }
            iSelectedColumn = tc->lpSelectedPoints[0].iColumn;
            lSelectedRow = static_cast<std::int32_t>(tc->lpSelectedPoints[0].lPoint);
        }
        if (bInMatch || bInNext) return false;
        if (!lpTCFamilyTPR || !bValidSlot(iTCMatchStage)) return false;
        bInNext = true;

        if (static_cast<std::size_t>(iTCMatchStage) < lpDupTCTPR.size() &&
            !lpDupTCTPR[static_cast<std::size_t>(iTCMatchStage)]) {
            TPR_DATA& family = *lpTCFamilyTPR;
            TPRPtr& copy = lpDupTCTPR[static_cast<std::size_t>(iTCMatchStage)];
            if (!bCreateTPR(copy, family.lNoOfDataRows, family.iNoOfDataColumns, true) || !bCopyTPR(family, *copy)) {
                copy.reset();
                bInNext = false;
                Message(*this, kMsgError, "ST_FILE_ERROR6");
                return false;
            }
            bMadeCopy = true;
            const int n = family.iNoOfDataColumns;
            const int h = n / 2;
            const int c = iClosestCurve;
            const int c1 = iClosestCurve1;
            const bool bMcKinley = IsMcKinley(iModel, iMethod);
            const bool bDual = bDualPorosityTransition(*this);
            const bool bDerivatives = iDeriv == 2;
            const double moveX = fTotalX + fOffsetX;
            const double moveY = fTotalY + fOffsetY;
            const std::int64_t rows = copy->lNoOfDataRows;

            // The curves where the overlay shows them: x moved by the X movement and values by the Y
            // movement; on the McKinley plot transposed (x against the vertical movement, the values
            // against the horizontal one), as the overlay and the search place them.
            auto shift = [&](int col, double by) {
                if (col < 1 && col != 0) return;
                if (col >= n || rows <= 0) return;
                std::vector<double> v(static_cast<std::size_t>(rows));
                int cc = col;
                // A curve left where it was would be fixed at the wrong place.
                if (!bGetRowData(*copy, 0, rows - 1, 1, cc, v)) throw StepFailed("ST_FILE_ERROR6");
                for (double& x : v) x += by;
                if (!bPutRowData(*copy, 0, rows - 1, 1, std::span<const int>(&cc, 1), v))
                    throw StepFailed("ST_FILE_ERROR6");
            };
            if (bMcKinley) {
                shift(0, -moveY);
                shift(c + 1, moveX);
            } else {
                shift(0, moveX);
                shift(c + 1, -moveY);
                if (bDerivatives) shift(h + c + 1, -moveY);
            }
            if (bDual && c1 != c) {
                shift(c1 + 1, -moveY);
                if (bDerivatives) shift(h + c1 + 1, -moveY);
            }
            // Names and marks: only the closest curve (and its derivative) is shown.
            for (int col = 0; col < n && col < static_cast<int>(copy->lpColData.size()); ++col) {
                auto& dst = copy->lpColData[static_cast<std::size_t>(col)];
                const auto& src = family.lpColData[static_cast<std::size_t>(col)];
                if (!dst || !src) continue;
                dst->szDataName = src->szDataName;
                dst->iPlotData = src->iPlotData;
            }
            auto mark = [&](int col, int value) {
                if (col >= 1 && col < n && copy->lpColData[static_cast<std::size_t>(col)])
                    copy->lpColData[static_cast<std::size_t>(col)]->iPlotData = value;
            };
            for (int col = 1; col < n; ++col) mark(col, kMarkHidden);
            auto markCurve = [&](int curve) {
                if (curve < 0) return;
                if (iPdCurves < 2) mark(curve + 1, kTCDrawnPd);
                // Derivative columns exist only in a family with derivatives.
                if (iPdCurves > 0 && bDerivatives) mark(h + curve + 1, kTCDrawnDerivative);
            };
            markCurve(c);
            if (bDual) markCurve(c1);
            const int pdSide = !aiLabelLocationPreference.empty() && aiLabelLocationPreference[0] != 0 ? 1024 : 2048;
            const int derSide = aiLabelLocationPreference.size() > 1 && aiLabelLocationPreference[1] != 0 ? 1024 : 2048;
            for (int col = 1; col < n; ++col) {
                auto& cd = copy->lpColData[static_cast<std::size_t>(col)];
                if (!cd) continue;
                if (bIsDrawnPd(cd->iPlotData)) {
                    cd->iDataType = kColumnTypePd;
                    cd->iPlotData |= pdSide;
                } else if (bIsDrawnDerivative(cd->iPlotData)) {
                    cd->iDataType = kColumnTypeDerivative;
                    cd->iPlotData |= derSide;
                }
            }
            if (bMcKinley) SwapTPRColumns(*copy, 0, c + 1);
            const int id = TRX_AddDatasetToPlot(kPlotTypeTypeCurve, iCurrentPlot, copy, GetIndexesforPlot(copy));
            iDataSets[static_cast<std::size_t>(iTCMatchStage)] = id > 0 ? id : 0;
        }
        bDisplayTC = false;

        iNextTCMatchStage = CheckNextStage(iModel, iMethod, iTCMatchStage);
        if (iNextTCMatchStage == -1) {
            Message(*this, kMsgNotice, "ST_TC_ERROR3");
            EventArgs args;
            KorvaneEvent::RaiseEnableNextToolButtonsEvent(this, &args, false);
            bNextStatus = bInNext = bInMatch = false;
            UpdatePlot(*this);
            return false;
        }
        iTCMatchStage = iNextTCMatchStage;
        const int p = iStage;
        iStage = GetNextStage(iModel, iMethod, iStage);
        if (!bGetNextFile()) {
            // Not half-advanced: the run stays at the stage it had fixed, as it was.
            undo();
            return false;
        }
        fTotalX = fTotalY = fOffsetX = fOffsetY = 0.0;
        if (!SetMovement(iModel, iMethod, iStage, p)) {
            bInNext = bInMatch = false;
            BackTypeCurve();
            return false;
        }
        UpdatePlot(*this);
        return true;
    } catch (const std::exception& x) {
        ReportFailure(*this, x);
        undo();
        return false;
    }
}

bool CKorvaGlobalData::BackTypeCurve() {
    if (bInMatch) return false;
    // A Back that fails part way leaves the run as it was, the stage's fixed curve with it.
    const RunFields entry = RunFields::Of(*this);
    const TPRPtr entryFamily = lpTCFamilyTPR;
    std::string entryFile;
    const int runStage = iTCMatchStage;
    bool bEnded = false;  // the run ended with its first stage
    try {
        entryFile = FileInfo1.szFilename;
        bTCQMCancelShow = true;
        auto dropFixedCurve = [&] {
            if (bHasFixedCurve(*this, runStage)) DropFixedCurve(*this, runStage);
        };
        bDisplayTC = false;

        --iTCMatchStage;
        EventArgs args;
        if (iTCMatchStage == 0) {
            KorvaneEvent::RaiseEnablePreviousToolButtonsEvent(this, &args, false);
            KorvaneEvent::RaiseEnableNextToolButtonsEvent(this, &args, false);
            bPrevStatus = bNextStatus = false;
        } else if (iTCMatchStage < 0) {
            dropFixedCurve();
            iTCMatchStage = 0;
            Message(*this, kMsgError, "ST_TC_ERROR4");
            return false;
        }
        if (!IsLastStage(iModel, iMethod, iTCMatchStage)) {
            StageStatus(*this, iStage) = kNoTCFamily;
            const int prev = GetPrevStage(iModel, iMethod, iStage);
            if (prev < 0) {
                dropFixedCurve();
                Message(*this, kMsgError, "ST_TC_ERROR3");
                return false;
            }
            iStage = prev;
        }
        KorvaneEvent::RaiseEnableNextToolButtonsEvent(this, &args, true);

        if (iTCMatchStage == 0) {
            if (IsMcKinley(iModel, iMethod)) {
                TRX_PurgeDataSets(kPlotTypeTypeCurve);
                BuildMainTypeCurvePlot(false);
            }
            dropFixedCurve();
            FreeTCData();
            bEnded = true;
            // The results of the run are those of the type-curve plot.
            TRX_PurgeResultsFromPlot(GetGraphIndexByType(kPlotTypeTypeCurve));
            UpdatePlot(*this);
        } else {
            if (!bGetNextFile()) {
                // The loader said why; the run stays at the stage it was in.
                entry.Restore(*this);
                return false;
            }
            UpdateTypeCurve();
            dropFixedCurve();
            UpdatePlot(*this);
        }
        if (const TCMOVEMENT* m = Movement(*this, iStage)) {
            fInitX = m->fInitX;
            fInitY = m->fInitY;
            fOffsetX = m->fOffsetX;
            fOffsetY = m->fOffsetY;
            fTotalX = m->fTotalX;
            fTotalY = m->fTotalY;
        }
        return true;
    } catch (const std::exception& x) {
        ReportFailure(*this, x);
        if (!bEnded) {
            RestoreAfterFailure([&] { ReadFamilyAgain(*this, entryFamily, entryFile, entry); });
            entry.Restore(*this);
        }
        return false;
    }
}

// ---------------------------------------------------------------- generated families

void CKorvaGlobalData::ReInitialiseTCPlot() {
    const int plotType = CurrentGraph() ? CurrentGraph()->iPlotType : kPlotTypeTypeCurve;
    while (iTCMatchStage > 0) {
        DropFixedCurve(*this, iTCMatchStage, plotType);
        --iTCMatchStage;
    }
    const int method = iMethod;
    FreeTCData();
    iMethod = method;
}

void CKorvaGlobalData::GenerateTypeCurve(const std::shared_ptr<TPR_DATA>& lpGenTPR, double fXOffset, double fYOffset) {
    ReInitialiseTCPlot();
    if (!lpGenTPR || lpGenTPR->iNoOfDataColumns < 3 || lpGenTPR->lNoOfDataRows <= 0) return;
    TPRPtr family;
    if (!bCreateTPR(family, lpGenTPR->lNoOfDataRows, lpGenTPR->iNoOfDataColumns, true) ||
        !bCopyTPR(*lpGenTPR, *family)) {
        Message(*this, kMsgError, "ST_FILE_ERROR6");
        return;
    }
    family->szTPRDescription = objKorUtils ? objKorUtils->szLoadString("ST_TC_DESCRIP2", kKorvaStringTable, nullptr)
                                           : std::string("ST_TC_DESCRIP2");
    for (int c = 1; c <= 2; ++c)
        if (family->lpColData[static_cast<std::size_t>(c)] && lpGenTPR->lpColData[static_cast<std::size_t>(c)])
            family->lpColData[static_cast<std::size_t>(c)]->szDataName = lpGenTPR->lpColData[static_cast<std::size_t>(c)]->szDataName;
    lpTCFamilyTPR = family;
    TCSamples.Release();
    // One curve with its derivative, one label (the curve's value), every curve shown.
    iDeriv = 2;
    iNumLabelNames = 1;
    if (!aslabelNames.empty()) aslabelNames[0].clear();  // the label is the curve's value itself
    for (auto& row : asColumnLabelValues) std::fill(row.begin(), row.end(), std::string());
    TCSetColumnLabelValue(0, 0, family->lpColData[1]->szDataName, 0);
    TCSetColumnLabelValue(1, 0, family->lpColData[2]->szDataName, 0);
    iNumFilterDefaults = 0;
    TCInitCurveFilterValues();

    iTCMatchStage = 1;
    iStage = iFirstStage = SetupGenerateStage(iModel, iMethod);
    fTotalX = -fXOffset;
    fTotalY = -fYOffset;
    CreateTypeCurves(CurrentGraph(), lpTCFamilyTPR, true, 0);
    bDisplayTC = true;
    iClosestCurve = iClosestCurve1 = 0;

    if (TCMOVEMENT* m = Movement(*this, iStage)) {
        m->fInitX = fInitX;
        m->fInitY = fInitY;
        m->fOffsetX = fOffsetX;
        m->fOffsetY = fOffsetY;
        m->fTotalX = fTotalX;
        m->fTotalY = fTotalY;
        m->iCurveNumber = m->iCurveNumber1 = 0;
        m->bXFix = m->bYFix = false;
        m->dCurveValue = ColumnNameNumber(*family, 1);
        m->dCurveValue1 = ColumnNameNumber(*family, 2);
        m->iAxisType = jaxFlag;
        m->szFilename = objKorUtils ? objKorUtils->szLoadString("ST_REP_GENDATA5", kKorvaStringTable, nullptr)
                                    : std::string("ST_REP_GENDATA5");
    }
    StageStatus(*this, iStage) = 0;

    EventArgs args;
    KorvaneEvent::RaiseEnablePreviousToolButtonsEvent(this, &args, true);
    if (!bPDACartesianPlot()) {
        KorvaneEvent::RaiseEnableNextToolButtonsEvent(this, &args, true);
        bNextStatus = true;
    }
    bPrevStatus = true;
    bgTCGenerated = true;
}

void CKorvaGlobalData::DoGenerateCancelButton() try {
    if (bgTCGeneratedPlot) {
        DisplaySimulatedData(-1);
    } else {
        DoTCImport();
        bgTCGenerated = false;
    }
    SetXYMatch();
    UpdateTypeCurve();
} catch (const std::exception& x) {
    ReportFailure(*this, x);
}

}  // namespace korva
