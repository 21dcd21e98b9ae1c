#include "korva_match/analysis.h"
#include "core/host_constants.h"
#include "korva_match/output.h"
#include "korva_match/printable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "data/paging_file.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/regular_file.h"
#include "typecurves/display_dialogs.h"

namespace korva::match {

namespace {

constexpr int kTestTypeBuildUp = 1;

}  // namespace

std::vector<double> TableColumn(CKorvaGlobalData& e, TPR_DATA& t, int col) {
    std::vector<double> v(static_cast<std::size_t>(std::max<std::int64_t>(0, t.lNoOfDataRows)));
    if (!v.empty() && col >= 0 && col < t.iNoOfDataColumns) e.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v);
    return v;
}

int WidenToProductionHistory(TPR_DATA& table, int k) {
    const int n = std::min<int>(table.iNoOfTestPeriods, static_cast<int>(table.lpFlowPeriods.size()));
    if (k < 0 || k >= n || !(table.lpFlowPeriods[static_cast<std::size_t>(k)].fRate > 0.0)) return k;
    int first = k, last = k;
    while (first > 0 && table.lpFlowPeriods[static_cast<std::size_t>(first) - 1].fRate > 0.0) --first;
    while (last + 1 < n && table.lpFlowPeriods[static_cast<std::size_t>(last) + 1].fRate > 0.0) ++last;
    TEST_PERIOD& tp = table.tpTestPeriod[static_cast<std::size_t>(first)];
    tp.iStartFlowPeriod = first;
    tp.iEndFlowPeriod = last;
    return first;
}

int ChooseTestPeriod(const TPR_DATA& table, int iNumber) {
    const int n = table.iNoOfTestPeriods;
    if (n <= 0) return -1;
    if (iNumber > 0) return iNumber <= n ? iNumber - 1 : -1;
    for (int k = n - 1; k >= 0; --k)
        if (table.tpTestPeriod[static_cast<std::size_t>(k)].iTestType == kTestTypeBuildUp) return k;
    return n - 1;
}

PresenterScope::PresenterScope(std::shared_ptr<forms::IDialogPresenter> p) { forms::SetDialogPresenter(std::move(p)); }
PresenterScope::~PresenterScope() { forms::SetDialogPresenter(nullptr); }

Analysis::Analysis(std::shared_ptr<CKorUtils> utils)
    : utils_(std::move(utils)), messages_(std::make_shared<CRecordingMessagePresenter>()) {
    utils_->SetMessagePresenter(messages_);
    engine_ = std::make_unique<CKorvaGlobalData>(utils_);
    if (!engine_->bStartUpComplete() || !engine_->lpAnalysisPlots || engine_->Reservoir.lpWells.empty() ||
        engine_->Reservoir.lpLayers.empty()) {
        TakeMessages();  // the start-up message is the engine's account below
        const std::string what = "the engine did not start (resources in " + PrintableName(utils_->szGetResourceFolder()) + ")";
        // Data files that are missing or empty are the installation's fault, not the engine's.
        if (!utils_->szDataFilesProblem().empty()) throw InputError(what, 0, 0, engine_->szStartUpMessage);
        Refuse(what + (engine_->szStartUpMessage.empty() ? "" : ": " + engine_->szStartUpMessage));
    }
}

Analysis::~Analysis() {
    if (engine_) engine_->DeRegisterSomeEvents();
}

std::vector<std::string> Analysis::TakeMessages() {
    std::vector<std::string> out;
    const auto all = messages_->Messages();
    for (std::size_t i = seen_; i < all.size(); ++i) out.push_back(all[i].text);
    seen_ = all.size();
    return out;
}

void Analysis::Refuse(const std::string& what, const std::string& hint) {
    // The engine names no file it could not open: a process out of descriptors (now, or at the
    // open that failed last) is said here, as the fault of the environment it is.
    const bool bNoDescriptors = errno == EMFILE || OutOfFileDescriptors();
    std::string text = bNoDescriptors ? FileErrorText(EMFILE) : what;
    for (const std::string& m : TakeMessages()) text += "\n  " + m;
    if (!hint.empty()) text += "\n  " + hint;
    if (bNoDescriptors) throw InputError(what, 0, 0, text);
    throw EngineRefusal(text);
}

