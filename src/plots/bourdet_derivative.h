// The pressure derivative of well-test analysis on plain arrays.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace korva {

// Three-point derivative dy/dx with a smoothing distance (Bourdet): for each row i the left point
// is the nearest earlier row at least dL below x[i] in x, the right point the nearest later row at
// least dL above it (a distance must also be above zero, so dL = 0 takes the nearest distinct
// neighbours). The two slopes are weighted by the distance to the other side:
//   d = (m_left * dx_right + m_right * dx_left) / (dx_left + dx_right).
// Rows whose x or y is missing take no part and get a missing derivative, as do rows without a
// left or right point. x must not decrease over the valid rows (every time function does along a
// test period); the two moving indices then give the result in linear time.
// out must hold x.size() values; y must be as long as x.
void BourdetDerivative(std::span<const double> x, std::span<const double> y, double dL,
                       std::span<double> out);

// The derivative of a log-log table: log10Time holds base-10 logarithms of the time function,
// log10Dp those of the pressure change. The result is d(dp)/d ln(time function) with dL measured
// in ln of the time function, stored as its base-10 logarithm; missing where no derivative exists
// or it is not above zero.
void LogLogDerivative(std::span<const double> log10Time, std::span<const double> log10Dp, double dL,
                      std::span<double> log10Derivative);

// The derivative of a Cartesian table (time, pressure) against time with dL in time units,
// stored as the base-10 logarithm of its magnitude (a falling pressure gives a rising pressure
// change); missing where no derivative exists or it is zero.
void CartesianDerivative(std::span<const double> time, std::span<const double> pressure, double dL,
                         std::span<double> log10Derivative);

// The log-log (bLog) or Cartesian derivative of n rows that are read and written in blocks, for
// tables that are not held as arrays: read(first, x, y) fills x and y with the rows from `first`
// on (as many as the spans hold, fewer at the end); write(first, values) takes the results of
// the rows from `first` on, every row once and in order, missing values included. A block can be
// written before later blocks are read, so the output may be a column of the input table. False
// when a read fails (the rows written so far stay written). blockRows: the rows of a block (a
// table's own block size, so that each read and write covers one of its blocks).
bool StreamedDerivative(std::size_t n, bool bLog, double dL,
                        const std::function<bool(std::size_t, std::span<double>, std::span<double>)>& read,
                        const std::function<bool(std::size_t, std::span<const double>)>& write,
                        std::size_t blockRows = 8192);

}  // namespace korva
