// What an engineer reads off the log-log plot before a match: radial flow, where the derivative
// lies flat after the storage hump.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace korva::match {

// A derivative point of the log-log plot: time and derivative, both above 0.
struct DerivativePoint {
    double t = 0.0, value = 0.0;
};

// The stretch of the derivative taken for radial flow: its time range, its level and how many
// points it holds.
struct RadialStretch {
    double tFrom = 0.0, tTo = 0.0;
    double level = 0.0;
    int points = 0;
};

// The minimum length of the stretch, in log cycles of time.
inline constexpr double kRadialMinCycles = 0.5;

// Radial flow: of the stretches of at least half a log cycle after the storage hump where the
// derivative lies flat, the lowest, its level the median of its flattest half cycle. Nullopt when the
// derivative is nowhere that flat. Points in time order; others (not above 0, not finite) are
// skipped.
std::optional<RadialStretch> FindRadialFlow(std::span<const DerivativePoint> points);

// Radial flow and the transition of a double-porosity reservoir. The interporosity flow puts a
// trough in the derivative below the level of radial flow (about half of it when the flow is
// transient, where the trough is itself a flat stretch), so the lowest flat stretch is not radial
// flow there: radial flow is the first flat stretch after the lowest that lies clearly above it,
// and the lowest is the transition. Where no flat stretch lies above the lowest, radial flow is
// the last of them and the transition the trough before it (the lowest derivative after the
// storage hump), when that lies clearly below its level. The transition of a trough without a
// flat stretch is its lowest point.
struct DoublePorosityFlow {
    std::optional<RadialStretch> radial, transition;
};
DoublePorosityFlow FindDoublePorosityFlow(std::span<const DerivativePoint> points);


// A point of the log-log plot: time, pressure change and derivative (the derivative 0 or not
// finite where the point has none).
struct LogLogPoint {
    double te = 0.0, dp = 0.0, derivative = 0.0;
};

// A type-curve family as base-10 logarithms: x rising, and each curve's pD and derivative at
// those x (NaN where a curve has no value; no derivative columns at all for a family without).
struct LogFamily {
    std::vector<double> x;
    std::vector<std::vector<double>> pd, derivative;
};

// Where a family lies closest on the data: the curve, and the match point in decades,
// log10(family x / t) and log10(family y / data y).
struct FamilyFit {
    std::size_t curve = 0;  // the family's curve nearest the fit, which reads between curves
    double xShift = 0.0, yShift = 0.0;
    double rms = 0.0;  // of the residuals, in decades
    int points = 0;    // data points laid on (pressure change and derivative counted apart)
};

// The curve and match point that lay the family's pD and derivative on the points up to tTo with
// the least squares of their log10 distances, as an engineer slides the overlay over the hump
// and radial flow. Points are spaced at least a hundredth of a decade apart first, so that dense
// records count by their spread in time, not their number. Nullopt with fewer than five points,
// or where the family's x range cannot hold them. The y shift is kept within [minYShift, maxYShift]
// (both equal: the level is given and only the time match and the curve are fitted).
std::optional<FamilyFit> FitFamily(const LogFamily& family, std::span<const LogLogPoint> points, double tTo,
                                   double minYShift = -std::numeric_limits<double>::infinity(),
                                   double maxYShift = std::numeric_limits<double>::infinity());

}  // namespace korva::match
