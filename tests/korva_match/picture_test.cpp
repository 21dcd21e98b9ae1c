// The picture of a match: the curves on the data in both unit systems, the curves drawn by
// default and on request, their labels, the results box clear of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "korva_match/analysis.h"
#include "korva_match/engineer_format.h"
#include "korva_match/match_fixture.h"
#include "korva_match/model_tests.h"
#include "korva_match/report.h"
#include "korva_match/synthetic.h"
#include "platform/plot/CHeadlessPlot.h"
#include "platform/utils/CKorUtils.h"
#include "support/net_format.h"

namespace korva::match::test {
namespace {

constexpr double kPsiToKPa = 6.894757293168361;

// A match run as korva-match runs it, kept open so that the picture's plot can be read.
class PictureTest : public MatchProgramTest {
protected:
    void Units(int system) {
        CKorUtilsOptions o;
        o.szConfigFolder = folder.Path().string();
        utils = std::make_shared<CKorUtils>(o);
        AddFluidTitles(*utils);
        utils->bSetUnitSystem(system);
        units = std::make_unique<UserUnits>(*utils, system);
    }
    void Run(AnalysisSetup setup, const MatchRequest& request, bool bWholeFamily, const std::string& reference) {
        analysis = std::make_unique<Analysis>(utils);
        analysis->Build(setup);
        report = RunMatch(*analysis, setup, request, *units);
        if (!reference.empty()) report.reference = *ParseReference(reference);
        ASSERT_TRUE(report.matched);
        ASSERT_TRUE(WritePlotPng(File("match.png").string(), *analysis, report, bWholeFamily));
        view = analysis->TypeCurveView();
        ASSERT_NE(view, nullptr);
    }
    void Match(int system, bool bWholeFamily = false, const std::string& reference = "") {
        Units(system);
        // The synthetic build-up in the user's units: pressures and rates converted.
        const double p = system == 1 ? kPsiToKPa : 1.0;
        std::string csv = "t,p,q\n";
        for (const auto& row : CsvNumbers(well.Csv().substr(well.Csv().find('\n') + 1)))
            csv += std::to_string(row[0]) + "," + std::to_string(row[1] * p) + "," +
                   std::to_string(row[2] * (system == 1 ? 0.158987294928 : 1.0)) + "\n";
        AnalysisSetup setup;
        setup.test = ReadMeasuredTest(Write("data.csv", csv), {}, *units);
        setup.well.h = well.h, setup.well.phi = well.phi, setup.well.B = well.B, setup.well.mu = well.mu;
        setup.well.ct = well.ct, setup.well.rw = well.rw;
        MatchRequest request;
        request.pressureMatch = well.PressureMatch() / p;
        request.timeMatch = well.TimeMatch();
        Run(setup, request, bWholeFamily, reference);
    }
    // The production-data curves of a closed circle produced at constant well pressure.
    void MatchProductionData(int system) {
        Units(system);
        const ClosedCircle circle;
        AnalysisSetup setup;
        setup.test = ReadMeasuredTest(Write("data.csv", circle.Data(system == 1)), {}, *units);
        setup.well.h = circle.r.h, setup.well.phi = circle.r.phi, setup.well.B = circle.r.B, setup.well.mu = circle.r.mu;
        setup.well.ct = circle.r.ct, setup.well.rw = circle.r.rw;
        setup.bProductionHistory = true;
        MatchRequest request;
        request.productionData = "radial";
        request.pressureMatch = circle.PressureMatch() * (system == 1 ? Rock::kKiloPascal / Rock::kCubicMetre : 1.0);
        request.timeMatch = circle.TimeMatch();
        request.curve = Num(circle.reD);
        Run(setup, request, false, "");
    }
    // The McKinley match of a build-up without skin whose formation curve is T/F = 2500, in the
    // user's units, from the build-up's row at dtFrom (hr) on: both stages on that curve, or with
    // bEarlyOnly the early stage alone at its closest curve.
    void MatchMcKinley(int system, double dtFrom = 0.0, bool bEarlyOnly = false) {
        Units(system);
        AnalysisSetup setup;
        setup.test = ReadMeasuredTest(Write("mckinley.csv", mckinley.Data(system == 1, dtFrom)), {}, *units);
        const Rock& r = mckinley.r;
        setup.well.h = r.h, setup.well.phi = r.phi, setup.well.B = r.B, setup.well.mu = r.mu;
        setup.well.ct = r.ct, setup.well.rw = r.rw;
        MatchRequest request;
        request.model = "1";
        request.method = 1;
        const std::string pm = Num(mckinley.PressureMatch() / (system == 1 ? kPsiToKPa : 1.0));
        request.pressureMatch = std::stod(pm);
        if (!bEarlyOnly) {
            request.curve = "2500";
            request.selectedPoint = 0.1;
            request.nextStages = {"pressure-match=" + pm + " curve=2500"};
        }
        Run(setup, request, false, "");
    }
    std::string AxisTitle(bool bX) const { return view->FindAxis(bX ? view->GetXAxisName(0) : view->GetYAxisName(0))->title; }
    const CHeadlessPlot::Channel* Channel(const std::string& prefix) const {
        for (const auto& c : view->Channels())
            if (c.name.rfind(prefix, 0) == 0) return &c;
        return nullptr;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : view->Channels()) n += c.name.rfind(prefix, 0) == 0;
        return n;
    }
    // The curve's value at x, interpolated in log-log.
    static double At(const CHeadlessPlot::Channel& c, double x) {
        for (std::size_t i = 1; i < c.x.size(); ++i)
            if ((c.x[i - 1] - x) * (c.x[i] - x) <= 0.0 && c.x[i] != c.x[i - 1]) {
                const double f = std::log(x / c.x[i - 1]) / std::log(c.x[i] / c.x[i - 1]);
                return std::exp(std::log(c.y[i - 1]) + f * std::log(c.y[i] / c.y[i - 1]));
            }
        return std::nan("");
    }

