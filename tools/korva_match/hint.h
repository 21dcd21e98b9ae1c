// What an engineer reads off the log-log plot before a match: radial flow, where the derivative
// lies flat after the storage hump.
#pragma once

#include <optional>
#include <span>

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

}  // namespace korva::match
