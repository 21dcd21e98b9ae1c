/*
 * Turns conditions that would spoil a match into messages for the user. The request checks throw
 * InputError; the others return the message as an optional string, with nullopt meaning that
 * nothing was found. The checks on the analysed period read the engine's state through Analysis:
 * the first well's table of measured rows, its test periods and its flow periods, whose rates and
 * start times give the rate change that starts the period. They split the causes between them, so
 * one check often stays silent about a case that another one reports. Pressures and rates are
 * converted to the user's units only for the message text.
 */
#include "korva_match/checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>

#include "korva_match/output.h"
#include "korva_match/printable.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/regular_file.h"

namespace korva::match {

namespace {

// A match needs a curve of data, not a point: the fewest rows a derivative is taken from.
constexpr std::size_t kFewestMatchPoints = 3;

std::string Number(double v) { return FormatG(v, 6); }

}  // namespace

int CheckedModel(CKorvaGlobalData& e, const MatchRequest& r) {
    // The result is empty when the request names no known model. The search below then matches no
    // plan, so an unknown name and a model without a plan end in the same error.
    const auto model = ResolveModel(e, r.model);
    const auto plans = ModelPlans(e);
    const auto plan = std::find_if(plans.begin(), plans.end(), [&](const ModelPlan& p) { return model && p.code == *model; });
    if (plan == plans.end())
        throw InputError("--model", 0, 0, "no model " + (model ? std::to_string(*model) : "named '" + r.model + "'") +
                                              " can be matched (see --list-models)");
    const auto method = std::find_if(plan->methods.begin(), plan->methods.end(),
                                     [&](const ModelPlan::Method& m) { return m.code == r.method; });
    if (method == plan->methods.end())
        throw InputError("--method", 0, 0, "model " + std::to_string(plan->code) + " (" + plan->name + ") has no method " +
                                               std::to_string(r.method) + " (see --list-models)");
    // Compared as signed numbers: with three stages, 2 passes and 3 is refused. In an unsigned
    // comparison a negative stage would count as a huge one and be refused here too.
    if (r.stage >= static_cast<int>(method->stages.size()))
        throw InputError("--stage", 0, 0, "method " + std::to_string(r.method) + " of model " + std::to_string(plan->code) +
                                              " has stages 0 to " + std::to_string(method->stages.size() - 1) +
                                              ", not " + std::to_string(r.stage) + " (see --list-models)");
    return plan->code;
}

void CheckInputFile(const std::string& path) {
    // The open itself is the test. Nothing is read, and the object goes out of scope on return, so
    // whoever needs the data opens the path again.
    CRegularFile in;
    if (in.Open(path) != FileRead::Read) throw InputError(path, 0, 0, in.Problem());
}

std::optional<std::string> OutputProblem(const NamedPath& output, const std::vector<NamedPath>& others) {
    const std::string shown = output.option + " " + PrintableName(output.path);
    // The path's own problem comes first, so the comparison with the other files is made only for
    // a path that could otherwise take the output.
    if (auto problem = OutputPathProblem(output.path)) return shown + ": " + *problem;
    // Entries with an empty path are passed over, so the list may hold options that were not
    // given. Files are compared by SameFile rather than by the text of their paths.
    for (const NamedPath& o : others)
        if (!o.path.empty() && SameFile(output.path, o.path))
            return shown + ": the same file as " + o.option +
                   (o.option == "DATA" ? " (the measured test)" : "") + "; an output must not replace an input or another output";
    return std::nullopt;
}

// NaN marks a value that was not given. The loop goes through the whole table before returning, so
// one run names each gap, separated by "; ". A value that is present but zero or negative is not
// reported here.
std::optional<std::string> MissingMatchValues(const WellData& w) {
    struct Need {
        double value;
        const char* what;
        const char* section;
        const char* name;
    };
    const Need needs[] = {
        {w.rw, "the wellbore radius", "well", "rw"},   {w.h, "the net thickness", "layer", "h"},
        {w.phi, "the porosity", "layer", "phi"},       {w.B, "the formation volume factor", "fluid", "B"},
        {w.mu, "the viscosity", "fluid", "mu"},        {w.ct, "the total compressibility", "fluid", "ct"},
    };
    std::string missing;
    for (const Need& n : needs)
        if (std::isnan(n.value))
            missing += std::string(missing.empty() ? "" : "; ") + n.what + " " + n.name + " (" + n.name + " in [" +
                       n.section + "] of the INI file, or --" + n.name + ")";
    if (missing.empty()) return std::nullopt;
    return "the match needs " + missing;
}

// Answers at once when the plot has points enough. Otherwise it goes through the period's measured
// rows to find out why there is no point, testing the causes from the most basic to the least,
// because each later message takes the earlier causes as excluded.
std::optional<std::string> LogLogPlotProblem(Analysis& analysis, const UserUnits& units, bool bMatch) {
    const auto points = static_cast<std::size_t>(analysis.LogLogPointCount());
    const std::string period =
        "test period " + std::to_string(analysis.TestPeriod()) + " (" + analysis.TestPeriodKind() + ")";
    if (points > 0) {
        // Without a match one point is enough. With a match, 2 points give the message below and 3
        // pass.
        if (!bMatch || points >= kFewestMatchPoints) return std::nullopt;
        return period + " gives " + std::to_string(points) + (points == 1 ? " point" : " points") +
               " on the log-log plot; a match needs " + std::to_string(kFewestMatchPoints) + " or more";
    }
    // Why there is none: the period's rows after its start and their pressure change against the
    // pressure at its start, signed by the rate change there (a fall of the rate raises the pressure).
    const std::string why = period + " puts no point on the log-log plot: ";
    CKorvaGlobalData& e = analysis.Engine();
    const WELL& well = e.Reservoir.lpWells[0];
    if (well.lpTPR.empty() || !well.lpTPR[0]) return why + "the engine holds no test data";
    const TPR_DATA& table = *well.lpTPR[0];
    // Test periods are numbered from 1, the table from 0.
    const TEST_PERIOD& tp = table.tpTestPeriod[static_cast<std::size_t>(analysis.TestPeriod() - 1)];
    const auto& fps = table.lpFlowPeriods;
    const auto first = static_cast<std::size_t>(tp.iStartFlowPeriod);
    if (first >= fps.size()) return why + "it has no flow period";
    const double start = fps[first].fTime;
    // The period ends where the flow period after its last one starts: with iEndFlowPeriod 2 and
    // five flow periods, at the time of fps[3]. When no flow period follows, it is open-ended.
    const double end = static_cast<std::size_t>(tp.iEndFlowPeriod) + 1 < fps.size()
                           ? fps[static_cast<std::size_t>(tp.iEndFlowPeriod) + 1].fTime
                           : std::numeric_limits<double>::infinity();
    // Before the first flow period the rate counts as 0. A well opened at 100 gives +100, and one
    // shut in from 100 gives -100.
    const double dq = fps[first].fRate - (first > 0 ? fps[first - 1].fRate : 0.0);
    const double pRef = fps[first].fPressure;
    const std::string pu = units.Unit(kTitlePressure);
    if (IsMissing(pRef)) return why + "no pressure is measured at or before its start at " + Number(start) + " h";
    // The measured rows, as the engine's table holds them.
    std::vector<double> time(static_cast<std::size_t>(std::max<std::int32_t>(table.lNoOfDataRows, 0))), pressure(time.size());
    TPR_DATA& rowsTable = *well.lpTPR[0];
    int c0 = 0, cp = rowsTable.iPressureColumn;
    // The row bounds are inclusive, hence the count less one. An empty table skips the read, which
    // would otherwise ask for row -1, and is reported below as having no measured pressure.
    if (!time.empty() && (!e.bGetRowData(rowsTable, 0, rowsTable.lNoOfDataRows - 1, 1, c0, time) ||
                          !e.bGetRowData(rowsTable, 0, rowsTable.lNoOfDataRows - 1, 1, cp, pressure)))
        return why + "the engine's test data cannot be read";
    std::size_t rows = 0, right = 0, none = 0;
    double dtMin = std::numeric_limits<double>::infinity(), dtMax = 0.0;
    for (std::size_t r = 0; r < time.size(); ++r) {
        // A row exactly at the start is left out, as its elapsed time is 0 and has no logarithm; a
        // row exactly at the end belongs to the period.
        if (!(time[r] > start && time[r] <= end) || IsMissing(pressure[r])) continue;
        ++rows;
        // Positive means a response in the expected direction. After a shut-in with 3000 at the
        // start, a later 3100 gives +100 and 2900 gives -100. Without a rate change there is no
        // expected direction, so the size alone counts.
        const double dp = dq < 0.0 ? pressure[r] - pRef : dq > 0.0 ? pRef - pressure[r] : std::fabs(pressure[r] - pRef);
        if (dp > 0.0) ++right;
        if (dp == 0.0) ++none;
        dtMin = std::min(dtMin, time[r] - start);
        dtMax = std::max(dtMax, time[r] - start);
    }
    const std::string at = Number(units.ToUser(kTitlePressure, pRef)) + " " + pu;
    // This has to come before the next test: with no rows, none equals rows as 0 equals 0, and the
    // message would claim a constant pressure.
    if (rows == 0) return why + "it has no measured pressure after its start at " + Number(start) + " h";
    if (none == rows) return why + "the pressure stays at the " + at + " of its start: there is no pressure change";
    // The wording can choose between fall and rise by the sign of dq alone. With dq 0 the changes
    // are absolute values, so right stays 0 only if the pressure never changes, which the line
    // above has already reported.
    if (right == 0)
        return why + "no pressure change of the right sign: after a " + (dq < 0.0 ? "fall" : "rise") +
               " of the rate the pressure must " + (dq < 0.0 ? "rise above" : "fall below") + " the " + at +
               " of its start, and it does not";
    const std::string qu = units.Unit(kTitleOilRate);
    return why + "its times, pressure changes or rates lie beyond what the plot can hold (elapsed times from " +
           Number(dtMin) + " to " + Number(dtMax) + " h, rate change " + Number(units.ToUser(kTitleOilRate, dq)) + " " +
           qu + ")";
}

// Compares the rate of the period's first flow period with the one before it, or with 0 when there
// is none. Where the table, the period or its flow period is not there, it returns nullopt, which
// here means that it cannot judge.
std::optional<std::string> RateChangeProblem(Analysis& analysis) {
    CKorvaGlobalData& e = analysis.Engine();
    const WELL& well = e.Reservoir.lpWells[0];
    if (well.lpTPR.empty() || !well.lpTPR[0] || analysis.TestPeriod() < 1) return std::nullopt;
    const TPR_DATA& table = *well.lpTPR[0];
    const TEST_PERIOD& tp = table.tpTestPeriod[static_cast<std::size_t>(analysis.TestPeriod() - 1)];
    const auto& fps = table.lpFlowPeriods;
    const auto first = static_cast<std::size_t>(tp.iStartFlowPeriod);
    if (first >= fps.size()) return std::nullopt;
    const double before = first > 0 ? fps[first - 1].fRate : 0.0;
    if (fps[first].fRate != before) return std::nullopt;
    const std::string period = "test period " + std::to_string(analysis.TestPeriod()) + " (" + analysis.TestPeriodKind() + ")";
    // Looks at the whole rate history, not just this period, to tell a history that never flows
    // from a rest, since only the latter can be cured by choosing another period.
    const bool bFlows = std::any_of(fps.begin(), fps.end(), [](const FLOW_PERIOD& f) { return f.fRate != 0.0; });
    if (!bFlows)
        return period + " cannot be matched: every rate of the rate history is 0, so no rate change starts a test " +
               "period and no pressure change responds to one (check the rates: a flowing rate is not 0)";
    return period + " cannot be matched: no rate change starts it (it is the rest before the first rate, from " +
           Number(fps[first].fTime) + " h), so no pressure change responds to one; choose another with --period";
}

// Judges the direction by a vote over pairs of rows instead of comparing the first pressure with
// the last, so one stray reading at either end cannot decide the result.
std::optional<std::string> PressureTrendProblem(Analysis& analysis, const UserUnits& units) {
    CKorvaGlobalData& e = analysis.Engine();
    const WELL& well = e.Reservoir.lpWells[0];
    if (well.lpTPR.empty() || !well.lpTPR[0] || analysis.TestPeriod() < 1) return std::nullopt;
    TPR_DATA& table = *well.lpTPR[0];
    const TEST_PERIOD& tp = table.tpTestPeriod[static_cast<std::size_t>(analysis.TestPeriod() - 1)];
    const auto& fps = table.lpFlowPeriods;
    const auto first = static_cast<std::size_t>(tp.iStartFlowPeriod);
    if (first >= fps.size()) return std::nullopt;
    // The rows of the period's first flow period: those its rate change alone moves.
    const double start = fps[first].fTime;
    // Stops at the very next flow period, even if the test period goes on through several;
    // LogLogPlotProblem runs to the end of the last one.
    const double end = first + 1 < fps.size() ? fps[first + 1].fTime : std::numeric_limits<double>::infinity();
    const double dq = fps[first].fRate - (first > 0 ? fps[first - 1].fRate : 0.0);
    // No rate change means no expected direction; RateChangeProblem reports that case.
    if (dq == 0.0) return std::nullopt;
    // One value of the table: from its buffer in memory, or through the store (a paged table is
    // read at the rows wanted only, never copied whole).
    const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(0, table.lNoOfDataRows));
    auto value = [&](int c, std::size_t r) {
        const auto at = static_cast<std::size_t>(c);
        // A column or row outside the table gives the missing value, so the callers need no bounds
        // checks of their own, even when the table has no pressure column.
        if (c < 0 || at >= table.lpColData.size() || !table.lpColData[at] || r >= rows) return kMissingValue;
        if (table.bInMemory())
            return r < table.lpColData[at]->lpDataBuffer.size() ? table.lpColData[at]->lpDataBuffer[r] : kMissingValue;
        double v = kMissingValue;
        int col = c;
        const auto row = static_cast<std::int64_t>(r);
        return e.bGetRowData(table, row, row, 1, col, std::span<double>(&v, 1)) ? v : kMissingValue;
    };
    const int pc = table.iPressureColumn;
    // The rows are in time order: the period's lie between two binary searches.
    auto after = [&](double t) {
        // Rows before lo have times up to t, and rows from hi on have later ones. The result is
        // the first row later than t: for times 0, 1, 2, 2, 3 and t = 2 it is row 4.
        std::size_t lo = 0, hi = rows;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (value(0, mid) <= t) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    // The period's rows are lo to hi - 1: a row exactly at the start is left out and one exactly
    // at the end is kept, as in LogLogPlotProblem.
    const std::size_t lo = after(start), hi = std::isinf(end) ? rows : after(end);
    // Pairs of rows among at most kMost spread evenly over the period's rows (a long record
    // counts by its rows, as a short one does).
    constexpr std::size_t kMost = 1000;
    std::vector<double> p;
    // Each starts at the opposite end of the range, so the first pressure found sets both through
    // min and max.
    std::size_t a = hi, b = lo;  // the first and last rows with a pressure
    for (std::size_t i = 0, n = std::min(hi - lo, kMost); i < n && hi > lo; ++i) {
        // Up to 1000 rows, this takes each row in turn. With 5000 rows, i = 1 gives lo + 5 and i =
        // 999 gives lo + 4999, the last one. The max keeps a single row from dividing by zero.
        const std::size_t r = lo + i * (hi - lo - 1) / std::max<std::size_t>(n - 1, 1);
        const double v = value(pc, r);
        if (IsMissing(v)) continue;
        p.push_back(v);
        a = std::min(a, r);
        b = std::max(b, r);
    }
    constexpr std::size_t kFewest = 3;
    if (p.size() < kFewest) return std::nullopt;
    const double sign = dq > 0.0 ? -1.0 : 1.0;  // the way the pressure goes
    std::uint64_t right = 0, wrong = 0;
    // The sampling above bounds this quadratic loop to 499,500 pairs. Equal pressures count for
    // neither side.
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = i + 1; j < p.size(); ++j) {
            const double move = sign * (p[j] - p[i]);
            right += move > 0.0;
            wrong += move < 0.0;
        }
    // Wrong pairs must be at least twice the right ones. After a rate rise, pressures 3000, 3010,
    // 3005, 3020 give 5 wrong and 1 right, which is reported. The test for 0 covers a constant
    // pressure, where 0 < 0 would not return.
    if (wrong < 2 * right || wrong == 0) return std::nullopt;
    const std::string pu = units.Unit(kTitlePressure), qu = units.Unit(kTitleOilRate);
    return "test period " + std::to_string(analysis.TestPeriod()) + " (" + analysis.TestPeriodKind() +
           ") cannot be matched: the rate " + (dq > 0.0 ? "rises" : "falls") + " by " +
           Number(std::fabs(units.ToUser(kTitleOilRate, dq))) + " " + qu + " at its start at " + Number(start) +
           " h, so its pressure must " + (dq > 0.0 ? "fall" : "rise") + ", yet it " + (dq > 0.0 ? "rises" : "falls") +
           " over most of its rows (" + Number(units.ToUser(kTitlePressure, value(pc, a))) + " " + pu + " at " +
           Number(value(0, a)) + " h, " + Number(units.ToUser(kTitlePressure, value(pc, b))) + " " + pu + " at " +
           Number(value(0, b)) + " h): check the rates and the times of the rate changes (a shut-in's rate is 0)";
}