    StorageSkinWell well;
    McKinleyBuildUp mckinley;
    std::shared_ptr<CKorUtils> utils;
    std::unique_ptr<UserUnits> units;
    std::unique_ptr<Analysis> analysis;
    Report report;
    CHeadlessPlot* view = nullptr;
};

// In both unit systems the matched curve pair lies on the data: its derivative on the late
// derivative and its pressure curve on the late pressure change, to the pixel.
TEST_F(PictureTest, MatchedCurvesLieOnTheDataInBothUnitSystems) {
    double late[2] = {0, 0};
    for (int system : {0, 1}) {
        SCOPED_TRACE(system == 1 ? "metric" : "oilfield");
        Match(system);
        const auto* pd = Channel("pressure change");
        const auto* d = Channel("pressure derivative");
        const auto* mpd = Channel("matched curve");
        const auto* md = Channel("its derivative");
        ASSERT_TRUE(pd && d && mpd && md);
        for (const auto& [data, curve] : {std::pair{d, md}, std::pair{pd, mpd}}) {
            const double x = data->x.back(), y = data->y.back();
            const double on = At(*curve, x);
            EXPECT_NEAR(on / y, 1.0, 0.03) << data->name;
            EXPECT_LE(std::abs(view->GetYPositionToPixel(on, 0) - view->GetYPositionToPixel(y, 0)), 3) << data->name;
        }
        late[system] = d->y.back();
        // The axes hold the data: the late derivative lies inside the plot area.
        const int py = view->GetYPositionToPixel(d->y.back(), 0);
        EXPECT_GT(py, view->GetPlotTop());
        EXPECT_LT(py, view->GetPlotTop() + view->GetPlotHeight());
    }
    EXPECT_NEAR(late[1] / late[0], kPsiToKPa, 1e-3 * kPsiToKPa);
}

// By default the matched curve and two neighbours on each side, each labelled once; on request
// the whole family.
TEST_F(PictureTest, NeighboursByDefaultTheWholeFamilyOnRequest) {
    Match(0);
    EXPECT_EQ(Count("family curves"), 4);
    EXPECT_EQ(Count("family derivatives"), 4);
    // One label per drawn curve at most, the matched curve's among them; none twice.
    std::set<std::string> texts;
    for (const auto& t : view->Texts()) EXPECT_TRUE(texts.insert(t.text).second) << t.text;
    EXPECT_LE(texts.size(), 5u);
    EXPECT_EQ(texts.count(EngineerLabel(report.stages.back().curveLabel)), 1u) << report.stages.back().curveLabel;

    Match(0, true);
    EXPECT_EQ(Count("family curves"), analysis->Engine().iTCFamilyCurveCount() - 1);
}

// The results box: 4 significant digits, the match point, the published values, and a place
// that covers no data point.
TEST_F(PictureTest, ResultsBoxCoversNoDataAndCarriesTheMatch) {
    Match(0, false, "k=50 C=0.01");
    ASSERT_EQ(view->ResultsBoxes().size(), 1u);
    const auto& lines = view->ResultsBoxes()[0].lines;
    auto has = [&](const std::string& s) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(has("time match ")) << lines[1];
    EXPECT_TRUE(has("pressure match "));
    EXPECT_TRUE(has("(published 50)"));
    for (const auto& r : report.results)
        if (r.symbol == "k") {
            EXPECT_TRUE(has("k = " + EngineerNumber(r.value, 4) + " md")) << EngineerNumber(r.value, 4);
        }
    if (view->ResultsPlace() != PlotBoxPlace::Beside) {
        const auto box = view->BoxAt(view->ResultsPlace(), CHeadlessPlot::MeasureResultsBox(lines));
        for (const char* name : {"pressure change", "pressure derivative"})
            for (std::size_t i = 0; const auto& x : Channel(name)->x) {
                const double px = view->GetXPositionToPixel(x, 0), py = view->GetYPositionToPixel(Channel(name)->y[i++], 0);
                EXPECT_FALSE(px >= box.left && px <= box.left + box.width && py >= box.top && py <= box.top + box.height);
            }
    }
}

// Radial flow, then the sealing fault: every drawn curve named once by stage and label, pressure
// and derivative apart, and the earlier stage's curves drawn over the data.
TEST_F(PictureTest, EveryStagesCurvesNamedByStageAndLabel) {
    Units(0);
    const StorageSkinFault fault{Rock{}, 0.01, 1.0e4, 500.0};
    AnalysisSetup setup;
    setup.test = ReadMeasuredTest(Write("fault.csv", fault.Data()), {}, *units);
    setup.well.h = fault.r.h, setup.well.phi = fault.r.phi, setup.well.B = fault.r.B, setup.well.mu = fault.r.mu;
    setup.well.ct = fault.r.ct, setup.well.rw = fault.r.rw;
    setup.time = TimeFunction::kElapsed;
    MatchRequest request;
    request.pressureMatch = fault.r.PressureMatch();
    request.timeMatch = fault.TimeMatch();
    request.curve = "1e4";
    request.nextStages = {"time-match=" + Num(fault.FaultTimeMatch())};
    Run(setup, request, false, "");
    ASSERT_EQ(report.stages.size(), 2u);
    std::set<std::string> named;
    for (const auto& c : view->Channels())
        if (c.bLegend) {
            EXPECT_TRUE(named.insert(c.name).second) << "twice: " << c.name;
        }
    for (const char* name : {"stage 0 curve CDe2S=1e4", "stage 0 derivative CDe2S=1e4", "stage 1 derivative Faults=1"}) {
        const auto* c = Channel(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->bLegend) << name;
        EXPECT_FALSE(c->x.empty()) << name;
    }
    EXPECT_EQ(Count("matched earlier"), 0);
    // Drawn after the data: channels are drawn in order.
    auto index = [&](const std::string& name) { return Channel(name) - view->Channels().data(); };
    EXPECT_GT(index("stage 0 curve"), index("pressure derivative"));
    // The results box names the earlier stage's curve with its label's name.
    const auto& lines = view->ResultsBoxes().at(0).lines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("curve CDe2S=1e4") != std::string::npos; }));
}

