// Time functions, test types and axis-label keys of the analysis plots.
//
// Time functions (second index of TimeFuncValidate):
//   0 elapsed time dt            1 Horner time (tp + dt) / dt     2 Agarwal equivalent time
//   3 superposition time         4 square root of dt              5 fourth root of dt
//   6 spherical time 1/sqrt(dt)  7 square-root superposition      8 fourth-root superposition
//   9 spherical superposition    10 log of dt (log-log)
// Test types (first index): 0 drawdown, 1 build-up, 2 injection, 3 fall-off, 4 DST flow period,
//   5 slug or impulse test, 6 several test periods analysed together.
// Validity: 0 not allowed, 1 allowed, 2 the default of that test type.
//
// Axis labels iAxisStrings[plot type - 2][test type][label][0 x, 1 y]: plot types 2 Cartesian,
// 3 semilog, 4 square root, 5 fourth root, 6 spherical, 7 log-log, 8 type curve; the label index is
// the plot's time-axis code: 0 dt, 1 Horner, 2 Agarwal, 3 superposition, 4 the plot's own root or
// spherical function of dt, 5 its superposition form, 6 date and time, 7 production time.
// Superposition labels and several test periods put rate-normalised pressure on the y axis; slug
// tests normalised pressure; log-log and type-curve plots the change with its derivative.
#pragma once

namespace korva {

inline constexpr int kNoOfTestTypes = 7;
inline constexpr int kNoOfTimeFunctions = 11;
inline constexpr int kNoOfAxisPlotTypes = 7;
inline constexpr int kNoOfAxisLabels = 8;

}  // namespace korva