MeasuredTest WithInitialPressure(const MeasuredTest& test, double pi) {
    MeasuredTest out = test;
    if (!out.t.empty() && out.t[0] <= kSameTime) {
        for (std::size_t r = 0; r < out.t.size() && out.t[r] <= kSameTime; ++r)
            if (!IsMissing(out.p[r]))
                throw InputError(test.file, 0, 0,
                                 "--initial-pressure: the data have a pressure at t = 0 already; give one or the other");
        // A row at t = 0 without a pressure takes the initial pressure.
        out.p[0] = pi;
        return out;
    }
    out.t.insert(out.t.begin(), 0.0);
    out.p.insert(out.p.begin(), pi);
    // The row at t = 0 ends an interval of no length: it carries the first interval's rate, so
    // the rate history is unchanged.
    if (out.bHasRate && !out.q.empty()) out.q.insert(out.q.begin(), out.q.front());
    return out;
}

namespace {

// A rate history without its repeated steps: a step at the rate of the one before changes
// nothing, and as a flow period of its own it would be one without a rate change (a "build-up"
// after a shut-in), as the rows' history never has.
std::vector<RateStep> WithoutRepeats(const std::vector<RateStep>& steps) {
    std::vector<RateStep> out;
    for (const RateStep& st : steps)
        if (out.empty() || st.q != out.back().q) out.push_back(st);
    return out;
}

// A rate history without its repeated steps, from the first measured row on: rows before its
// first step lie in a rest (no rate flowed before it), which becomes a step of rate 0 at the
// first row. Without it the engine finds rows before every flow period and makes the periods
// again from the rows' rates, at row times.
std::vector<RateStep> WithRestBefore(const std::vector<RateStep>& steps, const std::vector<double>& t) {
    std::vector<RateStep> all;
    if (!steps.empty() && !t.empty() && steps.front().t > t.front()) all.push_back({t.front(), 0.0});
    all.insert(all.end(), steps.begin(), steps.end());
    return WithoutRepeats(all);
}

}  // namespace

