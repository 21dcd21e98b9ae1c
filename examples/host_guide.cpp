// A host of libkorva: loads a measured well test from a CSV file, lists its test periods, builds
// the log-log plot of the last build-up with the pressure derivative, prints the derivative's
// late-time level, renders the plot to PNG and prints the engine's messages.
//
//   host_guide test.csv [plot.png]
//
// The CSV file: '#' comment lines, one header line, then rows "time_h,pressure_psi,rate_stbd"
// whose rate is the rate over the interval that ends at the row (the first interval starts at
// t = 0); an empty pressure is a row without a pressure.
// Exit codes: 0 done, 1 the engine refused (its messages are printed), 2 a bad file.
#include <korva/korva.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Rows {
    std::vector<double> t, p, q;  // h, psia, STB/d: the engine's internal (oilfield) units
};

bool Bad(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return false;
}

// Reads the rows; false with a message naming the line that cannot be read.
bool ReadCsv(const std::string& path, Rows& rows) {
    // Only a regular file: a FIFO or a device would block the read.
    if (std::error_code ec; std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return Bad(path + ": not a regular file");
    std::ifstream in(path);
    if (!in) return Bad(path + ": cannot be opened");
    std::string line;
    bool header = true;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {  // the line of column names
            header = false;
            continue;
        }
        std::istringstream fields(line);
        std::string f[3];
        for (auto& s : f) std::getline(fields, s, ',');
        try {
            rows.t.push_back(std::stod(f[0]));
            rows.p.push_back(f[1].find_first_not_of(" \t\r") == std::string::npos ? korva::kMissingValue : std::stod(f[1]));
            rows.q.push_back(std::stod(f[2]));
        } catch (const std::exception&) {
            return Bad(path + ":" + std::to_string(n) + ": not three numbers: " + line);
        }
    }
    return !rows.t.empty() || Bad(path + ": no rows");
}

// The engine takes a row's rate as the rate that flows from the row's time on. The file gives the
// rate over the interval ending at the row, so every rate moves up one row (the last row keeps
// its own), and a row at t = 0 without a pressure carries the rate of the first interval.
void RatesFromEachRowOn(Rows& r) {
    const double first = r.q.front();
    for (std::size_t i = 0; i + 1 < r.q.size(); ++i) r.q[i] = r.q[i + 1];
    if (r.t.front() > 0.0) {
        r.t.insert(r.t.begin(), 0.0);
        r.p.insert(r.p.begin(), korva::kMissingValue);
        r.q.insert(r.q.begin(), first);
    }
}

