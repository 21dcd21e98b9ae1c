// A host of libkorva that matches a drawdown in two stages, in metric units: loads a drawdown from
// rest from a CSV file in kPa and m3/d, matches wellbore storage and skin on the radial homogeneous
// family, then, after Next, the sealing fault on its own family, and prints the results of both
// stages with their names and metric units (k, kh, C, CD, S, then L1).
//
//   host_match_stages test.csv pi pressure-match time-match fault-time-match rw h phi B mu ct
//
// The CSV file: '#' comment lines, one header line, then rows "time_h,pressure_kpa,rate_m3d" whose
// rate is the rate over the interval that ends at the row. The test has no row at t = 0: pi (kPa)
// is the pressure at rest before it. The match point: Pd/dp (1/kPa) and (tD/CD)/dt (1/hr) of the
// storage-and-skin stage, (tD/LD^2)/dt (1/hr) of the fault. The well, layer and fluid in metric
// units: rw (m), h (m), phi (fraction), B (m3/m3), mu (mPa.s), ct (1/kPa).
// Exit codes: 0 done, 1 the engine refused (its messages are printed), 2 a bad command line or file.
#include <korva/korva.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Title IDs of the units database for the inputs a host converts (mu and B have none: mPa.s is
// cp and m3/m3 is RB/STB).
constexpr int kTitleThickness = 1, kTitleCompressibility = 6, kTitleWellRadius = 7;
constexpr int kTitlePressure = 25, kTitleOilRate = 26;

struct Rows {
    std::vector<double> t, p, q;  // h, then as the file gives them (kPa, m3/d) until converted
};

// The rows of the file; false when a row is not three numbers (an empty pressure is a row
// without one).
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
    return !r.t.empty();
}

int Refused(korva::CKorUtils& utils, const char* what) {
    std::fprintf(stderr, "%s\n", what);
    for (const korva::ShownMessage& m : utils.RecordingPresenter()->Messages())
        std::fprintf(stderr, "  message (kind %d): %s\n", m.kind, m.text.c_str());
    return 1;
}

// A configuration folder of the run's own, removed at the end: the unit system chosen below is
// stored in its Korva2011.ini, not in the user's.
struct ScratchConfig {
    std::filesystem::path path;
    ScratchConfig() {
        std::string name = (std::filesystem::temp_directory_path() / "host_match_stages-XXXXXX").string();
        if (mkdtemp(name.data())) path = name;
    }
    ~ScratchConfig() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace korva;
    if (argc != 12)
        return std::fprintf(stderr, "usage: host_match_stages test.csv pi pressure-match time-match fault-time-match "
                                    "rw h phi B mu ct\n"), 2;
    double v[10];
    for (int i = 0; i < 10; ++i)
        if (!(v[i] = std::atof(argv[i + 2])) || !std::isfinite(v[i])) return std::fprintf(stderr, "bad number: %s\n", argv[i + 2]), 2;
    const double pi = v[0], pressureMatch = v[1], timeMatch = v[2], faultTimeMatch = v[3];
    std::signal(SIGXFSZ, SIG_IGN);

    // 1. The engine in metric units. The unit system is the utility object's and is stored in
    //    the configuration folder's Korva2011.ini (UnitSystem=Metric).
    const ScratchConfig config;
    if (config.path.empty()) return std::fprintf(stderr, "no configuration folder\n"), 2;
    CKorUtilsOptions options;
    options.szConfigFolder = config.path.string();
    auto utils = std::make_shared<CKorUtils>(options);
    utils->bSetUnitSystem(1);
    CKorvaGlobalData engine(utils);
    if (!engine.bStartUpComplete()) return Refused(*utils, engine.szStartUpMessage.c_str());
    // User (metric) to internal (oilfield) units by title.
    auto internal = [&](int id, double value) {
        sTitleData title;
        utils->bGetTitleData(id, title);
        return utils->fConvertUserToInternalUnit(title, value);
    };

    // 2. The test as the analysis table, in internal units. Each rate moves to the row it flows
    //    from; a row at t = 0 holds the pressure at rest and the first rate: the drawdown's
    //    reference pressure, which its first row, later than t = 0, cannot be.
    Rows rows;
    if (!ReadCsv(argv[1], rows)) return std::fprintf(stderr, "%s: not a CSV test\n", argv[1]), 2;
    if (rows.t.front() <= 0.0) return std::fprintf(stderr, "%s: a row at t = 0 already; pi is given apart\n", argv[1]), 2;
    for (std::size_t i = 0; i < rows.t.size(); ++i) {
        if (!IsMissing(rows.p[i])) rows.p[i] = internal(kTitlePressure, rows.p[i]);
        rows.q[i] = internal(kTitleOilRate, rows.q[i]);
    }
    for (std::size_t i = 0; i + 1 < rows.q.size(); ++i) rows.q[i] = rows.q[i + 1];
    rows.t.insert(rows.t.begin(), 0.0);
    rows.p.insert(rows.p.begin(), internal(kTitlePressure, pi));
    rows.q.insert(rows.q.begin(), rows.q.front());
    const auto n = static_cast<std::int64_t>(rows.t.size());
    TPRPtr table;
    if (!engine.bCreateTPR(table, n, 3, true)) return Refused(*utils, "no table");
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "Pressure";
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

