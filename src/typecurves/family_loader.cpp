// Loading a type-curve family into the engine: the reader, the check that a file belongs to the
// family of the current stage, the loader of the next stage's file, and the end of a match.
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"
#include "core/records_plot.h"
#include "platform/forms/dialog_presenter.h"
#include "support/missing_value.h"
#include "support/paths.h"
#include "support/regular_file.h"
#include "typecurves/family_file.h"
#include "typecurves/match_run_util.h"
#include "typecurves/selection_dialogs.h"

namespace korva {

namespace {

constexpr int kMaxAddedFamilyColumns = 99;
// Values are parsed into the table this many rows at a time.
constexpr std::size_t kValueChunk = 8192;

// The lines of a family file, one at a time, numbered from 1; a '\r' before a line break goes.
class FamilyLines {
public:
    explicit FamilyLines(CRegularFile& in) : in_(in) {}
    bool Next(std::string_view& line) {
        if (!in_.ReadLine(text_)) return false;
        ++number_;
        line = text_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    std::int64_t Number() const { return number_; }
    // Why the file ended before the line wanted: it could not be read on, or it is too short.
    const char* EndKey() const { return in_.Failed() ? kTCFileNotOpened : kTCFileTooShort; }

private:
    CRegularFile& in_;
    std::string text_;
    std::int64_t number_ = 0;
};

// A table being filled that is destroyed unless it is kept.
struct TableBeingRead {
    CKorvaGlobalData& e;
    TPRPtr table;
    ~TableBeingRead() {
        if (table) e.bDestroyTPR(table);
    }
};

// What the family's header and labels set in the engine, kept while a new family takes the
// place of the loaded one and put back (by swaps, which allocate nothing) when it cannot.
struct FamilyFields {
    int iTCModel = 0, iNumPoints = 0, jaxFlag = 0, iDeriv = 0, igTCDeriv = 0, iNumLabelNames = 0;
    int iNumLabelLocationPreferences = 0, iNumFilterDefaults = 0, iPdCurves = 0;
    int iOldTCModel = 0, iNumOldPoints = 0, jOldaxFlag = 0, iOldDeriv = 0;
    double fZwd = 0.0;
    std::vector<std::string> aslabelNames;
    std::vector<int> aiLabelLocationPreference, aiDefFilterFromIndex, aiDefFilterToIndex, aiDefFilterSkipIndex;
    std::vector<int> aiFilterFromIndex, aiFilterToIndex, aiFilterSkipIndex, iStageStatus;
    std::vector<std::vector<std::string>> asColumnLabelValues, asFilterComboText;

