// Whether the closest-curve search can find every curve of a family: data lying on a curve, and
// data lying between two neighbouring curves, must be found as the curve they follow, whether
// the family's values rise, fall or cross from curve to curve. The generator refuses to write a
// family that fails; the tests put the same data through the engine.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "family.h"

namespace korva::tcgen {

// Points the search must find as one curve: rows of the family and the values there.
struct SearchProbe {
    int curve = 0;
    std::vector<std::size_t> rows;
    std::vector<double> y;
    std::string what;  // "on 3", "a third of the way from 3 to 4" ...
};

struct SearchProbes {
    std::vector<SearchProbe> probes;
    // Curves that lie more than a pixel from every other curve somewhere in the window but that no
    // probe looks for: the search cannot be asked for them.
    std::vector<int> unprobed;
};

// One pixel of the plot in the units of the searched values: a log axis of 1000 pixels over 5
// decades, or a linear axis of 500 pixels over the values' span.
double SearchPixel(const std::vector<std::vector<double>>& values, bool linear);

// Probes of the curves shown (`shown`, ascending curve numbers) in the searched column `values`
// ([curve][row], the values the search compares: decimal logarithms on log axes; NaN where a
// curve has no value), over the window [from, to] of the x range (fractions of it):
// - on curve k: its own values, at the rows where every other curve shown lies more than a pixel
//   away and, where k is the lowest, at least the near-curve distance 0.05 (closer curves share
//   the vote of a point at or below the lowest one);
// - between k and the next curve shown: a third and two thirds of the way, at the rows where they
//   lie more than a pixel apart and no other curve shown lies between them: found as k and as the
//   next one.
// A value counts at a row only when the row before it has one too (the search interpolates from
// it).
SearchProbes MakeSearchProbes(const std::vector<double>& x, const std::vector<std::vector<double>>& values,
                              const std::vector<int>& shown, double from, double to, double pixel);

// The searches of a family as the stage plans run them: the column (derivatives or Pd curves)
// and the window (fractions of the x range).
struct FamilySearch {
    bool derivatives = false;
    double from = 0.0;
    double to = 1.0;
};
std::vector<FamilySearch> FamilySearches(const FamilySpec& spec);

// The faults of the closest-curve search over a family with every curve shown: one text for each
// probe found as another curve, and for each curve no probe looks for. x, Pd and derivative
// values ([curve][row]) as the file holds them.
std::vector<std::string> SearchFaults(const FamilySpec& spec, const std::vector<double>& x,
                                      const std::vector<std::vector<double>>& pd,
                                      const std::vector<std::vector<double>>& deriv);
std::vector<std::string> SearchFaults(const FamilyData& data);

}  // namespace korva::tcgen
