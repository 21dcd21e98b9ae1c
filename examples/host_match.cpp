// A host of libkorva that matches type curves: loads a measured well test from a CSV file, picks
// its last build-up, matches it on the radial homogeneous family (wellbore storage and skin) at a
// given match point and prints the results with their names and units (k, kh, C, CD, S).
//
//   host_match test.csv pressure-match time-match rw h phi B mu ct
//
// The CSV file as for host_guide: '#' comment lines, one header line, then rows
// "time_h,pressure_psi,rate_stbd" whose rate is the rate over the interval that ends at the row.
// The match point: Pd/dp (1/psi) and (tD/CD)/dt (1/hr). The well, layer and fluid in oilfield
// units: rw (ft), h (ft), phi (fraction), B (RB/STB), mu (cp), ct (1/psi).
// Exit codes: 0 done, 1 the engine refused (its messages are printed), 2 a bad command line or file.
#include <korva/korva.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

struct Rows {
    std::vector<double> t, p, q;  // h, psia, STB/d
};

// The rows of the file, each rate moved to the row it flows from (see host_guide.cpp); false when
// a row is not three numbers (an empty pressure is a row without one).
bool ReadCsv(const std::string& path, Rows& r) {
    auto number = [](const std::string& f, double& v) {
        char* end = nullptr;
        v = std::strtod(f.c_str(), &end);
        return end != f.c_str() && std::isfinite(v);
    };
    // Only a regular file: a FIFO or a device would block the read.
    if (std::error_code ec; std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || std::exchange(header, false)) continue;
        std::istringstream fields(line);
        std::string f[3];
        for (auto& s : f) std::getline(fields, s, ',');
        double t = 0.0, p = korva::kMissingValue, q = 0.0;
        const bool noPressure = f[1].find_first_not_of(" \t\r") == std::string::npos;
        if (!number(f[0], t) || !(noPressure || number(f[1], p)) || !number(f[2], q)) return false;
        r.t.push_back(t);
        r.p.push_back(p);
        r.q.push_back(q);
    }
    if (r.t.empty()) return false;
    const double first = r.q.front();
    for (std::size_t i = 0; i + 1 < r.q.size(); ++i) r.q[i] = r.q[i + 1];
    if (r.t.front() > 0.0) {
        r.t.insert(r.t.begin(), 0.0);
        r.p.insert(r.p.begin(), korva::kMissingValue);
        r.q.insert(r.q.begin(), first);
    }
    return true;
}

