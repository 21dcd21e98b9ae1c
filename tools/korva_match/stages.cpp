// What the report reads back from the engine after a run: the matched stages with their match
// points and curves, the quantity on the plot's y axis, and what a run without a match point shows
// of the data.
#include "korva_match/report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/forms/controls.h"
#include "support/missing_value.h"
#include "support/net_format.h"

#ifndef KORVA_MATCH_VERSION
#define KORVA_MATCH_VERSION "0.0.0"
#endif

namespace korva::match {

namespace {

constexpr int kNoFamily = 127;  // stage status of a stage that is not set up

// The label of a stage's curve as the loaded family writes it ("CDe2S=316228", "M=10, F=0.1"),
// from the family's label names and the stage's curve values.
std::string CurveLabel(const std::string& names, double value, double value1) {
    if (names.empty()) return FormatG(value, 6);
    std::string label;
    std::size_t from = 0;
    for (const double v : {value, value1}) {
        const std::size_t comma = names.find(", ", from);
        label += (label.empty() ? "" : ", ") + names.substr(from, comma - from) + "=" + FormatG(v, 6);
        if (comma == std::string::npos) break;
        from = comma + 2;
    }
    return label;
}

}  // namespace

std::string ProgramVersion() { return KORVA_MATCH_VERSION; }

PlotQuantity PlotY(const UserUnits& units, TimeFunction time, double rateChange, bool bProductionData) {
    PlotQuantity y;
    const double pressure = units.DeltaToUser(kTitlePressure, 1.0);
    y.unit = units.Unit(kTitlePressure);
    y.factor = pressure;
    y.matchFactor = pressure;
    y.matchUnit = "1/" + y.unit;
    if (bProductionData) {
        // The production-data curves plot the rate over the pressure change against the
        // material-balance time, cumulative over rate, in days in either unit system.
        y.name = "rate over pressure change q/dp";
        y.unit = units.Unit(kTitleOilRate) + "/" + units.Unit(kTitlePressure);
        y.factor = units.ToUser(kTitleOilRate, 1.0) / pressure;
        y.matchFactor = y.factor;
        y.matchUnit = units.Unit(kTitlePressure) + "/(" + units.Unit(kTitleOilRate) + ")";
        y.xName = "material-balance time Np/q";
        y.xUnit = "day";
        y.timeMatchUnit = "1/day";
    } else if (time == TimeFunction::kSuperposition && rateChange > 0.0) {
        // On superposition time the pressure change is per unit of the period's rate change.
        y.name = "pressure change per unit rate";
        y.unit += "/(" + units.Unit(kTitleOilRate) + ")";
        y.factor = pressure / units.ToUser(kTitleOilRate, 1.0);
        y.rate = rateChange;
        y.userRate = units.ToUser(kTitleOilRate, rateChange);
        y.bPerRate = true;
        y.matchFactor = pressure * rateChange;
    }
    return y;
}

PlotQuantity McKinleyPlotY(const UserUnits& units) {
    PlotQuantity y = PlotY(units, TimeFunction::kElapsed, 0.0);
    y.bTransposed = true;
    // The family's dt over the plot's, both in minutes.
    y.timeMatchUnit = std::string(kMcKinleyTimeUnit) + "/" + kMcKinleyTimeUnit;
    return y;
}

std::vector<StageMatch> ReadStages(Analysis& analysis, int model, const UserUnits& /*units*/, const PlotQuantity& y,
                                   const std::map<int, std::string>& labels) {
    CKorvaGlobalData& e = analysis.Engine();
    std::vector<StageMatch> out;
    if (e.iTCMatchStage <= 0) return out;
    forms::ListControl stages("lstStages");
    e.LoadStages(stages, model, e.iMethod);
    const double decades = std::log10(y.factor);
    // The stages the result rebuild calculates: from the first on, while each is set up.
    std::vector<bool> seen(e.TCMovement.size(), false);
    for (int s = e.iFirstStage; s >= 0 && s < static_cast<int>(e.TCMovement.size()) &&
                                s < static_cast<int>(e.iStageStatus.size()) && !seen[static_cast<std::size_t>(s)] &&
                                e.iStageStatus[static_cast<std::size_t>(s)] != kNoFamily;
         s = e.GetNextStage(model, e.iMethod, s)) {
        seen[static_cast<std::size_t>(s)] = true;
        const TCMOVEMENT& m = e.TCMovement[static_cast<std::size_t>(s)];
        StageMatch st;
        st.stage = s;
        if (s < stages.ItemCount()) st.name = stages.Items()[static_cast<std::size_t>(s)];
        const FamilyInfo info = FamilyOf(e.iGetMatchType(model, e.iMethod, s));
        st.xGroup = info.x;
        st.yGroup = info.y;
        if (e.bgDoingPDATypecurves) {
            // The production-data families: the rate at the material-balance time.
            st.xGroup = "tcDA";
            st.yGroup = "qD";
        }
        // As the result calculation reads the stage: a forced parameter's offset replaces the drag.
        st.bForcedX = m.bXFix;
        st.bForcedY = m.bYFix;
        double x = m.bXFix ? m.fOffsetX : m.fTotalX;
        double yInternal = m.bYFix ? m.fOffsetY : m.fTotalY;  // log10(Pd per internal plot y)
        if (e.IsMcKinley(model, e.iMethod)) {
            // The McKinley plot holds the pressure change on x and the time on y.
            const double time = -yInternal;
            yInternal = -x;
            x = time;
        }
        st.xShift = x + 0.0;  // + 0.0: no negative zero
        st.yShift = -yInternal + decades;
        st.timeMatch = std::pow(10.0, -x);
        // Pd per user pressure unit: the plot's y per unit rate carries the period's rate change.
        st.pressureMatch = std::pow(10.0, yInternal) / y.matchFactor;
        st.curveValue = m.dCurveValue;
        if (e.IsDualPorosity(model, e.iMethod) && e.iGetMatchType(model, e.iMethod, s) == 1)
            st.lateCurveValue = m.dCurveValue1;  // the total-system curve of the radial stage
        const auto known = labels.find(s);
        if (e.lpTCFamilyTPR && s == e.iStage && e.iClosestCurve >= 0) e.ConvertColumnToText(e.iClosestCurve + 1, st.curveLabel, 40);
        else if (known != labels.end() && !known->second.empty() && st.lateCurveValue == 0.0) st.curveLabel = known->second;
        else st.curveLabel = CurveLabel(info.curves, m.dCurveValue, m.dCurveValue1);
        out.push_back(st);
    }
    return out;
}

MatchHints ReadHints(const std::vector<LogLogRow>& rows, const PlotQuantity& y, bool bDoublePorosity) {
    MatchHints h;
    h.bDoublePorosity = bDoublePorosity;
    std::vector<DerivativePoint> d;
    d.reserve(rows.size());
    for (const LogLogRow& r : rows) d.push_back({r.te, r.derivative});
    if (bDoublePorosity) {
        const DoublePorosityFlow flow = FindDoublePorosityFlow(d);
        h.radial = flow.radial;
        h.transition = flow.transition;
    } else {
        h.radial = FindRadialFlow(d);
    }
    for (auto* stretch : {&h.radial, &h.transition})
        if (*stretch) (*stretch)->level *= y.factor;
    // The unit-slope line through the earliest points: their median dp/t.
    std::vector<double> early;
    for (const LogLogRow& r : rows)
        if (r.te > 0.0 && r.dp > 0.0 && early.size() < 3) early.push_back(r.dp / r.te);
    if (!early.empty()) {
        std::nth_element(early.begin(), early.begin() + static_cast<std::ptrdiff_t>(early.size() / 2), early.end());
        h.unitSlope = early[early.size() / 2] * y.factor;
    }
    return h;
}

void FitStorageAndSkin(Analysis& analysis, const std::vector<LogLogRow>& rows, const PlotQuantity& y, MatchHints& hints) {
    // A double-porosity test without radial flow has no level the family could be laid at: its
    // trough and hump are not the family's shape.
    if (rows.empty() || (hints.bDoublePorosity && !hints.radial)) return;
    CKorvaGlobalData& e = analysis.Engine();
    try {
        LoadMatchFamily(analysis, MatchRequest{}, 1);
    } catch (const std::exception& x) {
        e.FreeTCData();
        hints.fitProblem = x.what();  // the level and the unit slope still give a match point
        return;
    }
    TPR_DATA& table = *e.lpTCFamilyTPR;
    auto column = [&](int col) {
        std::vector<double> v = TableColumn(e, table, col);
        for (double& x : v)
            if (IsMissing(x)) x = std::nan("");
        return v;
    };
    const int n = e.iTCFamilyCurveCount();
    LogFamily family;
    family.x = column(0);
    for (int c = 0; c < n; ++c) {
        family.pd.push_back(column(c + 1));
        if (e.iDeriv == 2) family.derivative.push_back(column(n + 1 + c));
    }
    // Fitted on the rows as they are (internal units): the y shifts move by the plot's factor.
    // The family's derivative is 0.5 in radial flow.
    const double toUser = std::log10(y.factor);
    MatchHints::Fit f;
    double tTo = rows.back().te, floor = -std::numeric_limits<double>::infinity();
    double ceiling = std::numeric_limits<double>::infinity();
    if (hints.radial && hints.bDoublePorosity) {
        // The level is radial flow's; the storage hump up to its peak gives the time match (past
        // it the interporosity flow bends the derivative off the family's curves).
        f.basis = MatchHints::Fit::Basis::kRadialLevel;
        floor = ceiling = std::log10(0.5 / hints.radial->level) + toUser;
        const double before = hints.transition ? hints.transition->tFrom : hints.radial->tFrom;
        double peak = 0.0;
        tTo = before;
        for (const LogLogRow& r : rows)
            if (r.te <= before && std::isfinite(r.derivative) && r.derivative > peak) peak = r.derivative, tTo = r.te;
    } else if (hints.radial) {
        // Radial flow does not lie above the derivative's flat stretch: after the storage hump
        // the derivative falls onto its level from above, and boundaries only raise it.
        f.basis = MatchHints::Fit::Basis::kRadialFlow;
        floor = std::log10(0.5 / hints.radial->level) + toUser;
        tTo = hints.radial->tTo;
    } else {
        // No flat stretch: the whole test, its level free; the hump's shape and the pressure
        // change's distance above the derivative place it.
        f.basis = MatchHints::Fit::Basis::kShape;
    }
    if (const auto fit = FitFamily(family, rows, tTo, floor, ceiling)) {
        e.ConvertColumnToText(static_cast<int>(fit->curve) + 1, f.curve, 40);
        // Pd/dp: the plot's y per unit rate carries the rate on superposition time.
        f.pressureMatch = std::pow(10.0, fit->yShift - toUser) / (y.bPerRate ? y.userRate : 1.0);
        f.timeMatch = std::pow(10.0, fit->xShift);
        f.rms = fit->rms;
        f.tTo = tTo;
        hints.fit = f;
    }
    e.FreeTCData();
}

}  // namespace korva::match
