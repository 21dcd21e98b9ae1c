#include "search_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "typecurves/closest_curve.h"
#include "typecurves/tc_tables.h"

namespace korva::tcgen {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Curves nearer than this to the lowest one share the vote of a point at or below it.
constexpr double kNearCurve = 0.05;
// Families of the stage plans searched in halves (the dual-porosity radial stage) and the
// McKinley file, searched by two families with windows of their own.
constexpr int kRadialFamily = 1;
constexpr int kMcKinleyEarly = 2;
constexpr int kMcKinleyLate = 3;

std::string Label(const FamilySpec& spec, int k) { return spec.labels[static_cast<std::size_t>(k)]; }

}  // namespace

double SearchPixel(const std::vector<std::vector<double>>& values, bool linear) {
    if (!linear) return 5.0 / 1000.0;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& curve : values)
        for (double v : curve)
            if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    return hi > lo ? (hi - lo) / 500.0 : 0.0;
}

SearchProbes MakeSearchProbes(const std::vector<double>& x, const std::vector<std::vector<double>>& values,
                              const std::vector<int>& shown, double from, double to, double pixel) {
    SearchProbes out;
    if (x.empty()) return out;
    const double x0 = *std::min_element(x.begin(), x.end());
    const double x1 = *std::max_element(x.begin(), x.end());
    std::vector<std::size_t> window;
    for (std::size_t r = 0; r < x.size(); ++r)
        if (x[r] >= x0 + (x1 - x0) * from && x[r] <= x0 + (x1 - x0) * to) window.push_back(r);
    auto at = [&](int k, std::size_t r) {
        const auto& c = values[static_cast<std::size_t>(k)];
        return r > 0 && std::isnan(c[r - 1]) ? kNan : c[r];
    };
    for (std::size_t s = 0; s < shown.size(); ++s) {
        const int k = shown[s];
        bool bApart = false;
        SearchProbe on{k, {}, {}, "on " + std::to_string(k)};
        for (std::size_t r : window) {
            const double vk = at(k, r);
            if (std::isnan(vk)) continue;
            double nearest = std::numeric_limits<double>::infinity();
            bool bLowest = true;
            for (int c : shown) {
                const double vc = at(c, r);
                if (c == k || std::isnan(vc)) continue;
                nearest = std::min(nearest, std::fabs(vc - vk));
                if (vc < vk) bLowest = false;
            }
            if (!(nearest > pixel)) continue;
            bApart = true;
            if (bLowest && nearest < kNearCurve) continue;
            on.rows.push_back(r);
            on.y.push_back(vk);
        }
        bool bProbed = !on.rows.empty();
        if (bProbed) out.probes.push_back(std::move(on));
        // The curve before it shown also looks for it from between them.
        if (s > 0) {
            for (const SearchProbe& p : out.probes)
                if (p.curve == k) bProbed = true;
        }
        if (s + 1 < shown.size()) {
            const int k2 = shown[s + 1];
            const std::string pair = std::to_string(k) + " and " + std::to_string(k2);
            SearchProbe near{k, {}, {}, "a third of the way from " + pair};
            SearchProbe far{k2, {}, {}, "two thirds of the way from " + pair};
            for (std::size_t r : window) {
                const double a = at(k, r), b = at(k2, r);
                if (std::isnan(a) || std::isnan(b) || !(std::fabs(b - a) > pixel)) continue;
                bool bClear = true;
                for (int c : shown) {
                    const double vc = at(c, r);
                    if (c != k && c != k2 && !std::isnan(vc) && vc >= std::min(a, b) && vc <= std::max(a, b)) bClear = false;
                }
                if (!bClear) continue;
                near.rows.push_back(r);
                near.y.push_back(a + (b - a) / 3.0);
                far.rows.push_back(r);
                far.y.push_back(a + 2.0 * (b - a) / 3.0);
            }
            if (!near.rows.empty()) {
                bProbed = true;
                out.probes.push_back(std::move(near));
                out.probes.push_back(std::move(far));
            }
        }
        if (bApart && !bProbed) out.unprobed.push_back(k);
    }
    return out;
}

