// The host guide's example: a host loads a well test, builds the log-log plot of its build-up,
// reads the pressure change and derivative, renders the plot to PNG and reads the messages.
//
//   host_guide [output.png]
//
// Built in the test suite and against the installed package (CMake and pkg-config).
#include <korva/korva.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// A measured test as a host receives it: time (h), bottom-hole pressure (psia) and the rate that
// flows from each row's time on (STB/d). 24 h of production at 500 STB/d, then 24 h of build-up,
// from the line-source solution (k 40 md, h 25 ft, phi 0.18, mu 0.9 cp, ct 1.2e-5 1/psi,
// rw 0.35 ft, B 1.15).
struct Rows {
    std::vector<double> t, p, q;
};

Rows MeasuredTest() {
    const double k = 40.0, h = 25.0, phi = 0.18, mu = 0.9, ct = 1.2e-5, rw = 0.35, B = 1.15, q = 500.0;
    const double pi = 4200.0, tp = 24.0;
    auto dp = [&](double t) {
        if (t <= 0.0) return 0.0;
        const double tD = 0.0002637 * k * t / (phi * mu * ct * rw * rw);
        return 141.2 * q * B * mu / (k * h) * 0.5 * -std::expint(-1.0 / (4.0 * tD));
    };
    Rows r;
    r.t.push_back(0.0), r.p.push_back(pi), r.q.push_back(q);
    for (double e = -2.0; e <= std::log10(tp) + 1e-9; e += 0.1)
        r.t.push_back(std::pow(10.0, e)), r.p.push_back(pi - dp(r.t.back())), r.q.push_back(q);
    r.t.back() = tp, r.p.back() = pi - dp(tp), r.q.back() = 0.0;  // shut in at tp
    for (double e = -2.0; e <= std::log10(24.0) + 1e-9; e += 0.1) {
        const double dt = std::pow(10.0, e);
        r.t.push_back(tp + dt), r.p.push_back(pi - dp(tp + dt) + dp(dt)), r.q.push_back(0.0);
    }
    return r;
}