    explicit FamilyFields(const CKorvaGlobalData& e)
        : iTCModel(e.iTCModel), iNumPoints(e.iNumPoints), jaxFlag(e.jaxFlag), iDeriv(e.iDeriv), igTCDeriv(e.igTCDeriv),
          iNumLabelNames(e.iNumLabelNames), iNumLabelLocationPreferences(e.iNumLabelLocationPreferences),
          iNumFilterDefaults(e.iNumFilterDefaults), iPdCurves(e.iPdCurves), iOldTCModel(e.iOldTCModel),
          iNumOldPoints(e.iNumOldPoints), jOldaxFlag(e.jOldaxFlag), iOldDeriv(e.iOldDeriv), fZwd(e.fZwd),
          aslabelNames(e.aslabelNames), aiLabelLocationPreference(e.aiLabelLocationPreference),
          aiDefFilterFromIndex(e.aiDefFilterFromIndex), aiDefFilterToIndex(e.aiDefFilterToIndex),
          aiDefFilterSkipIndex(e.aiDefFilterSkipIndex), aiFilterFromIndex(e.aiFilterFromIndex),
          aiFilterToIndex(e.aiFilterToIndex), aiFilterSkipIndex(e.aiFilterSkipIndex), iStageStatus(e.iStageStatus),
          asColumnLabelValues(e.asColumnLabelValues), asFilterComboText(e.asFilterComboText) {}
    void PutBack(CKorvaGlobalData& e) noexcept {
        e.iTCModel = iTCModel;
        e.iNumPoints = iNumPoints;
        e.jaxFlag = jaxFlag;
        e.iDeriv = iDeriv;
        e.igTCDeriv = igTCDeriv;
        e.iNumLabelNames = iNumLabelNames;
        e.iNumLabelLocationPreferences = iNumLabelLocationPreferences;
        e.iNumFilterDefaults = iNumFilterDefaults;
        e.iPdCurves = iPdCurves;
        e.iOldTCModel = iOldTCModel;
        e.iNumOldPoints = iNumOldPoints;
        e.jOldaxFlag = jOldaxFlag;
        e.iOldDeriv = iOldDeriv;
        e.fZwd = fZwd;
        e.aslabelNames.swap(aslabelNames);
        e.aiLabelLocationPreference.swap(aiLabelLocationPreference);
        e.aiDefFilterFromIndex.swap(aiDefFilterFromIndex);
        e.aiDefFilterToIndex.swap(aiDefFilterToIndex);
        e.aiDefFilterSkipIndex.swap(aiDefFilterSkipIndex);
        e.aiFilterFromIndex.swap(aiFilterFromIndex);
        e.aiFilterToIndex.swap(aiFilterToIndex);
        e.aiFilterSkipIndex.swap(aiFilterSkipIndex);
        e.iStageStatus.swap(iStageStatus);
        e.asColumnLabelValues.swap(asColumnLabelValues);
        e.asFilterComboText.swap(asFilterComboText);
    }
};

bool bPutValues(CKorvaGlobalData& e, TPR_DATA& t, int col, std::int64_t firstRow, std::span<const double> values) {
    if (values.empty()) return true;
    return e.bPutRowData(t, firstRow, firstRow + static_cast<std::int64_t>(values.size()) - 1, 1,
                         std::span<const int>(&col, 1), values);
}

bool bCopyColumn(CKorvaGlobalData& e, TPR_DATA& from, int fromCol, TPR_DATA& to, int toCol) {
    std::vector<double> v(static_cast<std::size_t>(std::max(0, from.lNoOfDataRows)));
    if (v.empty()) return true;
    return e.bGetRowData(from, 0, from.lNoOfDataRows - 1, 1, fromCol, v) && bPutValues(e, to, toCol, 0, v);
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

void CKorvaGlobalData::ShowTCImportError(const std::string& key) {
    if (objKorUtils) objKorUtils->bHandleErrorArgs(kMsgError, key, asTCImportArgs);
}

// The file is read line by line straight into a new family table, so that reading takes little
// more than the table itself; nothing of the engine changes before the whole file has been read:
// a refused or broken file leaves the loaded family and its header as they were.
std::string CKorvaGlobalData::iTCImport(bool bInitialiseTPR) try {
    bRedrawCurves = true;
    const std::string file = FileInfo1.szFilename;
    asTCImportArgs.assign(1, file);
    const auto found = file.empty() ? std::nullopt : FindFileNoCase(file);
    CRegularFile in;
    if (!found || in.Open(*found) != FileRead::Read) return kTCFileNotOpened;
    FamilyLines lines(in);
    std::string_view line;
    if (!lines.Next(line)) return in.Failed() ? kTCFileNotOpened : kTCFileBadHeader;
    auto at = [&](const char* key) {
        asTCImportArgs.assign({file, std::to_string(lines.Number())});
        return std::string(key);
    };

    TCFamilyHeader h;
    if (std::string key = ParseTCFamilyHeader(line, h); !key.empty()) return key;
    if (!bIsFileValid(h.iTCModel, h.jaxFlag)) return "ST_TC_ERROR20";
    if (!bTCFamilyCountsFit(h, kMaxTPRColumns)) return kTCFileBadCounts;
    // Every line takes at least its line break: a header that announces more lines than the file
    // has bytes is refused before any room is made for them.
    if (static_cast<std::uintmax_t>(TCFamilyBodyLines(h)) > in.Size()) return kTCFileTooShort;

    const std::int64_t P = h.iPoints;
    const int N = h.iCurves;
    const bool bDerivatives = h.iDeriv == 2;
    int nOld = 0;  // curves of the loaded family that the file's curves join
    if (!bInitialiseTPR) {
        if (!lpTCFamilyTPR || h.iTCModel != iOldTCModel || h.iPoints != iNumOldPoints || h.jaxFlag != jOldaxFlag ||
            h.iDeriv != iOldDeriv)
            return "ST_TC_ERROR1";
        nOld = iTCFamilyCurveCount();
        const int curveColumns = bDerivatives ? 2 * (nOld + N) : nOld + N;
        if (curveColumns + 1 > kMaxAddedFamilyColumns || curveColumns + 1 > kMaxTPRColumns ||
            curveColumns > static_cast<int>(asColumnLabelValues.size()))
            return "ST_TC_ERROR1";
    }
    const int nCurves = nOld + N;
    const int nColumns = 1 + (bDerivatives ? 2 * nCurves : nCurves);

    TCFamilyTransform tf;
    const bool bSlug = bIsPlainSlugPeriod();
    const bool bCartesian = bPDACartesianPlot();
    tf.bLogX = !bCartesian;
    tf.bLogPd = !(bSlug || bCartesian);
    tf.bLogDeriv = !bSlug;

    TableBeingRead reading{*this, nullptr};
    if (!bCreateTPR(reading.table, P, nColumns, true)) return "ST_FILE_ERROR6";
    TPR_DATA& table = *reading.table;
    table.lNoOfDataRows = h.iPoints;
    table.iNoOfDataColumns = nColumns;
    table.szTPRDescription = objKorUtils ? objKorUtils->szLoadString("ST_TC_DESCRIP1", kKorvaStringTable, nullptr)
                                         : std::string("ST_TC_DESCRIP1");
    // Label store rows, one per curve column of the table.
    std::vector<std::vector<std::string>> labels(static_cast<std::size_t>(nColumns - 1));

    // P value lines into column `col`, a chunk at a time. x (column 0) is checked to span a range
    // and, for curves added to the loaded family, to equal the family's own x.
    bool bUnreadable = false;
    std::vector<double> chunk, old;
    auto readValues = [&](int col, bool bDerivative, bool bLog) -> std::string {
        double lo = 0.0, hi = 0.0;
        bool bAny = false;
        const std::int64_t first = lines.Number() + 1;
        for (std::int64_t r0 = 0; r0 < P; r0 += static_cast<std::int64_t>(chunk.size())) {
            chunk.resize(static_cast<std::size_t>(std::min<std::int64_t>(P - r0, kValueChunk)));
            for (double& stored : chunk) {
                if (!lines.Next(line)) return lines.EndKey();
                double v = 0.0;
                switch (ReadTCValueLine(line, v)) {
                    case TCValueLine::Number: break;
                    case TCValueLine::Empty:
                        if (bDerivative) v = -1.0;  // a row without a derivative
                        else bUnreadable = true;
                        break;
                    case TCValueLine::Unreadable: bUnreadable = true; break;
                    case TCValueLine::Infinite: return at(kTCFileInfiniteValue);
                }
                stored = bLog ? std::log10(v) : v;
                if (col == 0 && !IsMissing(stored)) {
                    lo = bAny ? std::min(lo, stored) : stored;
                    hi = bAny ? std::max(hi, stored) : stored;
                    bAny = true;
                }
            }
            if (col == 0 && !bInitialiseTPR) {
                old.resize(chunk.size());
                const std::int64_t last = r0 + static_cast<std::int64_t>(chunk.size()) - 1;
                if (!bGetRowData(*lpTCFamilyTPR, r0, last, 1, 0, old) || old != chunk) return "ST_TC_ERROR2";
            }
            if (!bPutValues(*this, table, col, r0, chunk)) return "ST_FILE_ERROR6";
        }
        if (col == 0 && !(bAny && lo < hi)) {
            asTCImportArgs = {file, std::to_string(first), std::to_string(first + P - 1)};
            return kTCFileFlatX;
        }
        return {};
    };

    if (std::string key = readValues(0, false, tf.bLogX); !key.empty()) return key;
    const int fileLabels = static_cast<int>(h.labelNames.size());
    const int labelCount = bInitialiseTPR ? fileLabels : std::max(0, iNumLabelNames);
    for (int b = 0; b < (bDerivatives ? 2 * N : N); ++b) {
        const bool bDerivative = b >= N;
        const int i = bDerivative ? b - N : b;
        const int col = (bDerivative ? nCurves : 0) + nOld + 1 + i;
        if (!lines.Next(line)) return lines.EndKey();
        const std::string_view label = TrimTCLine(line);
        std::vector<std::string>& row = labels[static_cast<std::size_t>(col - 1)];
        row.assign(static_cast<std::size_t>(labelCount), std::string{});
        if (!bDerivative || (fileLabels > 0 && !label.empty())) {
            // Split by the file's names; added curves keep as many as the loaded family has.
            const auto items = SplitTCList(label, fileLabels);
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (items[k].size() >= kTCMaxItemLength) return kTCFileLongItem;
                if (k < row.size()) row[k] = items[k];
            }
        }
        if (std::string key = readValues(col, bDerivative, bDerivative ? tf.bLogDeriv : tf.bLogPd); !key.empty())
            return key;
    }
    // The file ends where its header says: what follows may only be blank.
    while (lines.Next(line))
        if (!TrimTCLine(line).empty()) return at(kTCFileGoesOn);
    if (in.Failed()) return kTCFileNotOpened;

    if (!bInitialiseTPR) {
        // The loaded family's curves keep their columns and labels; the file's follow them.
        TPR_DATA& loaded = *lpTCFamilyTPR;
        for (int c = 0; c < nOld; ++c) {
            const int k = bDerivatives ? 2 : 1;
            for (int d = 0; d < k; ++d) {
                const int from = d * nOld + 1 + c;
                const int to = d * nCurves + 1 + c;
                if (!bCopyColumn(*this, loaded, from, table, to)) return "ST_FILE_ERROR6";
                std::vector<std::string>& row = labels[static_cast<std::size_t>(to - 1)];
                row.assign(static_cast<std::size_t>(labelCount), std::string{});
                const auto r = static_cast<std::size_t>(from - 1);
                for (std::size_t k2 = 0; k2 < row.size(); ++k2)
                    if (r < asColumnLabelValues.size() && k2 < asColumnLabelValues[r].size())
                        row[k2] = asColumnLabelValues[r][k2];
            }
        }
    }

    // The file is accepted: the new family replaces the old one whole, with its header and labels,
    // or (memory running out on the way) the old one stays with its own.
    FamilyFields kept(*this);
    TPRPtr replaced = std::move(lpTCFamilyTPR);
    lpTCFamilyTPR = std::move(reading.table);
    try {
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
    } catch (...) {
        reading.table = std::move(lpTCFamilyTPR);
        lpTCFamilyTPR = std::move(replaced);
        kept.PutBack(*this);
        throw;
    }
    if (replaced) bDestroyTPR(replaced);
    TCSamples.Release();  // the new family may search other data columns
    if (bUnreadable && objKorUtils) objKorUtils->bHandleError(kMsgError, "ST_TC_ERROR14");
    return {};
} catch (const std::bad_alloc&) {
    return kTCFileNoMemory;
} catch (const std::length_error&) {
    return kTCFileNoMemory;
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
    // A family that is not loaded leaves the file name of the loaded one.
    std::string keptName = FileInfo1.szFilename;
    const TPR_DATA* loaded = lpTCFamilyTPR.get();
    auto read = [&]() -> bool {
        auto fail = [this](const std::string& key) {
            if (objKorUtils) objKorUtils->bHandleError(kMsgError, key);
            return false;
        };
        if (bUserSelected) {
            if (!LoadFile(iModel, iMethod, iStage)) return false;
            if (std::string key = iTCImport(true); !key.empty()) {
                ShowTCImportError(key);
                return false;
            }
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
            folder =
                objKorUtils->Registry_GetString(objKorUtils->szLoadString("ST_GENERAL_STRING42", kKorvaStringTable),
                                                objKorUtils->szLoadString("ST_GENERAL_STRING47", kKorvaStringTable));
        std::string name;
        LoadFileName(name, iModel, iMethod, iStage);
        std::string path = JoinPath(folder, name);
        if (!bFindTCFamilyFile(path)) return fail("ST_TC_ERROR7");
        FileInfo1.szFilename = path;
        if (std::string key = iTCImport(true); !key.empty()) {
            ShowTCImportError(key);
            return false;
        }
        return true;
    };
    bool bRead = false;
    try {
        bRead = read();
    } catch (...) {
        if (lpTCFamilyTPR.get() == loaded) FileInfo1.szFilename.swap(keptName);
        throw;
    }
    if (!bRead && lpTCFamilyTPR.get() == loaded) FileInfo1.szFilename.swap(keptName);
    return bRead;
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
    // 4. The fixed curves leave the plot with their copies (the other indexes follow each
    // removal): the next match starts without stale curves.
    for (int slot = 0; slot < kTCMovementSlots; ++slot) match_run::DropFixedCurve(*this, slot);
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
