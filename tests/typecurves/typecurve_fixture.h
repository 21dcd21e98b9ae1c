// An engine holding a synthetic well test for the type-curve tests: a line-source drawdown of
// tp = 100 h at constant rate, then a build-up of 100 h, both log-spaced (oilfield units).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "plots/exponential_integral.h"
#include "support/utils_fixture.h"
#include "support/well_table.h"

namespace korva::tc_test {

inline constexpr double kPi = 5000.0;   // psia
inline constexpr double kRate = 400.0;  // STB/d
inline constexpr double kTp = 100.0;    // h of drawdown
inline constexpr int kLogAxisFlags = 64 | 128;  // log axis holding log values

class TypeCurveEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<CKorvaGlobalData>(fx.utils);
        ASSERT_FALSE(engine->Reservoir.lpWells.empty());
        std::vector<double> t{0.0}, p{kPi}, q{kRate};
        for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) {
            t.push_back(std::pow(10.0, e));
            p.push_back(kPi - well.dp(t.back(), kRate));
            q.push_back(kRate);
        }
        q.back() = 0.0;  // rates run from their row on: the row of tp starts the shut-in
        for (double dt : ElapsedBuildUp()) {
            t.push_back(kTp + dt);
            p.push_back(kPi - well.dp(kTp + dt, kRate) + well.dp(dt, kRate));
            q.push_back(0.0);
        }
        ReplaceAnalysisTable(t, p, q);
    }

    // Shut-in times of the build-up rows.
    static std::vector<double> ElapsedBuildUp() {
        std::vector<double> dt;
        for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.05) dt.push_back(std::pow(10.0, e));
        return dt;
    }
    // Pressure change of the build-up after dt hours of shut-in, psi.
    double BuildUpDp(double dt) const {
        return well.dp(kTp, kRate) - well.dp(kTp + dt, kRate) + well.dp(dt, kRate);
    }

    // The analysis table of well 0: time (h), pressure (psia), rate (STB/d).
    void ReplaceAnalysisTable(const std::vector<double>& t, const std::vector<double>& p,
                              const std::vector<double>& q) {
        analysis = test::PutRowsIntoWell(*engine, 0, {t, p, q});
        engine->iCurrentWell = 0;
    }

    void Analyse(std::initializer_list<int> periods) {
        engine->iAnalysisTP.fill(0);
        int n = 0;
        for (int k : periods) engine->iAnalysisTP[static_cast<std::size_t>(n++)] = k;
        engine->iNoAnalysisTP = n;
        ASSERT_TRUE(engine->bValidateTPRforAnalysis(false));
    }
    int NewPlot(int type) {
        const int g = engine->AddNewGraph(type, 0);
        EXPECT_GE(g, 0);
        engine->iCurrentPlot = g;
        // As the host opens it: the plot of the analysed test periods.
        if (auto graph = engine->GraphAt(g)) {
            graph->arriTestPeriod = engine->iAnalysisTP;
            graph->iNoofTestPeriod = engine->iNoAnalysisTP;
        }
        return g;
    }
    // A headless plot window with log axes "X1"/"Y1" attached to plot g, as the host opens the
    // type-curve plot; a client size of 0 keeps the window's default.
    std::shared_ptr<CHeadlessPlot> AttachLogPlot(int g, int width = 0, int height = 0) {
        auto plot = std::make_shared<CHeadlessPlot>();
        if (width > 0 && height > 0) plot->SetClientSize(width, height);
        plot->AddXAxis("X1", true);
        plot->AddYAxis("Y1", true);
        GRAPH& graph = *engine->GraphAt(g);
        graph.CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        for (int a : {0, 1}) {
            graph.arrAXIS[static_cast<std::size_t>(a)].axisNameID = a == 0 ? "X1" : "Y1";
            graph.arrAXIS[static_cast<std::size_t>(a)].iflags |= kLogAxisFlags;
        }
        return plot;
    }
    // The window's axes over the given decades.
    static void SetLogPlotRange(CHeadlessPlot& plot, double x0, double x1, double y0, double y1) {
        plot.SetXAxisMin("X1", std::pow(10.0, x0));
        plot.SetXAxisSpan("X1", std::pow(10.0, x1) - std::pow(10.0, x0));
        plot.SetYAxisMin("Y1", std::pow(10.0, y0));
        plot.SetYAxisSpan("Y1", std::pow(10.0, y1) - std::pow(10.0, y0));
        plot.SetAxisScale("X1", true);
        plot.SetAxisScale("Y1", true);
    }

    std::vector<double> Column(TPR_DATA& t, int col) {
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        if (!v.empty()) {
            EXPECT_TRUE(engine->bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
        }
        return v;
    }

    test::UtilsFixture fx;
    std::shared_ptr<CKorvaGlobalData> engine;
    testing::LineSourceWell well;
    TPRPtr analysis;
};

}  // namespace korva::tc_test