std::vector<FamilySearch> FamilySearches(const FamilySpec& spec) {
    const auto catalogue = BuildTCData();
    auto search = [&](int f) {
        const TYPECURVES& t = catalogue[static_cast<std::size_t>(f)];
        return FamilySearch{t.iPdCurves == 2 && spec.derivatives, t.iRangeStart / 100.0, t.iRangeEnd / 100.0};
    };
    std::vector<FamilySearch> out{search(spec.familyIndex)};
    // The production-data files (".TCAG" extensions) are read only by the production-data curve
    // kinds; the stage plans read the others.
    const bool bProductionData = spec.ext.find("TCAG") != std::string::npos;
    if (spec.familyIndex == kMcKinleyEarly) out.push_back(search(kMcKinleyLate));
    if (spec.familyIndex == kRadialFamily && !bProductionData) {
        out.push_back({out[0].derivatives, 0.0, 0.5});
        out.push_back({out[0].derivatives, 0.5, 1.0});
    }
    return out;
}

std::vector<std::string> SearchFaults(const FamilySpec& spec, const std::vector<double>& xFile,
                                      const std::vector<std::vector<double>>& pd,
                                      const std::vector<std::vector<double>>& deriv) {
    std::vector<std::string> faults;
    // As the reader stores them: decimal logarithms, but Pd of the slug family and x and Pd of the
    // Cartesian production-data families as they stand; a value that is no positive number on a
    // log axis is missing.
    auto transform = [](double v, bool plain) { return plain ? v : v > 0.0 ? std::log10(v) : kNan; };
    const bool bPlainPd = spec.cartesian || spec.modelCode == 101;
    std::vector<double> x;
    for (double v : xFile) x.push_back(transform(v, spec.cartesian));
    const std::size_t n = pd.size();
    std::vector<int> shown(n);
    for (std::size_t k = 0; k < n; ++k) shown[k] = static_cast<int>(k);
    const CheckOtherCurvesFn nearCurves = [](std::span<const double> v, std::span<int> counts, int closest, int nc) {
        for (int i = 0; i < nc; ++i)
            if (i != closest && std::fabs(v[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(closest)]) < kNearCurve)
                ++counts[static_cast<std::size_t>(i)];
    };
    for (const FamilySearch& s : FamilySearches(spec)) {
        const auto& source = s.derivatives ? deriv : pd;
        if (source.size() != n) {
            faults.push_back("no " + std::string(s.derivatives ? "derivative" : "Pd") + " curves to search");
            continue;
        }
        std::vector<std::vector<double>> values(n);
        for (std::size_t k = 0; k < n; ++k)
            for (double v : source[k]) values[k].push_back(transform(v, bPlainPd && !s.derivatives));
        const std::string where = std::string(s.derivatives ? "derivatives" : "Pd") + " from " +
                                  std::to_string(static_cast<int>(100 * s.from)) + " to " +
                                  std::to_string(static_cast<int>(100 * s.to)) + " %: ";
        const SearchProbes probes = MakeSearchProbes(x, values, shown, s.from, s.to, SearchPixel(values, bPlainPd));
        std::vector<std::span<const double>> curves(values.begin(), values.end());
        for (const SearchProbe& p : probes.probes) {
            std::vector<double> px;
            for (std::size_t r : p.rows) px.push_back(x[r]);
            const ClosestCurveFamily family{x, curves, {}, 0.0, 0.0};
            const ClosestCurveData data{px, p.y, -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::infinity()};
            const int found = FindClosestCurveIndex(data, family, nearCurves);
            if (found != p.curve)
                faults.push_back(where + p.what + " (" + Label(spec, p.curve) + ") found as " + std::to_string(found) + " (" +
                                 Label(spec, found) + ")");
        }
        for (int k : probes.unprobed) faults.push_back(where + "curve " + std::to_string(k) + " (" + Label(spec, k) + ") cannot be searched for");
    }
    return faults;
}

std::vector<std::string> SearchFaults(const FamilyData& data) {
    std::vector<std::vector<double>> pd, deriv;
    for (const auto& curve : data.values) {
        pd.emplace_back();
        deriv.emplace_back();
        // As the file holds them: printed to six digits, a missing value an empty line.
        auto printed = [](double v) { return std::isnan(v) ? kNan : std::stod(FormatValue(v)); };
        for (const CurvePoint& p : curve) {
            pd.back().push_back(printed(p.pd));
            deriv.back().push_back(printed(p.deriv));
        }
    }
    FamilySpec spec = data.spec;
    std::vector<std::string> labels;
    for (std::size_t c : data.curves) labels.push_back(spec.labels[c]);
    spec.labels = labels;
    return SearchFaults(spec, data.x, pd, spec.derivatives ? deriv : std::vector<std::vector<double>>{});
}

}  // namespace korva::tcgen