    //    The first drawdown is the analysed period.
    engine.iNoAnalysisTP = 0;
    if (!engine.bValidateTPRforAnalysis(true)) return Refused(*utils, "test data refused");
    int drawdown = -1;
    for (int k = table->iNoOfTestPeriods - 1; k >= 0; --k)
        if (table->tpTestPeriod[static_cast<std::size_t>(k)].iTestType == 0) drawdown = k;
    if (drawdown < 0) return Refused(*utils, "the test has no drawdown");
    engine.iAnalysisTP.fill(0);
    engine.iAnalysisTP[0] = drawdown;
    engine.iNoAnalysisTP = 1;

    //    The well, layer and fluid in internal units; model 1, radial homogeneous, whose method
    //    is the plan "storage and skin, then a sealing fault".
    engine.Reservoir.iFluidType = 0;  // oil
    well.fWellboreRadius = internal(kTitleWellRadius, v[4]);
    LAYER& layer = engine.Reservoir.lpLayers[0];
    layer.RockProp.fLayerThickness = internal(kTitleThickness, v[5]);
    layer.RockProp.fAvPorosity = v[6];
    layer.OilPVT.fOilFVF = v[7];
    layer.OilPVT.fOilViscosity = v[8];
    layer.OilPVT.fSystemCompress = internal(kTitleCompressibility, v[9]);
    layer.ResModel.iModelType = 1;
    engine.iCurrentLayer = 0;

    // 3. The type-curve plot on elapsed time, the time function of a drawdown (y is the pressure
    //    change itself: Pd/dp is used as it stands), in a large window with log axes.
    engine.fSmoothingConsts[1] = 0.1;
    const int plot = engine.AddNewGraph(kPlotTypeTypeCurve, 0);
    engine.iCurrentPlot = plot;
    auto graph = engine.GraphAt(plot);
    graph->arriTestPeriod = engine.iAnalysisTP;
    graph->iNoofTestPeriod = engine.iNoAnalysisTP;
    graph->iTimeAxis = kTimeDelta;
    engine.bgDeltaTimeDerivative = false;
    engine.bResetScales = true;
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

    // 4. The dialogs: the first method from its first stage with the default family, every curve
    //    shown to the search, the closest curve taken.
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

    // 5. One move of the current stage: start it, fit its overlay into the bitmap limit, show
    //    every curve to the search (bFilter, for a family of several curves: each family is read
    //    with its file's filter, at the first start and again after Next), drag it to the target
    //    (internal decades; a direction the stage does not move is left out) and finish it. The
    //    first start shows the family selection; a start after Next shows none.
    auto move = [&](std::optional<double> targetX, std::optional<double> targetY, bool bFilter) {
        if (!engine.MatchTypeCurve(true, "match")) return false;
        for (int pass = 0; pass < 4 && !engine.TCBmp; ++pass) {
            const TCRECT& want = engine.rcTCRect;
            const double pixels = static_cast<double>(want.right - want.left) * (want.bottom - want.top);
            if (!(pixels > static_cast<double>(kMaxOverlayPixels))) break;
            const double shrink = std::sqrt(0.95 * static_cast<double>(kMaxOverlayPixels) / pixels);
            resize(window->ClientWidth - static_cast<int>(std::ceil(view->GetPlotWidth() * (1.0 - shrink))),
                   window->ClientHeight - static_cast<int>(std::ceil(view->GetPlotHeight() * (1.0 - shrink))));
            engine.CreateTypeCurves(graph, engine.lpTCFamilyTPR, true, 0);
        }
        if (!engine.TCBmp) return false;
        if (bFilter) engine.ChangeTCFilter();
        for (int pass = 0; pass < 4; ++pass) {
            engine.DoTCCalculations();
            const long dx = targetX ? std::lround((*targetX - (engine.fTotalX + engine.fOffsetX)) / engine.fxScale) : 0;
            const long dy = targetY ? std::lround((*targetY - (engine.fTotalY + engine.fOffsetY)) / engine.fyScale) : 0;
            if (dx == 0 && dy == 0) break;
            engine.xShiftOffset = static_cast<int>(dx);
            engine.yShiftOffset = static_cast<int>(dy);
            engine.RedrawTypeCurves(0, 1, true, engine.iClosestCurve);
        }
        if (!engine.MatchTypeCurve(true, "match")) return false;
        std::string curve;
        engine.ConvertColumnToText(engine.iClosestCurve + 1, curve, 40);
        std::printf("stage %d: closest curve %s\n", engine.iStage, curve.c_str());
        return true;
    };

    //    Stage 0, storage and skin: x = tD/CD, y = pD. The pressure match in 1/kPa becomes the
    //    engine's 1/psi by the size of a kPa in psi (the plot's y is in internal units).
    sTitleData pressure;
    utils->bGetTitleData(kTitlePressure, pressure);
    const double perPsi = pressureMatch * utils->fConvertInternalToUserDelta(pressure, 1.0);
    if (!move(-std::log10(timeMatch), std::log10(perPsi), true)) return Refused(*utils, "the storage-and-skin stage was not matched");

    //    Stage 1, the sealing fault: Next fixes stage 0 and loads the fault's family (one curve:
    //    no filter) at stage 0's pressure match. It moves along time only, x = tD/LD^2.
    if (!engine.NextTypeCurve()) return Refused(*utils, "Next was refused");
    if (engine.iStageStatus[static_cast<std::size_t>(engine.iStage)] != 2) return Refused(*utils, "the fault stage moves along pressure");
    if (!move(-std::log10(faultTimeMatch), std::nullopt, false)) return Refused(*utils, "the fault stage was not matched");
    forms::SetDialogPresenter(nullptr);

    // 6. The results of both stages as the units database shows them in metric units.
    const RESULT_DATA& box = graph->Results;
    if (box.iNoOfResults == 0) return Refused(*utils, "no results");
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