std::vector<double> Column(korva::CKorvaGlobalData& engine, korva::TPR_DATA& table, int column) {
    std::vector<double> v(static_cast<std::size_t>(table.lNoOfDataRows));
    if (!v.empty()) engine.bGetRowData(table, 0, table.lNoOfDataRows - 1, 1, column, v);
    return v;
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
    if (argc < 2) return std::fprintf(stderr, "usage: host_guide test.csv [plot.png]\n"), 2;
    const std::string png = argc > 2 ? argv[2] : "host_guide.png";
    std::signal(SIGXFSZ, SIG_IGN);  // a paging write past `ulimit -f` fails its command, not the process

    // 1. One utility object and one engine per open analysis. Without a presenter of the host's,
    //    messages are recorded (utils->RecordingPresenter()) and questions are answered No.
    auto utils = std::make_shared<CKorUtils>();
    CKorvaGlobalData engine(utils);
    if (!engine.bStartUpComplete()) return Refused(*utils, engine.szStartUpMessage.c_str());

    // 2. The test as a table in memory: column 0 time, then pressure and rate; into slot 0 of
    //    well 0 (the well and its 20 empty slots exist after start-up) as its analysis table.
    Rows rows;
    if (!ReadCsv(argv[1], rows)) return 2;
    RatesFromEachRowOn(rows);
    const auto n = static_cast<std::int64_t>(rows.t.size());
    TPRPtr table;
    if (!engine.bCreateTPR(table, n, 3, true)) return Refused(*utils, "no table");
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "Pressure";
    table->lpColData[2]->szDataName = "Oil rate";
    table->iPressureColumn = 1;
    table->iRateColumn = 2;  // 0 would mean: no rate column
    const std::vector<double>* values[] = {&rows.t, &rows.p, &rows.q};
    for (int c = 0; c < 3; ++c)
        if (!engine.bPutRowData(*table, 0, n - 1, 1, std::span<const int>(&c, 1), *values[c]))
            return Refused(*utils, "rows refused");
    WELL& well = engine.Reservoir.lpWells[0];
    well.lpTPR[0] = table;
    well.iNoOfTPR = 1;
    well.iAnalysisTPR = 0;
    engine.iCurrentWell = 0;

    // 3. The test periods exist once the table is validated: list them, choose the last build-up.
    engine.iNoAnalysisTP = 0;
    if (!engine.bValidateTPRforAnalysis(true)) return Refused(*utils, "test data refused");
    int chosen = table->iNoOfTestPeriods - 1;
    for (int k = 0; k < table->iNoOfTestPeriods; ++k) {
        const TEST_PERIOD& tp = table->tpTestPeriod[static_cast<std::size_t>(k)];
        const FLOW_PERIOD& first = table->lpFlowPeriods[static_cast<std::size_t>(tp.iStartFlowPeriod)];
        const char* kinds[] = {"drawdown", "build-up", "injection", "fall-off", "DST flow", "slug"};
        std::printf("test period %d (index %d): %s from %g h at %g STB/d\n", k + 1, k,
                    tp.iTestType >= 0 && tp.iTestType < 6 ? kinds[tp.iTestType] : "other", first.fTime, first.fRate);
        if (tp.iTestType == 1) chosen = k;
    }
    engine.iAnalysisTP.fill(0);
    engine.iAnalysisTP[0] = chosen;
    engine.iNoAnalysisTP = 1;

    // 4. The log-log plot on Agarwal equivalent time; derivative smoothing 0.1 in ln of that time.
    //    InitialiseAnalysisPlot returns nothing: a refusal leaves a message and no log-log table.
    engine.fSmoothingConsts[1] = 0.1;
    const int plot = engine.AddNewGraph(kPlotTypeLogLog, 0);
    engine.iCurrentPlot = plot;
    auto graph = engine.GraphAt(plot);
    graph->iTimeAxis = kTimeAgarwal;
    engine.InitialiseAnalysisPlot(kPlotTypeLogLog);
    if (graph->lpDataSets.empty() || engine.lpLogLogTPR.empty()) return Refused(*utils, "no log-log plot");

    // 5. Its table holds base-10 logarithms: time function, pressure change, derivative.
    TPR_DATA& loglog = *engine.lpLogLogTPR.back();
    const auto x = Column(engine, loglog, kLogLogTimeColumn);
    const auto dp = Column(engine, loglog, kLogLogPressureChangeColumn);
    const auto der = Column(engine, loglog, kLogLogDerivativeColumn);
    std::vector<double> late;  // the derivative over the last log cycle of the time function
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!IsMissing(x[i]) && !IsMissing(der[i]) && x[i] >= x.back() - 1.0) late.push_back(std::pow(10.0, der[i]));
    if (late.empty()) return Refused(*utils, "no derivative");
    std::nth_element(late.begin(), late.begin() + static_cast<std::ptrdiff_t>(late.size() / 2), late.end());
    //    The tables are in internal units (psi); the user reads pressures in the unit system
    //    chosen (psi or kPa), through the units database by title (25: pressure). A pressure
    //    change converts by the factor alone.
    sTitleData pressure;
    utils->bGetTitleData(25, pressure);
    const double toUser = utils->fConvertInternalToUserDelta(pressure, 1.0);
    std::printf("test period %d: %zu rows, late-time derivative %.1f %s\n", chosen + 1, x.size(),
                late[late.size() / 2] * toUser, pressure.szUnitName.c_str());

    // 6. The PNG. The plot component takes values as it shows them (10^v on its log axes, in the
    //    user's units) and scales nothing itself: ranges and titles come from the plot record's
    //    axes, whose ranges are in internal units.
    CHeadlessPlot view;
    view.AddXAxis("X1", true);
    view.AddYAxis("Y1", true);
    const AXIS& ax = graph->arrAXIS[0];
    const AXIS& ay = graph->arrAXIS[1];
    view.SetXAxisMin("X1", std::pow(10.0, ax.fMin));
    view.SetXAxisSpan("X1", std::pow(10.0, ax.fMax) - std::pow(10.0, ax.fMin));
    view.SetYAxisMin("Y1", std::pow(10.0, ay.fMin) * toUser);
    view.SetYAxisSpan("Y1", (std::pow(10.0, ay.fMax) - std::pow(10.0, ay.fMin)) * toUser);
    view.SetAxisTitle("X1", ax.szText + " (hr)");
    view.SetAxisTitle("Y1", ay.szText + " (" + pressure.szUnitName + ")");
    for (const auto* y : {&dp, &der}) {
        std::vector<double> px, py;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!IsMissing(x[i]) && !IsMissing((*y)[i]))
                px.push_back(std::pow(10.0, x[i])), py.push_back(std::pow(10.0, (*y)[i]) * toUser);
        view.AddChannel(y == &dp ? "Pressure change" : "Derivative", px, py);
    }
    if (!view.RenderToPng(png, 800, 600)) return Refused(*utils, view.RenderError().c_str());
    std::printf("plot written to %s\n", png.c_str());

    // 7. The messages the engine showed (the table's notices, if any).
    for (const ShownMessage& m : utils->RecordingPresenter()->Messages())
        std::printf("message (kind %d): %s\n", m.kind, m.text.c_str());
    engine.DeRegisterSomeEvents();
    return 0;
}
