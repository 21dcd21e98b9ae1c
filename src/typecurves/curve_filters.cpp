// Curve labels and filters of the loaded type-curve family: the label store, the distinct values
// of each label, the filter test, the shown-curve list and the texts and numbers naming a curve.
#include <algorithm>
#include <utility>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "typecurves/family_file.h"
#include "support/net_parse.h"
#include "typecurves/curve_filters.h"

namespace korva {

namespace {

bool bInStore(const std::vector<std::vector<std::string>>& store, int row, int col) {
    return row >= 0 && row < static_cast<int>(store.size()) && col >= 0 &&
           col < static_cast<int>(store[static_cast<std::size_t>(row)].size());
}

const std::string& StoreAt(const std::vector<std::vector<std::string>>& store, int row, int col) {
    static const std::string kEmpty;
    return bInStore(store, row, col) ? store[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] : kEmpty;
}

int iLabelCount(const CKorvaGlobalData& e) {
    return std::clamp(e.iNumLabelNames, 0, std::min(kTCMaxLabels, static_cast<int>(e.aslabelNames.size())));
}

// Curves of a family table with this many columns.
int iCurvesOf(int iNoOfDataColumns, int iDeriv) {
    int n = std::max(0, iNoOfDataColumns - 1);
    if (iDeriv == 2) n /= 2;
    return n;
}

int At(const std::vector<int>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0; }

}  // namespace

std::vector<std::string> SplitTCList(std::string_view text, int iCapacity) {
    std::vector<std::string> items;
    if (iCapacity <= 0) return items;
    std::string_view rest = text;
    std::size_t comma;
    while (static_cast<int>(items.size()) < iCapacity && (comma = rest.find(',')) != std::string_view::npos) {
        items.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(comma + 1);
    }
    if (static_cast<int>(items.size()) < iCapacity) items.emplace_back(rest);
    return items;
}

int CKorvaGlobalData::iTCFamilyCurveCount() const {
    return lpTCFamilyTPR ? iCurvesOf(lpTCFamilyTPR->iNoOfDataColumns, iDeriv) : 0;
}

void CKorvaGlobalData::TCSetColumnLabelValue(int iCurveNum, int iLabelNum, const std::string& sPtr, int) {
    if (!bInStore(asColumnLabelValues, iCurveNum, iLabelNum)) return;
    asColumnLabelValues[static_cast<std::size_t>(iCurveNum)][static_cast<std::size_t>(iLabelNum)] = sPtr;
}

int CKorvaGlobalData::TCSetFilterComboLists(int ilabelNum) {
    if (ilabelNum < 0 || ilabelNum >= kTCMaxLabels) return 0;
    const int n = std::min(iTCFamilyCurveCount(), static_cast<int>(asFilterComboText.size()));
    int len = 0;
    for (int c = 0; c < n; ++c) {
        const std::string& value = StoreAt(asColumnLabelValues, c, ilabelNum);
        bool found = false;
        for (int p = 0; p < len && !found; ++p) found = StoreAt(asFilterComboText, p, ilabelNum) == value;
        if (found || !bInStore(asFilterComboText, len, ilabelNum)) continue;
        asFilterComboText[static_cast<std::size_t>(len)][static_cast<std::size_t>(ilabelNum)] = value;
        ++len;
    }
    // Positions past the list hold no stale text of an earlier family.
    for (int p = len; p < static_cast<int>(asFilterComboText.size()); ++p)
        if (bInStore(asFilterComboText, p, ilabelNum))
            asFilterComboText[static_cast<std::size_t>(p)][static_cast<std::size_t>(ilabelNum)].clear();
    return len;
}

void CKorvaGlobalData::TCInitCurveFilterValues() {
    const int labels = iLabelCount(*this);
    for (int i = 0; i < labels; ++i) {
        const int len = TCSetFilterComboLists(i);
        const auto k = static_cast<std::size_t>(i);
        if (k >= aiFilterFromIndex.size() || k >= aiFilterToIndex.size() || k >= aiFilterSkipIndex.size()) continue;
        if (i < iNumFilterDefaults) {
            // File defaults are clamped into the label's list; an unknown mode shows all.
            aiFilterFromIndex[k] = ClampTCFilterPosition(At(aiDefFilterFromIndex, i), len);
            aiFilterToIndex[k] = ClampTCFilterPosition(At(aiDefFilterToIndex, i), len);
            const int mode = At(aiDefFilterSkipIndex, i);
            aiFilterSkipIndex[k] = (mode >= kTCFilterShowAll && mode <= kTCFilterShowOnly) ? mode : kTCFilterShowAll;
        } else {
            aiFilterFromIndex[k] = 0;
            aiFilterToIndex[k] = std::max(0, len - 1);
            aiFilterSkipIndex[k] = kTCFilterShowAll;
        }
    }
}

bool CKorvaGlobalData::TCColumnMeetsFilterCriteria(const TPR_DATA& lpTPR, int iCol) {
    const int n = iCurvesOf(lpTPR.iNoOfDataColumns, iDeriv);
    const int c = iCol > n ? iCol - n - 1 : iCol - 1;
    const int labels = iLabelCount(*this);
    for (int i = 0; i < labels; ++i) {
        const int mode = At(aiFilterSkipIndex, i);
        const int from = At(aiFilterFromIndex, i);
        const int to = At(aiFilterToIndex, i);
        const std::string& value = StoreAt(asColumnLabelValues, c, i);
        if (mode == kTCFilterSkip1 || mode == kTCFilterSkip2) {
            const int step = mode == kTCFilterSkip1 ? 2 : 3;
            if (to < from) {
                for (int p = from; p >= to; p -= step)
                    if (value == StoreAt(asFilterComboText, p, i)) return true;
            } else {
                for (int p = from; p <= to; p += step)
                    if (value == StoreAt(asFilterComboText, p, i)) return true;
            }
            return false;
        }
        if (mode == kTCFilterShowOnly) {
            auto number = [this](const std::string& t) {
                return objKorUtils ? objKorUtils->fConvertToDouble(t) : ParseDoubleOrZero(t);
            };
            double lo = number(StoreAt(asFilterComboText, from, i));
            double hi = number(StoreAt(asFilterComboText, to, i));
            if (hi < lo) std::swap(lo, hi);
            const double v = number(value);
            if (!(v >= lo && v <= hi)) return false;
        }
    }
    return true;
}

void CKorvaGlobalData::TCEnumDisplayedCurves(int& iMaxDispCurve) {
    iNumDisplayedCurves = 0;
    iMaxDispCurve = 0;
    if (!lpTCFamilyTPR) return;
    const int n = iTCFamilyCurveCount();
    for (int col = 1; col <= n; ++col) {
        if (!TCColumnMeetsFilterCriteria(*lpTCFamilyTPR, col)) continue;
        if (iNumDisplayedCurves >= static_cast<int>(aiDisplayedCurves.size())) break;
        aiDisplayedCurves[static_cast<std::size_t>(iNumDisplayedCurves)] = col - 1;
        ++iNumDisplayedCurves;
        ++iMaxDispCurve;
    }
}

int CKorvaGlobalData::TCRawCurveNumToDisplayNum(int iRawCurveNum) const {
    const int shown = std::min(iNumDisplayedCurves, static_cast<int>(aiDisplayedCurves.size()));
    for (int p = 0; p < shown; ++p)
        if (aiDisplayedCurves[static_cast<std::size_t>(p)] == iRawCurveNum) return p;
    return 0;
}

int CKorvaGlobalData::TCDisplayNumToRawCurveNum(int iDispVal) const {
    const int shown = std::min(iNumDisplayedCurves, static_cast<int>(aiDisplayedCurves.size()));
    if (iDispVal >= 0 && iDispVal < shown) return aiDisplayedCurves[static_cast<std::size_t>(iDispVal)];
    return iDispVal;
}

void CKorvaGlobalData::ConvertColumnToText(int iCol, std::string& szText, int) try {
    const int labels = iLabelCount(*this);
    if (labels == 0) {
        szText.clear();
        if (lpTCFamilyTPR && iCol >= 0 && iCol < static_cast<int>(lpTCFamilyTPR->lpColData.size()) &&
            lpTCFamilyTPR->lpColData[static_cast<std::size_t>(iCol)])
            szText = lpTCFamilyTPR->lpColData[static_cast<std::size_t>(iCol)]->szDataName;
        return;
    }
    const bool bHorizontal = iTCModel == 12 || iTCModel == 14;
    std::string text;
    for (int i = 0; i < labels; ++i) {
        const std::string& name = aslabelNames[static_cast<std::size_t>(i)];
        if (bHorizontal) text += "Zwd=";
        text += name;
        if (bHorizontal) text += "Lwd";
        if (!name.empty()) text += "=";
        text += StoreAt(asColumnLabelValues, iCol - 1, i);
        if (i + 1 < labels) text += ", ";
    }
    szText = std::move(text);
} catch (const std::exception& x) {
    szText.clear();
    ReportCommandFailure(*this, x, kTCMatchNoMemory);
}

void CKorvaGlobalData::ConvertColumnToAbbrevText(int iCol, std::string& szText, int) {
    const int labels = iLabelCount(*this);
    std::string text;
    for (int i = 0; i < labels; ++i) {
        if (i > 0) text += ", ";
        text += StoreAt(asColumnLabelValues, iCol - 1, i);
    }
    szText = std::move(text);
}

void CKorvaGlobalData::ConvertColumnToDcurveValues(int iCol, double& dCurveValue, double& dCurveValue1) {
    auto number = [](const std::string& t) { return TryParseDouble(t).value_or(0.0); };
    dCurveValue = number(StoreAt(asColumnLabelValues, iCol - 1, 0));
    if (iLabelCount(*this) > 1) dCurveValue1 = number(StoreAt(asColumnLabelValues, iCol - 1, 1));
}

int ClampTCFilterPosition(int iPosition, int iListLength) {
    if (iListLength <= 0) return 0;
    return std::clamp(iPosition, 0, iListLength - 1);
}

}  // namespace korva
