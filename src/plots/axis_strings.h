// Time functions, test types and axis-label keys of the analysis plots.
//
// Time functions (second index of TimeFuncValidate), the plot's `iTimeAxis` code. What a code
// plots depends on the plot:
//   log-log and type curve: 0 elapsed time, 1 and 2 Agarwal time, 3 superposition over the whole
//     history, 4 after the pivot, 5 and 6 up to the pivot, 7 the history replaced by its effective
//     producing time, 8 elapsed time, 9 as 7 and 10 as 3, 8-10 measured from the initial pressure;
//   semilog: 0 elapsed, 1 Horner, 2 Agarwal, 3-10 superposition time;
//   square root, fourth root, spherical: 0-3 as semilog, 4-6 the plot's own function of dt,
//     7-9 its superposition form, 10 elapsed time.
// Test types (first index): 0 drawdown, 1 build-up, 2 injection, 3 fall-off, 4 DST flow period,
//   5 slug or impulse test, 6 several test periods analysed together.
// Validity: 0 not allowed, 1 allowed, 2 the default of that test type.
//
// Axis labels iAxisStrings[plot type - 2][test type][label][0 x, 1 y]: plot types 2 Cartesian,
// 3 semilog, 4 square root, 5 fourth root, 6 spherical, 7 log-log, 8 type curve; the label index is
// taken from the plot's time-axis code (SetXAxisLabel): 0 dt, 1 Horner, 2 Agarwal, 3 superposition, 4 the plot's own root or
// spherical function of dt, 5 its superposition form, 6 date and time, 7 production time.
// Superposition labels and several test periods put rate-normalised pressure on the y axis (the
// semilog plot keeps the pressure itself); slug tests normalised pressure; log-log and type-curve
// plots the change with its derivative.
#pragma once

namespace korva {

inline constexpr int kNoOfTestTypes = 7;
inline constexpr int kNoOfTimeFunctions = 11;
inline constexpr int kNoOfAxisPlotTypes = 7;
inline constexpr int kNoOfAxisLabels = 8;

}  // namespace korva
