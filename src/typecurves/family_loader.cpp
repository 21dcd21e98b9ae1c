// Loading a type-curve family into the engine: the reader, the check that a file belongs to the
// family of the current stage, the loader of the next stage's file, and the end of a match.
#include <algorithm>
#include <utility>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "core/records_plot.h"
#include "platform/forms/dialog_presenter.h"
#include "support/paths.h"
#include "support/regular_file.h"
#include "typecurves/family_file.h"
#include "typecurves/selection_dialogs.h"

namespace korva {

namespace {

constexpr int kMaxAddedFamilyColumns = 99;

bool bReadWholeFile(const std::string& path, std::string& text) {
    if (path.empty()) return false;
    const auto found = FindFileNoCase(path);
    return found && ReadRegularFile(*found, text) == FileRead::Read;
}

bool bPutColumn(CKorvaGlobalData& e, TPR_DATA& t, int col, const std::vector<double>& values) {
    if (values.empty()) return true;
    return e.bPutRowData(t, 0, static_cast<std::int64_t>(values.size()) - 1, 1, std::span<const int>(&col, 1), values);
}

std::vector<double> GetColumn(CKorvaGlobalData& e, TPR_DATA& t, int col) {
    std::vector<double> v(static_cast<std::size_t>(std::max(0, t.lNoOfDataRows)));
    if (!v.empty() && !e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v)) v.clear();
    return v;
}

}  // namespace

bool CKorvaGlobalData::bIsFileValid(int iFileModel, int iAxisFlag) {
    auto either = [iAxisFlag](int other) { return iAxisFlag == 0 || iAxisFlag == other; };
    switch (iGetMatchType(iModel, iMethod, iStage)) {
        case 0: return iFileModel == 1 && iAxisFlag == 4;
        case 1: return iFileModel == 1 && iAxisFlag == 0;
        case 2:
        case 3: return iFileModel == 109 && iAxisFlag == 0;
        case 4: return iFileModel == 2 && either(5);
        case 5: return iFileModel == 3 && either(5);
        case 6: return iFileModel == 7 && either(5);
        case 7: return iFileModel == 7 && either(11);
        case 8: return iFileModel == 7 && either(9);
        case 9: return iFileModel == 8 && iAxisFlag == 0;
        case 10: return iFileModel == 8 && either(6);
        case 11: return iFileModel == 8 && either(8);
        case 12: return iFileModel == 10 && iAxisFlag == 0;
        case 13: return iFileModel == 17 && iAxisFlag == 0;
        case 14: return iFileModel == 16 && iAxisFlag == 0;
        case 15: return iFileModel == 13 && either(10);
        case 16: return iFileModel == 12 && either(10);
        case 17: return iFileModel == 15 && either(10);
        case 18: return iFileModel == 14 && either(10);
        case 19: return iFileModel == 6 && iAxisFlag == 0;
        case 20: return iFileModel == 101 && iAxisFlag == 0;
        case 21: return iFileModel == 18 && iAxisFlag == 0;
        default: return true;  // the two-compartment families and no family take any file
    }
}