// A stage whose search window held no data point: its two ends drawn across the plot, inside the
// axes and before the first data point, the stage's curve drawn dashed as the family's first and
// not as a match, and the results box saying there is no closest curve.
TEST_F(PictureTest, EmptySearchWindowIsDrawnAndNoCurveCalledMatched) {
    Units(0);
    PseudoSteadyDoublePorosityBuildUp dp;
    dp.tFirst = 0.5;
    AnalysisSetup setup;
    setup.test = ReadMeasuredTest(Write("dp.csv", dp.Csv()), {}, *units);
    setup.well.h = dp.h, setup.well.phi = dp.phi, setup.well.B = dp.B, setup.well.mu = dp.mu;
    setup.well.ct = dp.ct, setup.well.rw = dp.rw;
    MatchRequest request;
    request.model = "6";
    request.pressureMatch = dp.PressureMatch();
    request.timeMatch = dp.TimeMatch();
    Run(setup, request, false, "");
    // The window: tD/CD 0.01 to 10 at the stage's time match.
    const double tm = report.stages.at(0).timeMatch;
    const auto* from = Channel("stage 0 search window: no data point");
    const auto* to = Channel("stage 0 search window: no data point (end)");
    const auto* data = Channel("pressure change");
    ASSERT_TRUE(from && to && data);
    EXPECT_TRUE(from->bLegend);
    EXPECT_FALSE(to->bLegend);
    const int firstData = view->GetXPositionToPixel(*std::min_element(data->x.begin(), data->x.end()), 0);
    for (const auto& [line, end] : {std::pair{from, 0.01 / tm}, std::pair{to, 10.0 / tm}}) {
        const double at = end;
        ASSERT_FALSE(line->x.empty());
        EXPECT_TRUE(std::all_of(line->x.begin(), line->x.end(), [at](double x) { return std::abs(x / at - 1.0) < 1e-9; }))
            << line->name;
        const int px = view->GetXPositionToPixel(at, 0);
        EXPECT_GE(px, view->GetPlotLeft()) << line->name;
        EXPECT_LT(px, firstData) << line->name;
    }
    EXPECT_EQ(Count("matched curve"), 0);
    EXPECT_EQ(Count("its derivative"), 0);
    const auto* held = Channel("stage 0 curve LambdaE-2S=0.1 (the first, none closest)");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->props.iLineStyle, 1);
    const auto& lines = view->ResultsBoxes().at(0).lines;
    auto has = [&](const std::string& t) { return std::find(lines.begin(), lines.end(), t) != lines.end(); };
    EXPECT_TRUE(has("  no closest curve, first curve LambdaE-2S=0.1 held"));
    EXPECT_TRUE(has("Note: stage 0 has no closest curve: no data point lay in its search window"));
}