// Silent when the plot has too few points, which LogLogPlotProblem reports, or when a derivative
// exists whatever the smoothing.
std::optional<std::string> SmoothingProblem(Analysis& analysis, double fSmoothing) {
    const Analysis::LogLogSummary& rows = analysis.Summary();
    if (static_cast<std::size_t>(rows.points) < kFewestMatchPoints || rows.bDerivative) return std::nullopt;
    const double lo = rows.logTimeLo, hi = rows.logTimeHi;
    // The summary holds the times as base-10 logarithms, while the smoothing distance is in
    // natural ones. From -1 to 2, three decades, the span is ln 1000, about 6.91.
    const double span = std::log(std::pow(10.0, hi) / std::pow(10.0, lo));
    if (!(fSmoothing >= span)) return std::nullopt;
    return "--smoothing " + Number(fSmoothing) + ": no point of the log-log plot gets a derivative; the smoothing " +
           "distance must be below the span of its times, " + Number(span) + " in ln time";
}

std::optional<std::string> OverlayPlacementProblem(CKorvaGlobalData& e, double moveX, double moveY) {
    auto graph = e.GraphAt(e.iCurrentPlot);
    if (!graph || !e.lpTCFamilyTPR || !std::isfinite(moveX) || !std::isfinite(moveY))
        return std::string("the overlay cannot be placed on the plot");
    TPR_DATA& family = *e.lpTCFamilyTPR;
    double x0 = 0.0, x1 = 0.0;
    e.GetTPRColumnRange(family, 0, x0, x1);
    // Starts as an empty range that the first usable column replaces. If no column has a finite
    // range it stays infinite, the overlap test below fails, and the overlay is reported as
    // outside.
    double y0 = std::numeric_limits<double>::infinity(), y1 = -y0;
    for (int c = 1; c < family.iNoOfDataColumns; ++c) {
        double lo = 0.0, hi = 0.0;
        e.GetTPRColumnRange(family, c, lo, hi);
        if (std::isfinite(lo) && std::isfinite(hi) && lo <= hi) {
            y0 = std::min(y0, lo);
            y1 = std::max(y1, hi);
        }
    }
    // The family's points on the plot: (x + X movement, value - Y movement); the McKinley plot
    // shows the values along x and the family's x along y.
    const double dx = moveX, dy = -moveY;
    if (e.IsMcKinley(e.iModel, e.iMethod)) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    const AXIS& ax = graph->arrAXIS[0];
    const AXIS& ay = graph->arrAXIS[1];
    // Two ranges overlap when each starts no later than the other ends, and touching counts:
    // curves from 0 to 4 moved by 3 still meet a plot that ends at 3, but moved by 3.5 they do
    // not. Part of the overlay may stick out; missing the plot along one axis is enough for a
    // message.
    const bool onX = x0 + dx <= ax.fNormalMax && x1 + dx >= ax.fNormalMin;
    const bool onY = y0 + dy <= ay.fNormalMax && y1 + dy >= ay.fNormalMin;
    if (onX && onY) return std::nullopt;
    std::ostringstream msg;
    msg << "the overlay would lie outside the plot: its curves would span " << Number(x0 + dx) << " to "
        << Number(x1 + dx) << " decades along time and " << Number(y0 + dy) << " to " << Number(y1 + dy)
        << " along pressure, the plot " << Number(ax.fNormalMin) << " to " << Number(ax.fNormalMax) << " and "
        << Number(ay.fNormalMin) << " to " << Number(ay.fNormalMax);
    return msg.str();
}

}  // namespace korva::match