std::string CKorvaGlobalData::iTCImport(bool bInitialiseTPR) {
    bRedrawCurves = true;
    std::string text;
    if (!bReadWholeFile(FileInfo1.szFilename, text)) return kTCFileNotOpened;
    const std::vector<std::string_view> lines = SplitTCLines(text);
    if (lines.empty()) return kTCFileBadHeader;

    // Nothing of the file is stored before the whole of it has been read: a refused or broken file
    // leaves the loaded family and its header as they were.
    TCFamilyHeader h;
    if (std::string key = ParseTCFamilyHeader(lines[0], h); !key.empty()) return key;
    if (!bIsFileValid(h.iTCModel, h.jaxFlag)) return "ST_TC_ERROR20";
    if (!bTCFamilyCountsFit(h, kMaxTPRColumns)) return kTCFileBadCounts;

    TCFamilyTransform tf;
    const bool bSlug = bIsPlainSlugPeriod();
    const bool bCartesian = bPDACartesianPlot();
    tf.bLogX = !bCartesian;
    tf.bLogPd = !(bSlug || bCartesian);
    tf.bLogDeriv = !bSlug;
    TCFamilyBody body;
    if (std::string key = ParseTCFamilyBody(lines, 1, h, tf, body); !key.empty()) return key;

    std::vector<std::vector<double>> columns;  // the table's columns 1.. in order
    std::vector<std::vector<std::string>> labels;  // label store rows
    int nCurves = h.iCurves;
    if (bInitialiseTPR) {
        columns = std::move(body.columns);
        labels = std::move(body.labels);
    } else {
        // Further curves of the same kind of file join the loaded family.
        if (!lpTCFamilyTPR || h.iTCModel != iOldTCModel || h.iPoints != iNumOldPoints || h.jaxFlag != jOldaxFlag ||
            h.iDeriv != iOldDeriv)
            return "ST_TC_ERROR1";
        const int nOld = iTCFamilyCurveCount();
        nCurves = nOld + h.iCurves;
        const int cols = 1 + (iDeriv == 2 ? 2 * nCurves : nCurves);
        if (cols > kMaxAddedFamilyColumns || cols > kMaxTPRColumns ||
            (iDeriv == 2 ? 2 * nCurves : nCurves) > static_cast<int>(asColumnLabelValues.size()))
            return "ST_TC_ERROR1";
        TPR_DATA& old = *lpTCFamilyTPR;
        if (GetColumn(*this, old, 0) != body.x) return "ST_TC_ERROR2";
        auto labelRow = [this](int row) {
            std::vector<std::string> r(static_cast<std::size_t>(std::max(0, iNumLabelNames)));
            for (std::size_t k = 0; k < r.size(); ++k)
                if (row >= 0 && row < static_cast<int>(asColumnLabelValues.size()) &&
                    k < asColumnLabelValues[static_cast<std::size_t>(row)].size())
                    r[k] = asColumnLabelValues[static_cast<std::size_t>(row)][k];
            return r;
        };
        auto fitted = [this](std::vector<std::string> r) {
            r.resize(static_cast<std::size_t>(std::max(0, iNumLabelNames)));
            return r;
        };
        for (int c = 0; c < nOld; ++c) {
            columns.push_back(GetColumn(*this, old, c + 1));
            labels.push_back(labelRow(c));
        }
        for (int i = 0; i < h.iCurves; ++i) {
            columns.push_back(std::move(body.columns[static_cast<std::size_t>(i)]));
            labels.push_back(fitted(std::move(body.labels[static_cast<std::size_t>(i)])));
        }
        if (iDeriv == 2) {
            for (int c = 0; c < nOld; ++c) {
                columns.push_back(GetColumn(*this, old, nOld + 1 + c));
                labels.push_back(labelRow(nOld + c));
            }
            for (int i = 0; i < h.iCurves; ++i) {
                columns.push_back(std::move(body.columns[static_cast<std::size_t>(h.iCurves + i)]));
                labels.push_back(fitted(std::move(body.labels[static_cast<std::size_t>(h.iCurves + i)])));
            }
        }
    }

    TPRPtr table;
    const int nColumns = 1 + static_cast<int>(columns.size());
    if (!bCreateTPR(table, h.iPoints, nColumns, true)) return "ST_FILE_ERROR6";
    table->lNoOfDataRows = h.iPoints;
    table->iNoOfDataColumns = nColumns;
    table->szTPRDescription = objKorUtils ? objKorUtils->szLoadString("ST_TC_DESCRIP1", kKorvaStringTable, nullptr)
                                          : std::string("ST_TC_DESCRIP1");
    bool bStored = bPutColumn(*this, *table, 0, body.x);
    for (int c = 0; bStored && c < static_cast<int>(columns.size()); ++c)
        bStored = bPutColumn(*this, *table, c + 1, columns[static_cast<std::size_t>(c)]);
    if (!bStored) {
        bDestroyTPR(table);
        return "ST_FILE_ERROR6";
    }

    // The file is accepted: the new family replaces the old one whole.
    if (lpTCFamilyTPR) bDestroyTPR(lpTCFamilyTPR);
    lpTCFamilyTPR = std::move(table);
    TCSamples.Release();  // the new family may search other data columns
    if (bInitialiseTPR) {
        iTCModel = h.iTCModel;
        iNumPoints = h.iPoints;
        jaxFlag = h.jaxFlag;
        iDeriv = h.iDeriv;
        igTCDeriv = iDeriv;
        aslabelNames.assign(kTCMaxLabels, std::string{});
        for (std::size_t k = 0; k < h.labelNames.size() && k < aslabelNames.size(); ++k)
            aslabelNames[k] = h.labelNames[k];
        iNumLabelNames = static_cast<int>(std::min<std::size_t>(h.labelNames.size(), kTCMaxLabels));
        if (h.bZwdFromName) fZwd = h.fZwd;
        aiLabelLocationPreference.assign(h.locationPreferences.begin(), h.locationPreferences.end());
        iNumLabelLocationPreferences = h.iNumLocationPreferences;
        for (std::size_t t = 0; t < h.filterDefaults.size() && t < kTCMaxLabels; ++t) {
            const auto& d = h.filterDefaults[t];
            if (d.bFrom) aiDefFilterFromIndex[t] = d.from;
            if (d.bTo) aiDefFilterToIndex[t] = d.to;
            aiDefFilterSkipIndex[t] = d.mode;
        }
        iNumFilterDefaults = static_cast<int>(std::min<std::size_t>(h.filterDefaults.size(), kTCMaxLabels));
        iOldTCModel = h.iTCModel;
        iNumOldPoints = h.iPoints;
        jOldaxFlag = h.jaxFlag;
        iOldDeriv = h.iDeriv;
    }
    for (auto& row : asColumnLabelValues) std::fill(row.begin(), row.end(), std::string{});
    for (std::size_t r = 0; r < labels.size() && r < asColumnLabelValues.size(); ++r)
        for (std::size_t k = 0; k < labels[r].size(); ++k)
            TCSetColumnLabelValue(static_cast<int>(r), static_cast<int>(k), labels[r][k],
                                  static_cast<int>(labels[r][k].size()));
    for (int c = 1; c < nColumns; ++c) {
        std::string name;
        ConvertColumnToAbbrevText(c, name, 0);
        lpTCFamilyTPR->lpColData[static_cast<std::size_t>(c)]->szDataName = std::move(name);
    }
    TCInitCurveFilterValues();

    const int family = iGetMatchType(iModel, iMethod, iStage);
    if (family >= 0 && family < kNoOfTCFamilies) iPdCurves = TCData[static_cast<std::size_t>(family)].iPdCurves;
    const bool bStage = iStage >= 0 && iStage < static_cast<int>(iStageStatus.size());
    if (bStage) iStageStatus[static_cast<std::size_t>(iStage)] = 0;
    if (bgDoingPDATypecurves) {
        bRedrawCurves = true;
        if (bPDACartesianPlot() && bStage) iStageStatus[static_cast<std::size_t>(iStage)] = 3;
    }
    if (body.bUnreadableValue && objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_TC_ERROR14");
    return {};
}

bool CKorvaGlobalData::bFindTCFamilyFile(std::string& szPath) {
    if (auto found = FindFileNoCase(szPath)) {
        szPath = found->string();
        return true;
    }
    if (!szDefExt.empty()) {
        if (auto found = FindFileNoCase(szPath + szDefExt)) {
            szPath = found->string();
            return true;
        }
    }
    return false;
}

bool CKorvaGlobalData::bGetNextFile() {
    auto fail = [this](const std::string& key) {
        if (objKorUtils) objKorUtils->bHandleError(kMsgError, key);
        return false;
    };
    if (bUserSelected) {
        if (!LoadFile(iModel, iMethod, iStage)) return false;
        if (std::string key = iTCImport(true); !key.empty()) return fail(key);
        if (IsUnknownL(iModel, iMethod, iStage)) {
            CFrmTypeCurve7 zwd(*this);
            if (zwd.ShowDialog() != forms::DialogResult::OK) return false;
        }
        return true;
    }
    if (IsUnknownL(iModel, iMethod, iStage)) {
        CFrmTypeCurve6 zwd(*this);
        if (zwd.ShowDialog() != forms::DialogResult::OK) return false;
    }
    std::string folder;
    if (objKorUtils)
        folder = objKorUtils->Registry_GetString(objKorUtils->szLoadString("ST_GENERAL_STRING42", kKorvaStringTable),
                                                 objKorUtils->szLoadString("ST_GENERAL_STRING47", kKorvaStringTable));
    std::string name;
    LoadFileName(name, iModel, iMethod, iStage);
    std::string path = JoinPath(folder, name);
    if (!bFindTCFamilyFile(path)) return fail("ST_TC_ERROR7");
    FileInfo1.szFilename = path;
    if (std::string key = iTCImport(true); !key.empty()) return fail(key);
    return true;
}

void CKorvaGlobalData::FreeTCData() {
    // 1, 2.
    if (lpTCFamilyTPR) bDestroyTPR(lpTCFamilyTPR);
    lpTCFamilyTPR.reset();
    bTCDef = bDisplayTC = bInMatch = bInNext = false;
    TCSamples.Release();
    iSelectedColumn = 0;
    lSelectedRow = 0;
    // 3.
    std::fill(iStageStatus.begin(), iStageStatus.end(), kNoTCFamily);
    // 4. Fixed-curve datasets, the highest first so that the others keep their positions.
    std::vector<std::pair<int, std::size_t>> fixed;
    for (std::size_t i = 0; i < iDataSets.size() && i < kTCMovementSlots; ++i)
        if (iDataSets[i] != 0) fixed.emplace_back(iDataSets[i], i);
    std::sort(fixed.begin(), fixed.end(), std::greater<>());
    for (const auto& [id, slot] : fixed) {
        TRX_RemoveDatasetFromPlot(8, id);
        iDataSets[slot] = 0;
    }
    // The fixed-curve copies go with them: the next match starts without stale curves.
    for (auto& dup : lpDupTCTPR) {
        if (dup) bDestroyTPR(dup);
        dup.reset();
    }
    // 5.
    fTotalX = fTotalY = fInitX = fInitY = fOffsetX = fOffsetY = 0.0;
    iTCMatchStage = 0;
    iPdCurves = 1;
    bUserSelected = false;
    iMethod = 0;
    iStage = 0;
    // 6.
    if (auto graph = CurrentGraph(); graph && graph->iPlotType == 8) {
        EventArgs args;
        KorvaneEvent::RaiseEnablePreviousToolButtonsEvent(this, &args, false);
        KorvaneEvent::RaiseEnableNextToolButtonsEvent(this, &args, false);
    }
    bNextStatus = bPrevStatus = false;
    // 7.
    TCBmp.reset();
    // 8. With no matched stage left this clears the type-curve results.
    UpdateTypeCurve();
}

}  // namespace korva