// The McKinley plot holds the pressure change on x in the user's unit and the elapsed time in
// minutes on y, in both unit systems: the data, the current stage's curve and the earlier stage's
// curve drawn there, the curves on the data where they were matched, and no derivative (the plot
// has none, nor the family).
TEST_F(PictureTest, McKinleyPlotHasThePressureChangeOnXAndMinutesOnY) {
    for (int system : {0, 1}) {
        SCOPED_TRACE(system == 1 ? "metric" : "oilfield");
        MatchMcKinley(system);
        const double p = system == 1 ? kPsiToKPa : 1.0;
        EXPECT_EQ(AxisTitle(true), system == 1 ? "Pressure change (kPa)" : "Pressure change (psi)");
        EXPECT_EQ(AxisTitle(false), "Elapsed time (min)");
        const auto* data = Channel("pressure change");
        const auto* late = Channel("stage 1 curve T/F=2500");
        const auto* early = Channel("stage 0 curve T/F=2500");
        ASSERT_TRUE(data && late && early);
        ASSERT_FALSE(data->x.empty());
        const auto* derivative = Channel("pressure derivative");
        EXPECT_TRUE(!derivative || derivative->x.empty());
        EXPECT_EQ(Count("stage 0 derivative"), 0);
        // Samples of the build-up: in the early search window (to 31.6 min), then in the late one.
        struct Sample {
            double dt;  // hr
            const CHeadlessPlot::Channel* curve;
        };
        for (const Sample& s : {Sample{std::pow(10.0, -1.5), early}, Sample{std::pow(10.0, 0.5), late},
                                Sample{std::pow(10.0, 2.2), late}}) {
            SCOPED_TRACE(s.dt);
            const double minutes = 60.0 * s.dt;
            std::size_t i = 0;
            for (std::size_t j = 1; j < data->y.size(); ++j)
                if (std::abs(std::log(data->y[j] / minutes)) < std::abs(std::log(data->y[i] / minutes))) i = j;
            EXPECT_NEAR(data->y[i] / minutes, 1.0, 1e-4);
            EXPECT_NEAR(data->x[i] / (mckinley.BuildUp(s.dt) * p), 1.0, 1e-4);
            const double on = At(*s.curve, data->x[i]);
            EXPECT_LE(std::abs(view->GetYPositionToPixel(on, 0) - view->GetYPositionToPixel(data->y[i], 0)), 3)
                << s.curve->name << " at " << on << " min";
            const int py = view->GetYPositionToPixel(data->y[i], 0), px = view->GetXPositionToPixel(data->x[i], 0);
            EXPECT_TRUE(py > view->GetPlotTop() && py < view->GetPlotTop() + view->GetPlotHeight());
            EXPECT_TRUE(px > view->GetPlotLeft() && px < view->GetPlotLeft() + view->GetPlotWidth());
        }
    }
}

