// Demonstration of the analysis engine: a synthetic well test (constant-rate drawdown followed by
// a build-up of an infinite-acting homogeneous reservoir with wellbore storage and skin) analysed
// on the log-log plot with its Bourdet derivative, rendered to a PNG file.
//
//   korva_demo [output.png]        (default build/demo_loglog.png)
//
// The pressures come from the finite-wellbore solution with storage and skin, inverted from the
// Laplace domain by the Stehfest algorithm:
//   pwD(s) = [K0(sqrt s) + S sqrt s K1(sqrt s)] / (s [sqrt s K1(sqrt s) + CD s (K0(sqrt s) + S sqrt s K1(sqrt s))])
// and the build-up by superposition: dp(tp + dt) - dp(dt).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "korva/korva.h"
#include "core/CKorvaGlobalData.h"
#include "platform/plot/CHeadlessPlot.h"
#include "platform/utils/CKorUtils.h"
#include "support/missing_value.h"

namespace {

// Reservoir, fluid and test in oilfield units.
struct Test {
    double k = 50.0;      // md
    double h = 30.0;      // ft
    double phi = 0.2;
    double mu = 1.0;      // cp
    double ct = 1.0e-5;   // 1/psi
    double rw = 0.3;      // ft
    double B = 1.2;       // RB/STB
    double C = 0.002;     // bbl/psi, wellbore storage
    double S = 2.0;       // skin
    double q = 400.0;     // STB/d
    double pi = 5000.0;   // psia
    double tp = 100.0;    // h of drawdown

    double tD(double t) const { return 0.0002637 * k * t / (phi * mu * ct * rw * rw); }
    double CD() const { return 0.8936 * C / (phi * ct * h * rw * rw); }
    double scale() const { return 141.2 * q * B * mu / (k * h); }
    double radialDerivative() const { return 70.6 * q * B * mu / (k * h); }

    // Laplace-domain wellbore pressure.
    double pwDLaplace(double s) const {
        const double r = std::sqrt(s);
        const double k0 = std::cyl_bessel_k(0.0, r), k1 = std::cyl_bessel_k(1.0, r);
        const double num = k0 + S * r * k1;
        return num / (s * (r * k1 + CD() * s * num));
    }
    // Stehfest inversion, N = 12.
    double pwD(double td) const {
        constexpr int N = 12;
        static const std::vector<double> V = [] {
            std::vector<double> v(N + 1, 0.0);
            auto fact = [](int n) { double f = 1.0; for (int i = 2; i <= n; ++i) f *= i; return f; };
            for (int i = 1; i <= N; ++i) {
                double sum = 0.0;
                for (int k = (i + 1) / 2; k <= std::min(i, N / 2); ++k)
                    sum += std::pow(k, N / 2) * fact(2 * k) /
                           (fact(N / 2 - k) * fact(k) * fact(k - 1) * fact(i - k) * fact(2 * k - i));
                v[i] = ((i + N / 2) % 2 == 0 ? 1.0 : -1.0) * sum;
            }
            return v;
        }();
        const double a = std::log(2.0) / td;
        double sum = 0.0;
        for (int i = 1; i <= N; ++i) sum += V[i] * pwDLaplace(i * a);
        return a * sum;
    }
    double dp(double t) const { return t > 0.0 ? scale() * pwD(tD(t)) : 0.0; }
};

std::vector<double> Column(korva::CKorvaGlobalData& e, korva::TPR_DATA& t, int col) {
    std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
    if (!v.empty()) e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korva;
    const std::string png = argc > 1 ? argv[1] : "build/demo_loglog.png";
    const Test test;

    // The engine, with the utility library over the installed resources and a scratch
    // configuration folder.
    CKorUtilsOptions options;
    options.szConfigFolder = (std::filesystem::temp_directory_path() / "korva-demo-config").string();
    std::filesystem::create_directories(options.szConfigFolder);
    struct RemoveAtEnd {  // declared before the engine, so it goes after it
        std::string folder;
        ~RemoveAtEnd() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } scratch{options.szConfigFolder};
    auto utils = std::make_shared<CKorUtils>(options);
    CKorvaGlobalData engine(utils);
    if (engine.Reservoir.lpWells.empty() || !engine.lpAnalysisPlots) {
        std::fprintf(stderr, "korva_demo: the engine did not start\n");
        return 1;
    }

    // The measured table: time (h), bottom-hole pressure (psia), rate (STB/d).
    std::vector<double> t{0.0}, p{test.pi}, q{test.q};
    for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.04) {
        t.push_back(std::pow(10.0, e) * test.tp / 100.0);
        p.push_back(test.pi - test.dp(t.back()));
        q.push_back(test.q);
    }
    q.back() = 0.0;  // rates run from their row on: the row of tp starts the shut-in
    const double tEnd = t.back();
    for (double e = -3.0; e <= 2.0 + 1e-9; e += 0.04) {
        const double dt = std::pow(10.0, e);
        t.push_back(tEnd + dt);
        p.push_back(test.pi - test.dp(tEnd + dt) + test.dp(dt));
        q.push_back(0.0);
    }
    TPRPtr table;
    if (!engine.bCreateTPR(table, static_cast<std::int64_t>(t.size()), 3, true)) return 1;
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "BHP";
    table->lpColData[2]->szDataName = "Oil rate";
    table->iPressureColumn = 1;
    table->iRateColumn = 2;
    for (int c = 0; c < 3; ++c)
        engine.bPutRowData(*table, 0, static_cast<std::int64_t>(t.size()) - 1, 1, std::span<const int>(&c, 1),
                           c == 0 ? t : (c == 1 ? p : q));
    WELL& well = engine.Reservoir.lpWells[0];
    well.lpTPR.assign(1, table);
    well.iNoOfTPR = 1;
    well.iAnalysisTPR = 0;
    engine.iCurrentWell = 0;