void Analysis::Build(AnalysisSetup& s) {
    CKorvaGlobalData& e = *engine_;
    MeasuredTest& m = s.test;
    const std::vector<RateStep> steps = s.rates.empty() ? RateHistoryFromRows(m) : WithRestBefore(s.rates, m.t);

    // The well, its layer and the fluid: the first well and layer of the reservoir tree.
    e.Reservoir.iFluidType = 0;
    WELL& well = e.Reservoir.lpWells[0];
    well.szWellName = s.well.szWellName;
    well.fWellboreRadius = s.well.rw;
    LAYER& layer = e.Reservoir.lpLayers[0];
    layer.RockProp.fLayerThickness = s.well.h;
    layer.RockProp.fAvPorosity = s.well.phi;
    layer.OilPVT.fOilFVF = s.well.B;
    layer.OilPVT.fOilViscosity = s.well.mu;
    layer.OilPVT.fSystemCompress = s.well.ct;
    e.iCurrentWell = 0;
    e.iCurrentLayer = 0;

    // Flow periods from the rate history: each step flows from its time to the next step; its
    // pressure is that of the last measured row at or before its start. The rows' times rise,
    // so each step finds its rows by a binary search.
    std::vector<FLOW_PERIOD> periods;
    std::optional<double> unmeasuredChange;  // a rate change after the first without a pressure before it
    auto after = [&](double t) {  // the first row later than t
        return static_cast<std::size_t>(std::upper_bound(m.t.begin(), m.t.end(), t) - m.t.begin());
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const RateStep& st = steps[k];
        const double end = k + 1 < steps.size() ? steps[k + 1].t : std::numeric_limits<double>::infinity();
        FLOW_PERIOD fp;
        fp.fTime = st.t;
        fp.fRate = st.q;
        fp.bBuildUp = st.q == 0.0;
        fp.fPressure = kMissingValue;
        const std::size_t first = after(st.t);
        for (std::size_t r = first; r-- > 0;)
            if (!IsMissing(m.p[r])) {
                fp.fPressure = m.p[r];
                break;
            }
        fp.iNoOfSteps = static_cast<int>(after(end) - first);
        if (k > 0 && IsMissing(fp.fPressure) && !unmeasuredChange) unmeasuredChange = st.t;
        periods.push_back(fp);
    }
    // Data that start after the first rate period has begun have no reference pressure for it.
    const bool bNoStartPressure = !m.t.empty() && !steps.empty() && m.t[0] > steps[0].t;
    // A rate change after the last measured row starts a flow period outside the data.
    std::optional<std::pair<double, double>> changeAfterData;  // its time, and the last row's
    for (const RateStep& st : steps)
        if (!m.t.empty() && st.t > m.t.back()) {
            changeAfterData = std::pair{st.t, m.t.back()};
            break;
        }

    // The measured table: time, pressure, rate, named and typed as an import leaves it. It takes
    // the measured rows themselves (a long record is held once); a table too long for memory
    // gets them written into its paging files.
    std::vector<double> rates = s.rates.empty() ? std::move(m.q) : RowRatesFromHistory(steps, m.t);
    const auto rows = static_cast<std::int64_t>(m.t.size());
    const bool bInMemory = rows <= e.lMaxInMemoryRows;
    TPRPtr table;
    if (!e.bCreateTPR(table, bInMemory ? 0 : rows, 3, true) || !table) Refuse("the engine could not create the test data table");
    table->szTPRDescription = m.file;
    table->lpColData[0]->szDataName = "Time";
    table->lpColData[1]->szDataName = "Pressure";
    table->lpColData[2]->szDataName = "Oil rate";
    table->iPressureColumn = 1;
    table->iRateColumn = 2;
    if (m.startDate) table->dStartDate = *m.startDate;
    std::vector<double>* columns[] = {&m.t, &m.p, &rates};
    if (bInMemory) {
        for (int c = 0; c < 3; ++c) table->lpColData[static_cast<std::size_t>(c)]->lpDataBuffer = std::move(*columns[c]);
        table->lpFlagBuffer.assign(static_cast<std::size_t>(rows), 0);
        table->lNoOfDataRows = static_cast<std::int32_t>(rows);
    } else {
        for (int c = 0; c < 3; ++c) {
            if (!e.bPutRowData(*table, 0, rows - 1, 1, std::span<const int>(&c, 1), *columns[c]))
                Refuse("the engine refused the measured rows");
            std::vector<double>().swap(*columns[c]);
        }
    }
    m.t.clear();
    m.p.clear();
    m.q.clear();
    table->lpFlowPeriods = std::move(periods);
    table->iNoOfFlowPeriods = static_cast<int>(table->lpFlowPeriods.size());
    well.lpTPR.assign(1, table);
    well.iNoOfTPR = 1;
    well.iAnalysisTPR = 0;

    // The analysed test period: validated with the engine's own rules, then chosen by number.
    e.iAnalysisTP.fill(0);
    e.iNoAnalysisTP = 0;
    // The hint follows the cause: a table beyond what the engine analyses, else a rate change
    // without a measured pressure before it, else a drawdown from rest without its start pressure.
    const std::string startHint =
        !bInMemory ? PrintableName(m.file) + " has " + std::to_string(rows) + " rows; the engine analyses at most " +
                         std::to_string(e.lMaxInMemoryRows) +
                         ". korva-match does not reduce data: give it a CSV of fewer rows (one row in every " +
                         std::to_string((rows + e.lMaxInMemoryRows - 1) / e.lMaxInMemoryRows) +
                         ", or only the rows of the test period to analyse)."
        : changeAfterData ? "The rate change at " + FormatG(changeAfterData->first, 7) + " h lies after the last measured "
                            "row, at " + FormatG(changeAfterData->second, 7) + " h: end the rate history within the data."
        : unmeasuredChange ? "The rate change at " + FormatG(*unmeasuredChange, 7) + " h has no measured pressure at "
                             "or before it (an empty pressure cell on the row of that time?): give the pressure of "
                             "that row."
        : bNoStartPressure ? "A drawdown from rest needs the pressure at its start (t = 0): give it with "
                             "--initial-pressure or pi in [layer] of the INI file."
                           : "";
    if (!e.bValidateTPRforAnalysis(true)) Refuse("the engine refused the test data", startHint);
    const int k = ChooseTestPeriod(*table, s.iTestPeriod);
    if (k < 0)
        throw InputError(m.file, 0, 0,
                         "test period " + std::to_string(s.iTestPeriod) + " is not in the data (it has " +
                             std::to_string(table->iNoOfTestPeriods) + ")");
    const int first = s.bProductionHistory ? WidenToProductionHistory(*table, k) : k;
    e.iAnalysisTP.fill(0);
    e.iAnalysisTP[0] = first;
    e.iNoAnalysisTP = 1;
    if (!e.bValidateTPRforAnalysis(false)) Refuse("the engine refused the test period", startHint);
    iTestPeriod_ = first + 1;
    const TEST_PERIOD& period = table->tpTestPeriod[static_cast<std::size_t>(first)];
    iTestType_ = period.iTestType;
    // The rate change that starts the period, from its flow periods.
    const int s0 = period.iStartFlowPeriod;
    if (s0 >= 0 && s0 < table->iNoOfFlowPeriods) {
        const double q = table->lpFlowPeriods[static_cast<std::size_t>(s0)].fRate;
        const double before = s0 > 0 ? table->lpFlowPeriods[static_cast<std::size_t>(s0) - 1].fRate : 0.0;
        dRateChange_ = std::fabs(q - before);
        bFromRest_ = q != 0.0;
        bRateStep_ = q != 0.0 && before != 0.0;
        for (int f = 0; f < s0; ++f) bFromRest_ = bFromRest_ && table->lpFlowPeriods[static_cast<std::size_t>(f)].fRate == 0.0;
    }

    // The log-log plot of the period with its derivative.
    ChangeSmoothing(s.fSmoothing);
    const int g = e.AddNewGraph(kPlotTypeLogLog, 0);
    if (g < 0) Refuse("the engine could not add the log-log plot");
    e.iCurrentPlot = g;
    e.GraphAt(g)->iTimeAxis = static_cast<int>(s.time);
    e.InitialiseAnalysisPlot(kPlotTypeLogLog);
    auto graph = e.GraphAt(g);
    if (!graph || graph->iNoOfDataSets < 1 || e.lpLogLogTPR.empty()) Refuse("the engine did not build the log-log plot");
    iLogLog_ = g;
    // A time function the period cannot have gives way to its test type's (Agarwal time on a
    // drawdown: elapsed time): what is named and matched is the plot's own.
    switch (graph->iTimeAxis) {
        case kTimeDelta: s.time = TimeFunction::kElapsed; break;
        case kTimeAgarwal1:
        case kTimeAgarwal: s.time = TimeFunction::kAgarwal; break;
        case kTimeSuperposition: s.time = TimeFunction::kSuperposition; break;
        default: break;
    }
}