// A McKinley stage whose search window (0.1 to 31.6 minutes of the family's dt) held no data
// point: its ends lie across the plot at those minutes on the time axis, in either unit system.
TEST_F(PictureTest, McKinleyEmptySearchWindowLiesAtItsMinutes) {
    for (int system : {0, 1}) {
        SCOPED_TRACE(system == 1 ? "metric" : "oilfield");
        MatchMcKinley(system, 1.0, true);
        ASSERT_TRUE(report.stages.at(0).bNoClosest());
        const auto* data = Channel("pressure change");
        ASSERT_TRUE(data && !data->y.empty());
        for (const auto& [name, minutes] : {std::pair{"stage 0 search window: no data point", 0.1},
                                            std::pair{"stage 0 search window: no data point (end)", std::sqrt(1000.0)}}) {
            const auto* line = Channel(name);
            ASSERT_NE(line, nullptr) << name;
            ASSERT_FALSE(line->y.empty());
            const double at = minutes;
            EXPECT_TRUE(std::all_of(line->y.begin(), line->y.end(), [at](double y) { return std::abs(y / at - 1.0) < 1e-9; }))
                << name << ": " << line->y.front();
            // Across the plot along the pressure change, below the first data point's time.
            EXPECT_LE(*std::min_element(line->x.begin(), line->x.end()), *std::min_element(data->x.begin(), data->x.end()));
            const int py = view->GetYPositionToPixel(at, 0);
            EXPECT_LE(py, view->GetPlotTop() + view->GetPlotHeight()) << name;
            EXPECT_GT(py, view->GetYPositionToPixel(*std::min_element(data->y.begin(), data->y.end()), 0)) << name;
        }
    }
}

// The production-data curves: the axes and the legend name the material-balance time in days and
// the rate over the pressure change in the user's units, and the results box gives the match
// point in those units. The data have no derivative to draw, and none is named.
TEST_F(PictureTest, ProductionDataAxesNameWhatTheyHold) {
    struct Case {
        int system;
        const char *y, *pressureMatch;
    };
    for (const Case& c : {Case{0, "Rate over pressure change q/dp (STB/d/psi)", " psi/(STB/d) "},
                          Case{1, "Rate over pressure change q/dp (m3/d/kPa)", " kPa/(m3/d) "}}) {
        SCOPED_TRACE(c.system == 1 ? "metric" : "oilfield");
        MatchProductionData(c.system);
        EXPECT_EQ(AxisTitle(true), "Material-balance time Np/q (day)");
        EXPECT_EQ(AxisTitle(false), c.y);
        EXPECT_NE(Channel("rate over pressure change q/dp"), nullptr);
        ASSERT_EQ(view->ResultsBoxes().size(), 1u);
        const auto& lines = view->ResultsBoxes()[0].lines;
        auto has = [&](const std::string& s) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; });
        };
        EXPECT_TRUE(has(" 1/day (tcDA)"));
        EXPECT_TRUE(has(c.pressureMatch));
        // The data's q/dp falls: its derivative is not drawn on log axes, and not named.
        ASSERT_NE(Channel("pressure derivative"), nullptr);
        EXPECT_TRUE(Channel("pressure derivative")->x.empty());
        EXPECT_FALSE(Channel("pressure derivative")->bLegend);
    }
}

}  // namespace
}  // namespace korva::match::test
