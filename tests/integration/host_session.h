// Helpers for driving an engine as a host does: a synthetic well test (a constant-rate drawdown
// of an infinite-acting line-source well followed by a build-up), the measured table put into a
// well through the store, the analysed test period chosen, and snapshots of the analysis plots.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "support/missing_value.h"
#include "support/oilfield_well.h"
#include "support/well_table.h"

namespace korva::integration {

// Reservoir, fluid and test in oilfield units.
struct LineSourceTest : test::OilfieldWell {
    double q = 400.0;    // STB/d
    double pi = 5000.0;  // psia
    double tp = 100.0;   // h of drawdown

    // pD = E1(1 / (4 tD)) / 2, with E1(x) = -Ei(-x).
    double dp(double t) const {
        if (t <= 0.0) return 0.0;
        return 141.2 * q * B * mu / (k * h) * 0.5 * -std::expint(-1.0 / (4.0 * tD(t)));
    }
    double radialDerivative() const { return 70.6 * q * B * mu / (k * h); }
    double semilogSlope() const { return 162.6 * q * B * mu / (k * h); }
};

using test::MakeMeasuredTable;
using test::MeasuredRows;
using test::PutIntoWell;

// The measured rows: time (h), bottom-hole pressure (psia), rate (STB/d); the drawdown rows
// log-spaced over (0, tp], the build-up rows log-spaced over (0, 100 h] of shut-in.
inline MeasuredRows MakeDrawdownBuildUp(const LineSourceTest& w, double step = 0.05) {
    MeasuredRows m;
    m.t.push_back(0.0);
    m.p.push_back(w.pi);
    m.q.push_back(w.q);
    for (double e = -3.0; e <= 2.0 + 1e-9; e += step) {
        m.t.push_back(std::pow(10.0, e) * w.tp / 100.0);
        m.p.push_back(w.pi - w.dp(m.t.back()));
        m.q.push_back(w.q);
    }
    m.q.back() = 0.0;  // rates run from their row on: the row of tp starts the shut-in
    const double tEnd = m.t.back();
    for (double e = -3.0; e <= 2.0 + 1e-9; e += step) {
        const double dt = std::pow(10.0, e);
        m.t.push_back(tEnd + dt);
        m.p.push_back(w.pi - w.dp(tEnd + dt) + w.dp(dt));
        m.q.push_back(0.0);
    }
    return m;
}

inline void ChooseTestPeriods(CKorvaGlobalData& e, std::initializer_list<int> periods) {
    e.iAnalysisTP.fill(0);
    int n = 0;
    for (int k : periods) e.iAnalysisTP[static_cast<std::size_t>(n++)] = k;
    e.iNoAnalysisTP = n;
}

inline std::vector<double> Column(CKorvaGlobalData& e, TPR_DATA& t, int col) {
    std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
    if (!v.empty()) {
        EXPECT_TRUE(e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
    }
    return v;
}

// What a plot shows: per dataset, the values of every plotted column, and the axes.
struct PlotSnapshot {
    int iPlotType = -1;
    std::vector<int> testPeriods;
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<std::vector<double>>> values;
    std::vector<double> axes;  // min and max of axes 0 and 1
    bool operator==(const PlotSnapshot&) const = default;
};

inline PlotSnapshot Snapshot(CKorvaGlobalData& e, int iGraph) {
    PlotSnapshot s;
    auto g = e.GraphAt(iGraph);
    EXPECT_TRUE(g) << iGraph;
    if (!g) return s;
    s.iPlotType = g->iPlotType;
    s.testPeriods.assign(g->arriTestPeriod.begin(), g->arriTestPeriod.begin() + g->iNoofTestPeriod);
    for (const DATASET& ds : g->lpDataSets) {
        TPRPtr t = e.DatasetTPR(g->iWellNo, ds);
        EXPECT_TRUE(t) << "a dataset without its table";
        if (!t) continue;
        std::vector<std::string> names;
        std::vector<std::vector<double>> cols;
        for (const auto& col : ds.lpPlotData) {
            names.push_back(col->szDataName);
            for (std::size_t c = 0; c < t->lpColData.size(); ++c)
                if (t->lpColData[c] == col) cols.push_back(Column(e, *t, static_cast<int>(c)));
        }
        s.names.push_back(names);
        s.values.push_back(cols);
    }
    for (int a : {0, 1}) {
        s.axes.push_back(g->arrAXIS[static_cast<std::size_t>(a)].fMin);
        s.axes.push_back(g->arrAXIS[static_cast<std::size_t>(a)].fMax);
    }
    return s;
}

// Where two snapshots differ, for the failure message.
inline ::testing::AssertionResult SamePlot(const PlotSnapshot& a, const PlotSnapshot& b) {
    if (a == b) return ::testing::AssertionSuccess();
    auto fail = ::testing::AssertionFailure();
    if (a.iPlotType != b.iPlotType) fail << "plot type " << a.iPlotType << " vs " << b.iPlotType << "; ";
    if (a.testPeriods != b.testPeriods) fail << "test periods differ; ";
    if (a.names != b.names) fail << "dataset columns differ; ";
    if (a.values.size() != b.values.size()) fail << a.values.size() << " vs " << b.values.size() << " datasets; ";
    for (std::size_t d = 0; d < std::min(a.values.size(), b.values.size()); ++d)
        for (std::size_t c = 0; c < std::min(a.values[d].size(), b.values[d].size()); ++c)
            if (a.values[d][c] != b.values[d][c]) {
                fail << "dataset " << d << " column " << c << ": " << a.values[d][c].size() << " vs "
                     << b.values[d][c].size() << " rows";
                for (std::size_t r = 0; r < std::min(a.values[d][c].size(), b.values[d][c].size()); ++r)
                    if (a.values[d][c][r] != b.values[d][c][r]) {
                        fail << ", first difference row " << r << ": " << a.values[d][c][r] << " vs "
                             << b.values[d][c][r];
                        break;
                    }
                fail << "; ";
            }
    if (a.axes != b.axes) {
        fail << "axes";
        for (std::size_t i = 0; i < std::min(a.axes.size(), b.axes.size()); ++i) fail << " " << a.axes[i] << "/" << b.axes[i];
    }
    return fail;
}

// Paging files (of this store's naming) under a folder.
inline std::vector<std::filesystem::path> PagingFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("kv", 0) == 0 && it->is_regular_file()) out.push_back(it->path());
    }
    return out;
}

}  // namespace korva::integration