int Refused(korva::CKorUtils& utils, const char* what) {
    std::fprintf(stderr, "%s\n", what);
    for (const korva::ShownMessage& m : utils.RecordingPresenter()->Messages())
        std::fprintf(stderr, "  message (kind %d): %s\n", m.kind, m.text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korva;
    if (argc != 10) return std::fprintf(stderr, "usage: host_match test.csv pressure-match time-match rw h phi B mu ct\n"), 2;
    double v[8];
    for (int i = 0; i < 8; ++i)
        if (!(v[i] = std::atof(argv[i + 2])) || !std::isfinite(v[i])) return std::fprintf(stderr, "bad number: %s\n", argv[i + 2]), 2;
    const double pressureMatch = v[0], timeMatch = v[1];
    std::signal(SIGXFSZ, SIG_IGN);

    // 1. The engine, the test as its analysis table, the last build-up chosen (as in host_guide).
    auto utils = std::make_shared<CKorUtils>();
    CKorvaGlobalData engine(utils);
    if (!engine.bStartUpComplete()) return Refused(*utils, engine.szStartUpMessage.c_str());
    Rows rows;
    if (!ReadCsv(argv[1], rows)) return std::fprintf(stderr, "%s: not a CSV test\n", argv[1]), 2;
    const auto n = static_cast<std::int64_t>(rows.t.size());
    TPRPtr table;
    if (!engine.bCreateTPR(table, n, 3, true)) return Refused(*utils, "no table");
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "Pressure";  // the datasets are "Pressure:TP2" ...
    table->lpColData[2]->szDataName = "Oil rate";
    table->iPressureColumn = 1;
    table->iRateColumn = 2;
    const std::vector<double>* columns[] = {&rows.t, &rows.p, &rows.q};
    for (int c = 0; c < 3; ++c)
        if (!engine.bPutRowData(*table, 0, n - 1, 1, std::span<const int>(&c, 1), *columns[c]))
            return Refused(*utils, "rows refused");
    WELL& well = engine.Reservoir.lpWells[0];
    well.lpTPR[0] = table;
    well.iNoOfTPR = 1;
    well.iAnalysisTPR = 0;
    engine.iCurrentWell = 0;
    engine.iNoAnalysisTP = 0;
    if (!engine.bValidateTPRforAnalysis(true)) return Refused(*utils, "test data refused");
    int buildUp = -1;
    for (int k = 0; k < table->iNoOfTestPeriods; ++k)
        if (table->tpTestPeriod[static_cast<std::size_t>(k)].iTestType == 1) buildUp = k;
    if (buildUp < 0) return Refused(*utils, "the test has no build-up");
    engine.iAnalysisTP.fill(0);
    engine.iAnalysisTP[0] = buildUp;
    engine.iNoAnalysisTP = 1;

    //    The well, layer and fluid the results are computed from (internal oilfield units), and
    //    the reservoir model whose families are offered: 1, radial homogeneous.
    engine.Reservoir.iFluidType = 0;  // oil
    well.fWellboreRadius = v[2];
    LAYER& layer = engine.Reservoir.lpLayers[0];
    layer.RockProp.fLayerThickness = v[3];
    layer.RockProp.fAvPorosity = v[4];
    layer.OilPVT.fOilFVF = v[5];
    layer.OilPVT.fOilViscosity = v[6];
    layer.OilPVT.fSystemCompress = v[7];
    layer.ResModel.iModelType = 1;
    engine.iCurrentLayer = 0;

    // 2. The log-log plot first (as the user sees it before matching), on Agarwal equivalent time.
    engine.fSmoothingConsts[1] = 0.1;
    const int loglog = engine.AddNewGraph(kPlotTypeLogLog, 0);
    engine.iCurrentPlot = loglog;
    engine.GraphAt(loglog)->iTimeAxis = kTimeAgarwal;
    engine.InitialiseAnalysisPlot(kPlotTypeLogLog);
    if (engine.lpLogLogTPR.empty()) return Refused(*utils, "no log-log plot");

    // 3. The type-curve plot: its test periods (the engine finds the plot by them), its time
    //    function, x on that time function (start-up sets bgDeltaTimeDerivative: elapsed time).
    const int plot = engine.AddNewGraph(kPlotTypeTypeCurve, 0);
    engine.iCurrentPlot = plot;
    auto graph = engine.GraphAt(plot);
    graph->arriTestPeriod = engine.iAnalysisTP;
    graph->iNoofTestPeriod = engine.iNoAnalysisTP;
    graph->iTimeAxis = kTimeAgarwal;
    engine.bgDeltaTimeDerivative = false;
    engine.bResetScales = true;

    // 4. Its plot window with the plot component: log axes, their names in the plot record, the
    //    client size. The engine measures the match in the window's pixels: a large window reads
    //    it finely. Then the plot's data, axes and datasets.
    auto view = std::make_shared<CHeadlessPlot>();
    view->AddXAxis("X1", true);
    view->AddYAxis("Y1", true);
    auto window = std::make_shared<CFrmMDIChildTemplate>(view);
    auto resize = [&](int width, int height) {
        view->SetClientSize(width, height);
        window->ClientWidth = width;
        window->ClientHeight = height;
    };
    resize(4000, 3000);
    graph->CobjFrmChildTemplate = window;
    graph->arrAXIS[0].axisNameID = "X1";
    graph->arrAXIS[1].axisNameID = "Y1";
    engine.DrawMainTypeCurvePlot(false);
    if (engine.lpTypeCurveTPR.empty() || graph->iNoOfDataSets < 1) return Refused(*utils, "no type-curve plot");

    // 5. The dialogs of the match, answered as a user would: the family of the model's first
    //    method from its first stage, every curve shown to the search, the closest curve taken.
    auto dialogs = std::make_shared<forms::CScriptedDialogPresenter>();
    dialogs->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
        f.lst_TypeCurveMethod.SetSelectedIndex(0);
        f.lst_TypeCurveMethod_SelectedIndexChanged();
        f.lst_TypeCurve_Starting.SetSelectedIndex(0);
        f.lst_TypeCurve_Starting_SelectedIndexChanged();
        f.rdb_Default_TypeCurve.SetChecked(true);
        f.btnOK_Click();
    });
    dialogs->SetScriptFor<CFrmTypeCurve11>("CFrmTypeCurve11", [](CFrmTypeCurve11& f) {
        forms::ComboBox* const skip[] = {&f.cmb_Skip1, &f.cmb_Skip2, &f.cmb_Skip3};
        for (int row = 0; row < f.iShownRows(); ++row) skip[row]->SetSelectedIndex(0);  // "show every curve"
        f.btn_Ok_Click();
    });
    dialogs->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK_Click(); });
    forms::SetDialogPresenter(dialogs);

    // 6. The move: start it (the family is loaded and its overlay drawn), drag the overlay to the
    //    match point in pixel steps, finish it (closest curve, nearest-curve dialog, results).
    //    The overlay bitmap holds the whole family at the window's scale, at most kMaxOverlayPixels:
    //    when it is not made (no TCBmp), the plot area shrinks until it fits and the overlay is
    //    built again at the new scale where the stage stands (CreateTypeCurves with bResizing).
    if (!engine.MatchTypeCurve(true, "match")) return Refused(*utils, "the match did not start");
    for (int pass = 0; pass < 4 && !engine.TCBmp; ++pass) {
        const TCRECT& want = engine.rcTCRect;  // where the overlay would stand, in window pixels
        const double pixels = static_cast<double>(want.right - want.left) * (want.bottom - want.top);
        if (!(pixels > static_cast<double>(kMaxOverlayPixels))) break;
        const double shrink = std::sqrt(0.95 * static_cast<double>(kMaxOverlayPixels) / pixels);
        resize(window->ClientWidth - static_cast<int>(std::ceil(view->GetPlotWidth() * (1.0 - shrink))),
               window->ClientHeight - static_cast<int>(std::ceil(view->GetPlotHeight() * (1.0 - shrink))));
        engine.CreateTypeCurves(graph, engine.lpTCFamilyTPR, true, 0);
    }
    if (!engine.TCBmp) return Refused(*utils, "no overlay");
    engine.ChangeTCFilter();
    const double targetX = -std::log10(timeMatch), targetY = std::log10(pressureMatch);  // y points down
    for (int pass = 0; pass < 4; ++pass) {
        engine.DoTCCalculations();
        const long dx = std::lround((targetX - (engine.fTotalX + engine.fOffsetX)) / engine.fxScale);
        const long dy = std::lround((targetY - (engine.fTotalY + engine.fOffsetY)) / engine.fyScale);
        if (dx == 0 && dy == 0) break;
        engine.xShiftOffset = static_cast<int>(dx);
        engine.yShiftOffset = static_cast<int>(dy);
        engine.RedrawTypeCurves(0, 1, true, engine.iClosestCurve);
    }
    if (!engine.MatchTypeCurve(true, "match")) return Refused(*utils, "the match did not finish");
    forms::SetDialogPresenter(nullptr);

    // 7. The curve the search found, and the results box of the type-curve plot: title IDs and
    //    internal values, shown as the units database names, formats and converts them.
    const RESULT_DATA& box = graph->Results;
    if (box.iNoOfResults == 0) return Refused(*utils, "no results");
    std::string curve;
    engine.ConvertColumnToText(engine.iClosestCurve + 1, curve, 40);
    std::printf("closest curve %s\n", curve.c_str());
    for (int i = 0; i < box.iNoOfResults; ++i) {
        const int id = box.iResultID[static_cast<std::size_t>(i)];
        sTitleData title;
        utils->bGetTitleData(id, title);
        forms::TextBox value("value");
        forms::Label unit("unit");
        utils->DisplayParameterValues(id, value, unit, box.fResult[static_cast<std::size_t>(i)]);
        std::string line = title.szTitleName + ": " + title.szTitleSymbol + " = " + value.GetText();
        if (!unit.GetText().empty()) line += " " + unit.GetText();
        std::puts(line.c_str());
    }
    engine.DeRegisterSomeEvents();
    return 0;
}
