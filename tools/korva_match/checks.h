// What korva-match checks before it runs the engine or reports a result: that every input is a
// regular file and no output would overwrite an input, that a match has the well, layer and
// fluid values it needs, that the analysed period puts data on the log-log plot, and that a
// match point leaves the overlay on the plot.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korva_match/analysis.h"
#include "korva_match/report.h"

namespace korva::match {

// The model the request names (by code or name), checked with its method and starting stage
// against the stage plans; throws InputError naming the option that names what is not there.
int CheckedModel(CKorvaGlobalData& engine, const MatchRequest& request);

// Throws InputError naming the file when it is not a regular file that can be opened.
void CheckInputFile(const std::string& path);

// Why `path` cannot take the output of `option`, or nullopt: its folder does not exist, it is not
// a regular file or a new name, or it is one of the inputs or the other output.
struct NamedPath {
    std::string option, path;
};
std::optional<std::string> OutputProblem(const NamedPath& output, const std::vector<NamedPath>& others);

// The well, layer and fluid values a match needs and does not have, as one message naming each
// with where it can be given; nullopt when all are there.
std::optional<std::string> MissingMatchValues(const WellData& well);

// Why the log-log plot of the analysed period cannot be matched (no point, and why; fewer points
// than a match needs) or nullopt.
std::optional<std::string> LogLogPlotProblem(Analysis& analysis, const UserUnits& units, bool bMatch);

// Why the analysed period cannot be matched because no rate change starts it (a rest before the
// first rate, or a rate history that never flows), or nullopt: its pressure responds to nothing,
// and the engine would normalise it by a rate of 1.
std::optional<std::string> RateChangeProblem(Analysis& analysis);

// Why the analysed period cannot be matched although it puts points on the log-log plot: its
// pressure moves the wrong way for the rate change that starts it over most of its rows (a
// drawdown's pressure that rises, a build-up's that falls), or nullopt. Two of every three pairs
// of rows, an earlier and a later one whose pressures differ, moving so: the scatter of a gauge
// and the wrong-way stretches of a sound test (phase redistribution, a tide) stay far below that.
std::optional<std::string> PressureTrendProblem(Analysis& analysis, const UserUnits& units);

// Why the smoothing leaves the log-log plot without any derivative point, or nullopt.
std::optional<std::string> SmoothingProblem(Analysis& analysis, double fSmoothing);

// Why the overlay of the loaded family, moved by (moveX, moveY) decades as the engine measures
// its movement, lies outside the type-curve plot, or nullopt.
std::optional<std::string> OverlayPlacementProblem(CKorvaGlobalData& engine, double moveX, double moveY);

}  // namespace korva::match