    // Analyse the build-up (test period 1) on Agarwal equivalent time, derivative smoothing 0.1.
    engine.iAnalysisTP.fill(0);
    engine.iAnalysisTP[0] = 1;
    engine.iNoAnalysisTP = 1;
    engine.fSmoothingConsts[1] = 0.1;
    const int plot = engine.AddNewGraph(7, 0);
    if (plot < 0) return 1;
    engine.iCurrentPlot = plot;
    engine.GraphAt(plot)->iTimeAxis = 2;
    engine.InitialiseAnalysisPlot(7);
    auto graph = engine.GraphAt(plot);
    if (!graph || graph->iNoOfDataSets != 1 || engine.lpLogLogTPR.empty()) {
        std::fprintf(stderr, "korva_demo: the log-log plot was not built\n");
        return 1;
    }
    TPRPtr loglog = engine.lpLogLogTPR.back();
    const std::vector<double> lt = Column(engine, *loglog, 0), ldp = Column(engine, *loglog, 1),
                              lder = Column(engine, *loglog, 4);

    std::printf("Synthetic test: k = %g md, h = %g ft, phi = %g, mu = %g cp, ct = %g 1/psi, rw = %g ft,\n", test.k,
                test.h, test.phi, test.mu, test.ct, test.rw);
    std::printf("B = %g RB/STB, C = %g bbl/psi (CD = %.0f), S = %g, q = %g STB/d for %g h, then shut in.\n", test.B,
                test.C, test.CD(), test.S, test.q, tEnd);
    std::printf("Log-log plot of the build-up on Agarwal equivalent time (fTp = %.2f h, fQ0 = %g, fP0 = %.2f psia)\n\n",
                graph->fTp, graph->fQ0, graph->fP0);
    std::printf("%12s %14s %14s\n", "te (h)", "dp (psi)", "dp' (psi)");
    for (std::size_t i = 0; i < lt.size(); i += 12) {
        std::printf("%12.4g %14.4f ", std::pow(10.0, lt[i]), std::pow(10.0, ldp[i]));
        if (IsMissing(lder[i])) std::printf("%14s\n", "-");
        else std::printf("%14.4f\n", std::pow(10.0, lder[i]));
    }
    // The radial-flow level: the mean derivative over 5 h <= te <= 30 h.
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < lt.size(); ++i) {
        const double te = std::pow(10.0, lt[i]);
        if (te < 5.0 || te > 30.0 || IsMissing(lder[i])) continue;
        sum += std::pow(10.0, lder[i]);
        ++n;
    }
    const double level = n > 0 ? sum / n : 0.0;
    std::printf("\nRadial-flow derivative (5-30 h): %.3f psi;  70.6 q B mu / (k h) = %.3f psi;  ratio %.4f\n", level,
                test.radialDerivative(), level / test.radialDerivative());

    // The plot window: both log axes over the plot record's ranges, the two channels.
    CHeadlessPlot view;
    view.AddXAxis("X1", true);
    view.AddYAxis("Y1", true);
    view.SetAxisTitle("X1", graph->arrAXIS[0].szText + " (h)");
    view.SetAxisTitle("Y1", graph->arrAXIS[1].szText + " (psi)");
    const AXIS& ax = graph->arrAXIS[0];
    const AXIS& ay = graph->arrAXIS[1];
    view.SetXAxisMin("X1", std::pow(10.0, ax.fMin));
    view.SetXAxisSpan("X1", std::pow(10.0, ax.fMax) - std::pow(10.0, ax.fMin));
    view.SetYAxisMin("Y1", std::pow(10.0, ay.fMin));
    view.SetYAxisSpan("Y1", std::pow(10.0, ay.fMax) - std::pow(10.0, ay.fMin));
    view.SetAxisScale("X1", true);
    view.SetAxisScale("Y1", true);
    auto channel = [&](const std::vector<double>& y, int col, std::uint32_t colour, int marker) {
        std::vector<double> xs, ys;
        for (std::size_t i = 0; i < lt.size(); ++i)
            if (!IsMissing(lt[i]) && !IsMissing(y[i])) {
                xs.push_back(std::pow(10.0, lt[i]));
                ys.push_back(std::pow(10.0, y[i]));
            }
        ColumnProps props;
        props.LineColour = props.MarkerColour = colour;
        props.bLineVisible = false;
        props.iMarkerStyle = marker;
        props.iMarkerSize = 5;
        view.AddChannel(loglog->lpColData[static_cast<std::size_t>(col)]->szDataName, std::move(xs), std::move(ys), "X1",
                        "Y1", props);
    };
    channel(ldp, 1, 0xFF1F5FBFu, 0);
    channel(lder, 4, 0xFFD03020u, 2);
    view.AddMovingLine(0.0, std::log10(test.radialDerivative()));

    std::error_code ec;
    const std::filesystem::path out(png);
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    if (!view.RenderToPng(png, 900, 650)) {
        std::fprintf(stderr, "korva_demo: cannot write %s\n", png.c_str());
        return 1;
    }
    std::printf("Log-log plot written to %s\n", png.c_str());
    return 0;
}