void Analysis::ChangeSmoothing(double fSmoothing) {
    auto presenter = std::make_shared<forms::CScriptedDialogPresenter>();
    bool bTaken = false;
    presenter->SetScriptFor<CFrmTypeCurve8>("CFrmTypeCurve8", [&](CFrmTypeCurve8& f) {
        f.txt_SmoothingConstant_Value.SetText(FormatG(fSmoothing, 17));
        f.btn_OK_Click();
        bTaken = f.GetDialogResult() == forms::DialogResult::OK;
    });
    PresenterScope scope(presenter);
    if (!engine_->ChangeSmoothConstant() || !bTaken) Refuse("the engine refused the derivative smoothing");
}

void Analysis::BuildTypeCurvePlot(TimeFunction time, int width, int height, int iProductionDataKind) {
    CKorvaGlobalData& e = *engine_;
    e.bgDoingPDATypecurves = iProductionDataKind != 0;
    e.igPDATC = iProductionDataKind;
    const int g = e.AddNewGraph(kPlotTypeTypeCurve, 0);
    auto graph = e.GraphAt(g);
    if (g < 0 || !graph) Refuse("the engine could not add the type-curve plot");
    e.iCurrentPlot = g;
    graph->arriTestPeriod = e.iAnalysisTP;
    graph->iNoofTestPeriod = e.iNoAnalysisTP;
    graph->iTimeAxis = static_cast<int>(time);
    // The window and its plot component: log axes named as the plot record names them.
    view_ = std::make_shared<CHeadlessPlot>();
    view_->AddXAxis("X1", true);
    view_->AddYAxis("Y1", true);
    view_->SetClientSize(width, height);
    window_ = std::make_shared<CFrmMDIChildTemplate>(view_);
    window_->ClientWidth = width;
    window_->ClientHeight = height;
    graph->CobjFrmChildTemplate = window_;
    graph->arrAXIS[0].axisNameID = "X1";
    graph->arrAXIS[1].axisNameID = "Y1";
    // The plot's x is the chosen time function itself (not the elapsed time with the derivative
    // taken on it): a build-up on equivalent time follows the drawdown curves of the family.
    e.bgDeltaTimeDerivative = false;
    e.bResetScales = true;
    e.DrawMainTypeCurvePlot(false);
    if (e.lpTypeCurveTPR.empty() || graph->iNoOfDataSets < 1) Refuse("the engine did not build the type-curve plot");
    iTypeCurve_ = g;
}

