// The closest-curve search on plain arrays: which curve of a type-curve family the plotted data
// follow, by a vote over the data points. The engine method FindClosestCurve reads the tables,
// the filters and the stage's movement and calls these.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace korva {

// Value of a curve that takes no part at a point (filtered out, or missing there).
inline constexpr double kCurveNotTakingPart = -9999999.0;
// Data values above this are not plotted points.
inline constexpr double kClosestCurveDataLimit = 99999999999.0;

// Sampling stride of the data rows by their count: a row r is used when r mod stride is 0 or 1.
int ClosestCurveSampleStride(std::int64_t lNoOfRows);

// The rows the search samples of a table of lNoOfRows rows, in the order it visits them: runs of
// rows [lFirst, lFirst + lCount), every row in one run up to 1000 rows, else pairs of neighbours.
struct ClosestCurveRowRun {
    std::int64_t lFirst = 0;
    std::int64_t lCount = 0;
};
std::vector<ClosestCurveRowRun> ClosestCurveSampleRuns(std::int64_t lNoOfRows);

// Gives a vote to every curve other than iClosest that lies as close as it: the family's rule
// (CheckOtherCurves of the engine). Arguments: the curve values at the point, the vote counts,
// the closest curve, the number of curves.
using CheckOtherCurvesFn = std::function<void(std::span<const double>, std::span<int>, int, int)>;

// The family as the search sees it. Curve i's shifted points are (x[j] + dx, curves[i][j] + dy).
struct ClosestCurveFamily {
    std::span<const double> x;                        // column 0, unshifted
    std::span<const std::span<const double>> curves;  // one column per curve (each as long as x)
    std::span<const std::uint8_t> takesPart;          // per curve, 0 = filtered out; empty: all take part
    double dx = 0.0;
    double dy = 0.0;
};

// The data points and the window of x (in the shifted family's coordinate) in which they vote.
// x and y hold every row of the data table, or, with bSampled, only the rows of
// ClosestCurveSampleRuns in their order (the search then samples no further).
struct ClosestCurveData {
    std::span<const double> x;
    std::span<const double> y;
    double fWindowLo = 0.0;
    double fWindowHi = 0.0;
    bool bSampled = false;
};

// Index of the closest curve, 0 .. curves.size() - 1; 0 when no point votes or no curve takes part.
// Every sampled point inside the window whose x and y are present (and y not above the data limit)
// votes once: the curves' values at its x are interpolated linearly between the bracketing family
// rows (the first row whose shifted x is not below the point's, and the row before it; the first
// row's value before the family, the last row's after it); a curve missing at either row takes no
// part there, and so does every curve where the family's x is missing. The point votes as
// CastClosestCurveVote says. The winner is the participating curve with the most votes, the
// lowest index on a tie. The bracketing row is found once per point for
// all curves: by binary search when the shifted x column does not decrease, by a walk otherwise.
int FindClosestCurveIndex(const ClosestCurveData& data, const ClosestCurveFamily& family,
                          const CheckOtherCurvesFn& checkOthers);

// The same answer by the straightforward walk: for every point and every curve, the family rows are
// walked from the first. Kept as the reference of the fast search (tests and the benchmark).
int FindClosestCurveIndexWalk(const ClosestCurveData& data, const ClosestCurveFamily& family,
                              const CheckOtherCurvesFn& checkOthers);

// The vote of one point: values[i] is curve i's value at the point (kCurveNotTakingPart for a curve
// that takes no part), y the point's value; counts receives the votes. The curves taking part
// around y are found in one pass, in any order of the family (values rising, falling or crossing
// with the curve number): the lowest value at or above y (the first of equal values) and the
// highest value below y (the last of equal values). With both, the nearer one gets the vote, the
// lower index on a tie; above every curve, the highest curve (the last of equal values), and at or
// below every curve, the lowest (the first of equal values), gets it, and through checkOthers the
// curves as close as it. For a family whose values rise with the curve number this is the vote of
// the first curve not below y.
void CastClosestCurveVote(std::span<const double> values, double y, std::span<int> counts,
                          const CheckOtherCurvesFn& checkOthers);

// The winner of the counted votes among the curves that take part (takesPart empty: all).
int ClosestCurveWinner(std::span<const int> counts, std::span<const std::uint8_t> takesPart);

// Search window over the family's x range [fMin, fMax]: iSpecial 0 the range from iRangeStart to
// iRangeEnd per cent, 1 the first half, 2 the second half, any other value [0, 0]; both ends then
// moved by fShift (the shift of the family's x column).
void ClosestCurveWindow(double fMin, double fMax, int iSpecial, int iRangeStart, int iRangeEnd, double fShift,
                        double& fLo, double& fHi);

}  // namespace korva