std::vector<double> Column(korva::CKorvaGlobalData& engine, korva::TPR_DATA& table, int column) {
    std::vector<double> v(static_cast<std::size_t>(table.lNoOfDataRows));
    if (!v.empty()) engine.bGetRowData(table, 0, table.lNoOfDataRows - 1, 1, column, v);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korva;
    const std::string png = argc > 1 ? argv[1] : "host_guide.png";

    // 1. One utility object and one engine per open analysis. Messages are recorded by the default
    //    presenter (a desktop host sets its own with SetMessagePresenter).
    CKorUtilsOptions options;
    options.szConfigFolder = (std::filesystem::temp_directory_path() / "korva-host-guide-config").string();
    auto utils = std::make_shared<CKorUtils>(options);
    CKorvaGlobalData engine(utils);
    if (!engine.bStartUpComplete()) {
        std::fprintf(stderr, "engine start-up stopped: %s\n", engine.szStartUpMessage.c_str());
        return 1;
    }

    // 2. The test as a table with time, pressure and rate columns, attached to well 0.
    const Rows rows = MeasuredTest();
    const auto n = static_cast<std::int64_t>(rows.t.size());
    TPRPtr table;
    if (!engine.bCreateTPR(table, n, 3, true)) return 1;
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "BHP";
    table->lpColData[2]->szDataName = "Oil rate";
    table->iPressureColumn = 1;
    table->iRateColumn = 2;
    const std::vector<double>* columns[] = {&rows.t, &rows.p, &rows.q};
    for (int c = 0; c < 3; ++c)
        if (!engine.bPutRowData(*table, 0, n - 1, 1, std::span<const int>(&c, 1), *columns[c])) return 1;
    WELL& well = engine.Reservoir.lpWells[0];
    well.lpTPR[0] = table;
    well.iNoOfTPR = 1;
    well.iAnalysisTPR = 0;
    engine.iCurrentWell = 0;

    // 3. The analysed test period: the build-up (test period 1, after the drawdown 0).
    engine.iAnalysisTP.fill(0);
    engine.iAnalysisTP[0] = 1;
    engine.iNoAnalysisTP = 1;

    // 4. The log-log plot with its derivative on Agarwal equivalent time, smoothing 0.1 in ln of
    //    the time function.
    engine.fSmoothingConsts[1] = 0.1;
    const int plot = engine.AddNewGraph(kPlotTypeLogLog, 0);
    if (plot < 0) return 1;
    engine.iCurrentPlot = plot;
    engine.GraphAt(plot)->iTimeAxis = kTimeAgarwal;
    engine.InitialiseAnalysisPlot(kPlotTypeLogLog);
    auto graph = engine.GraphAt(plot);
    if (!graph || engine.lpLogLogTPR.empty()) {
        for (const ShownMessage& m : utils->RecordingPresenter()->Messages())
            std::fprintf(stderr, "message (kind %d): %s\n", m.kind, m.text.c_str());
        return 1;
    }

    // 5. Pressure change and derivative: base-10 logarithms, derivative in its own column.
    TPRPtr loglog = engine.lpLogLogTPR.back();
    const auto x = Column(engine, *loglog, kLogLogTimeColumn);
    const auto dp = Column(engine, *loglog, kLogLogPressureChangeColumn);
    const auto der = Column(engine, *loglog, kLogLogDerivativeColumn);
    double level = 0.0;
    int counted = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = std::pow(10.0, x[i]);
        if (IsMissing(der[i]) || t < 2.0 || t > 10.0) continue;
        level += std::pow(10.0, der[i]);
        ++counted;
    }
    if (counted == 0) return 1;
    level /= counted;
    std::printf("rows %zu, radial-flow derivative %.2f psi (70.6 q B mu / k h = %.2f psi)\n", x.size(), level,
                70.6 * 500.0 * 1.15 * 0.9 / (40.0 * 25.0));

    // 6. The plot as PNG through the headless plot window.
    CHeadlessPlot view;
    view.AddXAxis("X1", true);
    view.AddYAxis("Y1", true);
    view.SetAxisTitle("X1", graph->arrAXIS[0].szText);
    view.SetAxisTitle("Y1", graph->arrAXIS[1].szText);
    for (int a = 0; a < 2; ++a) {  // the plot record's ranges, base-10 logarithms on log axes
        const AXIS& axis = graph->arrAXIS[static_cast<std::size_t>(a)];
        const double lo = std::pow(10.0, axis.fMin), hi = std::pow(10.0, axis.fMax);
        if (a == 0) view.SetXAxisMin("X1", lo), view.SetXAxisSpan("X1", hi - lo);
        else view.SetYAxisMin("Y1", lo), view.SetYAxisSpan("Y1", hi - lo);
    }
    std::vector<double> tx, py, dy;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!IsMissing(x[i]) && !IsMissing(dp[i])) tx.push_back(std::pow(10.0, x[i])), py.push_back(std::pow(10.0, dp[i]));
    view.AddChannel("Pressure change", tx, py);
    tx.clear();
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!IsMissing(x[i]) && !IsMissing(der[i])) tx.push_back(std::pow(10.0, x[i])), dy.push_back(std::pow(10.0, der[i]));
    view.AddChannel("Derivative", tx, dy);
    if (!view.RenderToPng(png, 800, 600)) return 1;
    std::printf("plot written to %s\n", png.c_str());

    // 7. Messages the engine showed (none for this test).
    const auto messages = utils->RecordingPresenter()->Messages();
    std::printf("messages: %zu\n", messages.size());
    std::filesystem::remove_all(options.szConfigFolder);
    return std::abs(level / (70.6 * 500.0 * 1.15 * 0.9 / (40.0 * 25.0)) - 1.0) < 0.02 ? 0 : 1;
}
