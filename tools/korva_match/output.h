// Output files of korva-match. Every file is written under a temporary name beside its place and
// renamed when complete, so a failed run leaves no partial file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "korva_match/analysis.h"

namespace korva::match {

// Writes through `write` (given the temporary path) and renames onto `path`; false, with the
// temporary file removed, when `write` fails or the rename does.
bool WriteAtomically(const std::string& path, const std::function<bool(const std::string& tmp)>& write);

// The log-log table as CSV in the user's units: elapsed or equivalent time, the plot's y (the
// pressure change, or per unit rate on superposition time) and its derivative (empty where there
// is none); the header names each column's unit.
struct PlotQuantity;
bool WriteLogLogCsv(const std::string& path, const std::vector<LogLogRow>& rows, const PlotQuantity& y,
                    const std::string& timeName);

// Number text as the engine formats a value of a title ("{0:G7}" unless the title says otherwise).
std::string FormatTitleValue(IKorUtils& utils, int iTitleID, double userValue);

}  // namespace korva::match
