// The closest-curve search's window read back from the engine's public state: the family table,
// its entry in TCData, the stage's movement and the type-curve plot's data table, with the
// engine's own window and sampling rules (typecurves/closest_curve.h).
#include "korva_match/search_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "korva_match/analysis.h"
#include "support/missing_value.h"
#include "typecurves/closest_curve.h"
#include "typecurves/tc_tables.h"

namespace korva::match {

namespace {

constexpr int kTwoCompartmentBoundary = 10;

// Column c at the rows the search samples, in its order; empty when it cannot be read.
std::vector<double> SampledColumn(CKorvaGlobalData& e, TPR_DATA& t, int c) {
    std::vector<double> out;
    if (c < 0 || c >= t.iNoOfDataColumns) return out;
    const auto runs = ClosestCurveSampleRuns(std::max<std::int64_t>(t.lNoOfDataRows, 0));
    for (const ClosestCurveRowRun& r : runs) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(r.lCount), kMissingValue);
        int col = c;
        if (!e.bGetRowData(t, r.lFirst, r.lFirst + r.lCount - 1, 1, col, std::span<double>(out.data() + at, r.lCount)))
            return {};
    }
    return out;
}

}  // namespace

std::optional<SearchWindow> ReadSearchWindow(CKorvaGlobalData& e, SearchPart part) {
    const int f = e.iGetMatchType(e.iModel, e.iMethod, e.iStage);
    if (f < 0 || f >= kNoOfTCFamilies || !e.lpTCFamilyTPR || e.lpTypeCurveTPR.empty() || !e.lpTypeCurveTPR[0])
        return std::nullopt;
    TPR_DATA& family = *e.lpTCFamilyTPR;
    TPR_DATA& data = *e.lpTypeCurveTPR[0];
    const TYPECURVES& entry = e.TCData[static_cast<std::size_t>(f)];

    // The curves as the search counts them: of a family with derivatives, the derivative columns
    // when the family is matched on the derivative.
    int n = family.iNoOfDataColumns - 1;
    if (e.iDeriv == 2) n /= 2;
    const bool bDerivatives = entry.iPdCurves == 2;
    const int firstCol = bDerivatives ? 1 + n : 1;
    const int nc = std::max(0, std::min(n, family.iNoOfDataColumns - firstCol));

    // The window moves with the family's x; the McKinley plot holds the time on y.
    const bool bMcKinley = e.IsMcKinley(e.iModel, e.iMethod);
    const double dx = bMcKinley ? -(e.fTotalY + e.fOffsetY) : e.fTotalX + e.fOffsetX;
    double fMin = 0.0, fMax = 0.0, lo = 0.0, hi = 0.0, flo = 0.0, fhi = 0.0;
    e.GetTPRColumnRange(family, 0, fMin, fMax);
    const int special = static_cast<int>(part);
    ClosestCurveWindow(fMin, fMax, special, entry.iRangeStart, entry.iRangeEnd, dx, lo, hi);
    ClosestCurveWindow(fMin, fMax, special, entry.iRangeStart, entry.iRangeEnd, 0.0, flo, fhi);
    SearchWindow w;
    w.familyFrom = std::pow(10.0, flo);
    w.familyTo = std::pow(10.0, fhi);
    w.from = std::pow(10.0, lo);
    w.to = std::pow(10.0, hi);
    w.unit = bMcKinley ? "min" : e.bgDoingPDATypecurves ? "day" : "hr";

    // The data the search compares: the pressure change, or the derivative for a family of
    // derivative curves (the two-compartment build-up's own derivative), exchanged on McKinley.
    int yCol = 1;
    if (bDerivatives) {
        yCol = 4;
        if (e.iCurrentLayer >= 0 && e.iCurrentLayer < static_cast<int>(e.Reservoir.lpLayers.size())) {
            const BOUND_GEOM& b = e.Reservoir.lpLayers[static_cast<std::size_t>(e.iCurrentLayer)].BoundGeom;
            if (b.iBoundaryType == kTwoCompartmentBoundary && b.iTwoCompartmentType == 1) yCol = 3;
        }
    }
    const std::vector<double> xs = SampledColumn(e, data, bMcKinley ? yCol : 0);
    const std::vector<double> ys = SampledColumn(e, data, bMcKinley ? 0 : yCol);

    // The shifted family x and the curves that take part.
    std::vector<double> fx = TableColumn(e, family, 0);
    for (double& v : fx)
        if (!IsMissing(v)) v += dx;
    std::vector<std::vector<double>> curves;
    for (int i = 0; i < nc; ++i)
        if (e.TCColumnMeetsFilterCriteria(family, i + 1)) curves.push_back(TableColumn(e, family, firstCol + i));
    w.curves = static_cast<int>(curves.size());
    const std::size_t m = fx.size();
    const bool bAscending = std::is_sorted(fx.begin(), fx.end()) && std::none_of(fx.begin(), fx.end(), [](double v) {
                                return std::isnan(v);
                            });

    // A point votes when some curve has a value at its x: both family rows around it present
    // (before the family's first row or after its last, that row alone).
    auto bVotes = [&](double x) {
        if (m == 0) return false;
        std::size_t j = 0;
        if (bAscending) j = static_cast<std::size_t>(std::partition_point(fx.begin(), fx.end(), [x](double v) { return v < x; }) - fx.begin());
        else
            while (j < m && fx[j] < x) ++j;
        const bool bEnd = j == 0 || j == m;
        const std::size_t j0 = bEnd ? (j == 0 ? 0 : m - 1) : j - 1, j1 = bEnd ? j0 : j;
        if (IsMissing(fx[j0]) || IsMissing(fx[j1])) return false;
        return std::any_of(curves.begin(), curves.end(), [&](const std::vector<double>& c) {
            return j1 < c.size() && !IsMissing(c[j0]) && !IsMissing(c[j1]);
        });
    };
    double first = std::numeric_limits<double>::infinity(), last = -first;
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        if (IsMissing(xs[i]) || IsMissing(ys[i])) continue;
        first = std::min(first, xs[i]);
        last = std::max(last, xs[i]);
        if (xs[i] < lo || xs[i] > hi || ys[i] > kClosestCurveDataLimit) continue;
        if (bVotes(xs[i])) ++w.points;
    }
    if (first <= last) {
        w.dataFrom = std::pow(10.0, first);
        w.dataTo = std::pow(10.0, last);
    }
    return w;
}

}  // namespace korva::match