void Analysis::ResizeTypeCurveWindow(int width, int height) {
    if (!view_) return;
    view_->SetClientSize(width, height);
    window_->ClientWidth = width;
    window_->ClientHeight = height;
}

std::string Analysis::TestPeriodKind() const {
    switch (iTestType_) {
        case 0: return "drawdown";
        case 1: return "build-up";
        case 2: return "injection";
        case 3: return "fall-off";
        case 4: return "DST flow";
        case 5: return "slug";
        default: return "test period";
    }
}

std::vector<LogLogRow> Analysis::LogLogRows(bool bLogarithms) {
    std::vector<LogLogRow> out;
    if (engine_->lpLogLogTPR.empty()) return out;
    TPR_DATA& t = *engine_->lpLogLogTPR.back();
    // Filled with the table's logarithms a column at a time (one column in hand beside the
    // rows), the rows without time or pressure change left out, then the values of those kept.
    out.resize(static_cast<std::size_t>(std::max<std::int32_t>(t.lNoOfDataRows, 0)));
    for (int c : {0, 1, kLogLogDerivativeColumn}) {
        const std::vector<double> v = TableColumn(*engine_, t, c);
        for (std::size_t i = 0; i < out.size() && i < v.size(); ++i) {
            double& to = c == 0 ? out[i].te : c == 1 ? out[i].dp : out[i].derivative;
            to = IsMissing(v[i]) ? std::numeric_limits<double>::quiet_NaN() : v[i];
        }
    }
    std::erase_if(out, [](const LogLogRow& r) { return std::isnan(r.te) || std::isnan(r.dp); });
    if (!bLogarithms)
        for (LogLogRow& r : out) {
            r.te = std::pow(10.0, r.te);
            r.dp = std::pow(10.0, r.dp);
            if (!std::isnan(r.derivative)) r.derivative = std::pow(10.0, r.derivative);
        }
    return out;
}

int Analysis::LogLogPointCount() { return Summary().points; }

const Analysis::LogLogSummary& Analysis::Summary() {
    TPR_DATA* t = engine_->lpLogLogTPR.empty() ? nullptr : engine_->lpLogLogTPR.back().get();
    if (t == summaryTable_ && (!t || t->lGeneration == summaryGeneration_)) return summary_;
    summary_ = LogLogSummary{};
    summaryTable_ = t;
    if (!t) return summary_;
    summaryGeneration_ = t->lGeneration;
    // A block of rows at a time, the columns as LogLogRows reads them.
    const std::int64_t rows = std::max<std::int64_t>(t->lNoOfDataRows, 0);
    const bool bDerivativeColumn = kLogLogDerivativeColumn < t->iNoOfDataColumns;
    std::vector<double> lt, ldp, ld;
    for (std::int64_t first = 0; first < rows; first += kPagingBlockRows) {
        const std::int64_t last = std::min(rows, first + kPagingBlockRows) - 1;
        const auto n = static_cast<std::size_t>(last - first + 1);
        lt.resize(n);
        ldp.resize(n);
        ld.assign(n, kMissingValue);
        if (!engine_->bGetRowData(*t, first, last, 1, 0, lt) || !engine_->bGetRowData(*t, first, last, 1, 1, ldp) ||
            (bDerivativeColumn && !engine_->bGetRowData(*t, first, last, 1, kLogLogDerivativeColumn, ld)))
            lt.assign(n, kMissingValue);  // a block that cannot be read gives no rows
        for (std::size_t i = 0; i < n; ++i) {
            if (IsMissing(lt[i]) || IsMissing(ldp[i])) continue;
            ++summary_.points;
            summary_.bDerivative = summary_.bDerivative || !IsMissing(ld[i]);
            summary_.logTimeLo = std::min(summary_.logTimeLo, lt[i]);
            summary_.logTimeHi = std::max(summary_.logTimeHi, lt[i]);
        }
    }
    return summary_;
}

}  // namespace korva::match
