// The report printed as text or JSON.
#include "korva_match/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "korva_match/engineer_format.h"
#include "korva_match/printable.h"
#include "support/net_format.h"

namespace korva::match {

namespace {

using Json = nlohmann::ordered_json;

// A number for JSON: null when it is not finite (JSON has no NaN).
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Built from the user's pressure unit, for the hint in PrintText that asks for a match point; the
// stage lines and the JSON take their unit from plotY.matchUnit instead.
std::string PressureMatchUnit(const UserUnits& units) { return "1/" + units.Unit(kTitlePressure); }

// The match point suggested for the storage-and-skin family: its curves laid on the data up to
// the end of radial flow; without that fit, radial flow where the derivative levels off at
// dpD/d ln t = 0.5 and storage on the unit-slope line pD = tD/CD.
struct Suggestion {
    // Factors that turn data into curve coordinates: pD is pressure times pressureMatch, and tD/CD
    // is hours times timeMatch.
    double pressureMatch = 0.0, timeMatch = 0.0;
    // Points into the Report's own hints, so a Suggestion must not outlive the Report it was made
    // from. Null when the match point was computed from the radial level and the unit slope.
    const MatchHints::Fit* fit = nullptr;
};
// A curve fit takes precedence over the two-line estimate. The estimate needs both a radial level
// and a unit slope, and without them the result is nullopt, so callers print no suggestion.
std::optional<Suggestion> Suggest(const Report& r) {
    if (!r.plotY.xName.empty()) return std::nullopt;  // the production-data curves have other axes
    if (r.hints.fit) return Suggestion{r.hints.fit->pressureMatch, r.hints.fit->timeMatch, &*r.hints.fit};
    // The test on the level guards the division below; written as a negated comparison, it turns
    // away NaN as well as zero and negative levels.
    if (!r.hints.radial || !r.hints.unitSlope || !(r.hints.radial->level > 0.0)) return std::nullopt;
    // When the plotted pressure is divided by the rate, the level and the slope are too.
    // Multiplying by the rate brings them back to plain pressure, which is what the pressure match
    // applies to.
    const double perRate = r.loglogY.bPerRate ? r.loglogY.userRate : 1.0;
    Suggestion s;
    // With a level of 50 psi and no division by rate, 0.5 / 50 gives a pressure match of 0.01 per
    // psi.
    s.pressureMatch = 0.5 / (r.hints.radial->level * perRate);
    // On the unit slope, pressure is slope times t and pD equals tD/CD, so the time match is the
    // pressure match times the slope: 0.01 times 400 psi/hr gives 4 per hour. The rate cancels
    // out, so the result is the same for data per unit rate.
    s.timeMatch = s.pressureMatch * *r.hints.unitSlope * perRate;
    return s;
}

// Lowers just the first letter, so that a time name can stand inside a sentence while capitals
// further on, as in symbols, stay as they are.
std::string Lowercase(std::string s) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 127, hence the cast to unsigned char.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

std::string CurveWord(const StageMatch& s) { return s.bCurveChosen ? "chosen curve" : "closest curve"; }

// A result as an engineer writes it: 4 significant digits, in plain notation from 1e-4 to 1e6
// (25840, 0.07714, -3.305), else as 2.584e+07.
std::string Sig4(double v) {
    if (!std::isfinite(v)) return FormatG(v, 4);
    // Zero has no logarithm, so it must leave before the exponent is taken below.
    if (v == 0.0) return "0";
    char b[48];
    // Rounding comes first and the exponent is read from the rounded value, because rounding can
    // carry into the next decade: 999960 becomes 1.000e+06, whose exponent 6 selects the
    // e-notation, where the raw value would have given 5.
    std::snprintf(b, sizeof b, "%.3e", v);
    const double rounded = std::strtod(b, nullptr);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    if (exponent < -4 || exponent >= 6) return b;
    // Decimals are 3 minus the exponent, but not below 0. For 0.07714 the exponent is -2, giving 5
    // decimals. For 25837 it is 4, giving none, and printing the rounded value shows 25840 rather
    // than a fifth digit.
    std::snprintf(b, sizeof b, "%.*f", std::max(0, 3 - exponent), rounded);
    return WithoutTrailingZeros(b);
}

// Where a search window lies on the family and on the data: "tD/CD 0.01 to 10", and on a line of
// its own "(0.000226 to 0.226 hr; the data lie from 0.5 to 100 hr)".
std::string WindowText(const SearchWindow& w, const std::string& xGroup) {
    std::string text = xGroup + " " + FormatG(w.familyFrom, 3) + " to " + FormatG(w.familyTo, 3) + "\n    (" +
                       FormatG(w.from, 3) + " to " + FormatG(w.to, 3) + " " + w.unit;
    // The data range is added only when its upper end is positive, so a window without a known
    // range still gives a complete text.
    if (w.dataTo > 0.0) text += "; the data lie from " + FormatG(w.dataFrom, 3) + " to " + FormatG(w.dataTo, 3) + " " + w.unit;
    return text + ")";
}

// The curve lines of a stage: the closest or chosen curve, or that there is none and why.
std::string CurveText(const StageMatch& s) {
    // The main curve and the late curve are judged separately, and the late part is appended to
    // the first. Either search may have come up empty while the other found a curve.
    std::string out;
    // The window is dereferenced without a check here, so bNoClosest() may be true only for a
    // stage that has a window. The same holds for bNoLateClosest() and lateWindow below.
    if (s.bNoClosest())
        out = "no closest curve: no data point lay in its search window, " + WindowText(*s.window, s.xGroup) +
              "\n  the stage holds the family's first curve " + s.curveLabel;
    else
        out = CurveWord(s) + ' ' + s.curveLabel;
    if (s.bNoLateClosest())
        out += "\n  no closest late curve: no data point lay in its late search window, " + WindowText(*s.lateWindow, s.xGroup) +
               "\n  the stage holds the family's first curve " + Sig4(s.lateCurveValue) + " as its late curve";
    else if (s.lateCurveValue != 0.0)
        out += ", late curve " + Sig4(s.lateCurveValue);
    // A lateCurveValue of 0 means that the stage has no late curve, and then nothing is added
    // about one.
    return out;
}

// The counterpart of WindowText for JSON. It leaves out the range of the data but gives the point
// count, by which a reader can recognise a search that had no data.
Json WindowJson(const SearchWindow& w) {
    return {{"family_from", Number(w.familyFrom)}, {"family_to", Number(w.familyTo)}, {"from", Number(w.from)},
            {"to", Number(w.to)},                  {"unit", w.unit},                   {"points", w.points}};
}

// Where the command line asked a stage to stand and where the overlay stands: the differences
// along time and pressure, in decades (0 where the stage was not placed along that direction,
// or was placed by a forced parameter).
struct Placement {
    // Measured as asked against placed. A larger shift goes with a smaller match, so the sign
    // depends on which of the two was given; PixelNote looks at the magnitudes only.
    double time = 0.0, pressure = 0.0;
    std::string asked;  // "time match 12 became 11.99"
};
// Rebuilds the requested position from the given point plus the moves, then compares it with the
// stage. Time and pressure are handled independently, so one may be given as a match and the other
// as a shift.
Placement PlacementOf(const StagePoint& p, const std::vector<std::string>& moves, const StageMatch& s, const PlotQuantity& y) {
    // The moves add up, each written as "dx,dy" or just "dx", in decades. For example "0.1,-0.05"
    // followed by "0.2" gives dx = 0.3 and dy = -0.05. Text that strtod cannot read counts as 0.
    double dx = 0.0, dy = 0.0;
    for (const std::string& m : moves) {
        const auto comma = m.find(',');
        dx += std::strtod(m.substr(0, comma).c_str(), nullptr);
        if (comma != std::string::npos) dy += std::strtod(m.substr(comma + 1).c_str(), nullptr);
    }
    Placement out;
    // Appends to the same sentence, with a comma between a time part and a pressure part. Six
    // digits are used because a move of less than a pixel could vanish in the four of Sig4.
    auto became = [&](const std::string& what, double asked, double placed, const std::string& unit) {
        out.asked += (out.asked.empty() ? "" : ", ") + what + " " + FormatG(asked, 6) + " became " + FormatG(placed, 6) +
                     (unit.empty() ? "" : " " + unit);
    };
    if (!s.bForcedX && p.timeMatch) {
        // A match is a factor and a move is in decades, so the move enters as a power of ten with
        // its sign reversed: a time match of 12 moved by 0.3 asks for 12 / 1.995, about 6.01. A
        // match takes precedence over a shift when both are present.
        const double asked = *p.timeMatch * std::pow(10.0, -dx);
        out.time = std::log10(asked / s.timeMatch);
        if (out.time != 0.0) became("time match", asked, s.timeMatch, y.timeMatchUnit);
    } else if (!s.bForcedX && p.xShift) {
        // Shifts are already in decades, so the move is simply added and the difference needs no
        // logarithm.
        out.time = *p.xShift + dx - s.xShift;
        if (out.time != 0.0) became("x shift", *p.xShift + dx, s.xShift, "decades");
    }
    // Works as for time above, with dy in place of dx; a pressure direction set by a forced
    // parameter keeps its difference of 0.
    if (!s.bForcedY && p.pressureMatch) {
        const double asked = *p.pressureMatch * std::pow(10.0, -dy);
        out.pressure = std::log10(asked / s.pressureMatch);
        if (out.pressure != 0.0) became("pressure match", asked, s.pressureMatch, y.matchUnit);
    } else if (!s.bForcedY && p.yShift) {
        out.pressure = *p.yShift + dy - s.yShift;
        if (out.pressure != 0.0) became("y shift", *p.yShift + dy, s.yShift, "decades");
    }
    return out;
}

// The note that the match point was placed to the nearest pixel of the match window, when
// that moved a stage off the point asked (by no more than a pixel); empty otherwise.
std::string PixelNote(const Report& r) {
    // Without a positive pixel size in both directions there is nothing to measure a displacement
    // against, so no note is made.
    if (!(r.pixelTime > 0.0) || !(r.pixelPressure > 0.0) || r.stages.empty()) return {};
    // points[i] has to describe r.stages[i]: the first stage comes from the main options, the
    // later ones from their texts in the order given.
    std::vector<StagePoint> points{r.given.FirstStage()};
    for (const std::string& text : r.given.nextStages) {
        std::string problem;
        // A text that does not parse still takes up a place as a default point, so that the points
        // after it keep their index. The problem message is not used here.
        points.push_back(ParseStagePoint(text, problem).value_or(StagePoint{}));
    }
    std::string moved;
    const double kTiny = 1e-9;  // decades: the same point
    // Bounded by both sizes, since the number of points asked for and the number of stages in the
    // report need not be equal.
    for (std::size_t i = 0; i < points.size() && i < r.stages.size(); ++i) {
        // The moves belong to the first stage; later stages are compared with their own points
        // alone.
        const Placement p = PlacementOf(points[i], i == 0 ? r.given.moves : std::vector<std::string>{}, r.stages[i], r.plotY);
        // A stage is reported when it is off by more than rounding noise but by no more than 1.01
        // pixels in both directions, the extra hundredth allowing for rounding. Asking 12 and
        // getting 11.99 is 0.00036 decades, which passes with a pixel of 0.001.
        const bool bTime = std::fabs(p.time) > kTiny, bPressure = std::fabs(p.pressure) > kTiny;
        // More than a pixel off is not the pixel's doing (a carried-over or forced position).
        if ((!bTime && !bPressure) || std::fabs(p.time) > 1.01 * r.pixelTime || std::fabs(p.pressure) > 1.01 * r.pixelPressure)
            continue;
        // The stage number is named only when more than one point was given; with a single point
        // there is nothing to tell apart.
        moved += "\n  " + (points.size() > 1 ? "stage " + std::to_string(r.stages[i].stage) + " " : "") + p.asked;
    }
    if (moved.empty()) return {};
    return "the match point is placed to the nearest pixel of the match window\n  (a pixel is " + Sig4(r.pixelTime) +
           " decades of time, " + Sig4(r.pixelPressure) + " of pressure):" + moved;
}

}  // namespace

// Writes the heading for every report, then takes one of three ways: a refused match ends there,
// an unmatched report gets hints and a suggested match point, and a matched one gets its stages,
// results and notes.
void PrintText(std::ostream& out, const Report& r, const UserUnits& units) {
    out << "Well: " << r.well << "\nData: test period " << r.testPeriod << " (" << r.testKind << ") of " << PrintableName(r.dataFile) << "\n";
    if (r.bFromRest)
        out << "Drawdown from rest at q = " << FormatG(r.q0, 6) << ' ' << units.Unit(kTitleOilRate) << "\n";
    else
        out << "Producing time tp = " << FormatG(r.tp, 6) << " hr, reference rate " << (r.bRateStep ? "change dq" : "q")
            << " = " << FormatG(r.q0, 6) << ' ' << units.Unit(kTitleOilRate) << "\n";
    out << "Log-log plot: " << r.loglogPoints << " points on " << r.timeName << ", " << r.loglogY.name
        << " and derivative (" << r.loglogY.unit << ")\n";
    if (!r.plotY.xName.empty())
        out << "Production-data plot: " << r.plotY.name << " (" << r.plotY.unit << ") against " << r.plotY.xName << " ("
            << r.plotY.xUnit << ")\n";
    if (!r.matched) {
        // The refusal's text is not written here, just the heading above; PrintJson does carry it,
        // as "refused".
        if (!r.refusal.empty()) return;
        out << "\nNo match was made: give the match point with --pressure-match (Pd/dp, " << PressureMatchUnit(units)
            << ")\nand --time-match (x/dt, 1/hr), or --x-shift and --y-shift in decades; --list-models gives the\n"
               "x and y of each family.\n";
        const MatchHints& h = r.hints;
        const MatchHints::Fit* fit = h.fit ? &*h.fit : nullptr;
        // Gives level, time range and point count in one phrase, shared by radial flow and the
        // transition so that both read alike.
        auto stretch = [&](const RadialStretch& st) {
            return FormatG(st.level, 4) + ' ' + r.loglogY.unit + " from " + FormatG(st.tFrom, 4) + " to " +
                   FormatG(st.tTo, 4) + " hr of " + Lowercase(r.timeName) + " (" + std::to_string(st.points) + " points)";
        };
        if (h.radial)
            out << "  Radial flow: the derivative lies flat at " << stretch(*h.radial)
                << (h.transition ? ", after the transition" : "") << "\n";
        else if (fit && fit->basis == MatchHints::Fit::Basis::kShape)
            out << "  Radial flow: the derivative lies flat over no half log cycle after the storage hump\n";
        else
            out << "  Radial flow: the derivative lies flat over no half log cycle after the storage hump; read the\n"
                   "  match point off the --png or --loglog-csv\n";
        // A trough of a single point has no extent, so it is given as a level reached at one time
        // instead of a flat stretch.
        if (const auto& t = h.transition) {
            if (t->points > 1)
                out << "  Transition (interporosity flow): the derivative's trough lies flat at " << stretch(*t) << "\n";
            else
                out << "  Transition (interporosity flow): the derivative's trough reaches " << FormatG(t->level, 4) << ' '
                    << r.loglogY.unit << " at " << FormatG(t->tFrom, 4) << " hr of " << Lowercase(r.timeName) << "\n";
        }
        if (h.unitSlope)
            out << "  Unit-slope line of the earliest points: " << r.loglogY.name << " / t = " << FormatG(*h.unitSlope, 4)
                << ' ' << r.loglogY.unit << "/hr\n";
        // The wording follows how the match point was found. The three branches with a fit name
        // its basis, its curve and its rms misfit; the last two cover the estimate from level and
        // unit slope, with the reason when the family could not be read.
        if (const auto s = Suggest(r)) {
            if (s->fit && s->fit->basis == MatchHints::Fit::Basis::kRadialLevel)
                out << "  For the storage-and-skin family: at the level of radial flow (derivative 0.5), its curves lie\n"
                    << "  closest on the storage hump up to its peak (" << FormatG(s->fit->tTo, 4) << " hr) at " << s->fit->curve
                    << ", within " << FormatG(s->fit->rms, 2) << " decade rms, at\n";
            else if (s->fit && s->fit->basis == MatchHints::Fit::Basis::kShape)
                out << "  For the storage-and-skin family, from the curves' shape alone (no radial flow gives their\n"
                    << "  level): they lie closest on the whole test (to " << FormatG(s->fit->tTo, 4) << " hr) at "
                    << s->fit->curve << ", within " << FormatG(s->fit->rms, 2) << " decade rms, at\n";
            else if (s->fit)
                out << "  For the storage-and-skin family: its curves lie closest on the data up to the end of radial\n"
                    << "  flow (" << FormatG(s->fit->tTo, 4) << " hr) at " << s->fit->curve << ", within "
                    << FormatG(s->fit->rms, 2) << " decade rms, at\n";
            else if (!h.fitProblem.empty())
                out << "  The storage-and-skin family was not read: " << h.fitProblem << "\n"
                    << "  Its match point from the level and the unit slope (derivative 0.5 in radial flow, pD = tD/CD\n"
                    << "  on the unit slope):\n";
            else
                out << "  For the storage-and-skin family (derivative 0.5 in radial flow, pD = tD/CD on the unit slope):\n";
            // Written as command-line options, so the line can be added to the next run as it
            // stands. Three digits are enough for a starting point.
            out << "    --pressure-match " << FormatG(s->pressureMatch, 3) << " --time-match " << FormatG(s->timeMatch, 3)
                << "\n";
        }
        return;
    }
    out << "\nType-curve match: " << r.model << "\n";
    // Echoes match factors only, with a dash for the one not given; a position given purely as
    // shifts prints no such line.
    if (r.given.pressureMatch || r.given.timeMatch)
        out << "Match point given: pressure match = "
            << (r.given.pressureMatch ? FormatG(*r.given.pressureMatch, 6) + " " + r.plotY.matchUnit : "-")
            << ", time match = " << (r.given.timeMatch ? FormatG(*r.given.timeMatch, 6) + " " + r.plotY.timeMatchUnit : "-")
            << "\n";
    for (const StageMatch& s : r.stages) {
        out << "Stage " << s.stage << " " << s.name;
        // A stage without an axis group prints just its number and name.
        if (!s.xGroup.empty()) out << ": x = " << s.xGroup << ", y = " << s.yGroup;
        out << "\n  time match " << Sig4(s.timeMatch) << ' ' << r.plotY.timeMatchUnit << ", pressure match "
            << Sig4(s.pressureMatch) << ' ' << r.plotY.matchUnit << " (shifts x " << Sig4(s.xShift) << ", y "
            << Sig4(s.yShift) << " decades)\n  " << CurveText(s) << "\n";
    }
    out << "\nResults\n";
    // The results are laid out in passes: the longest name sets the column of the symbols, then
    // the longest finished line sets the column of the published values. Widths count bytes, not
    // characters.
    std::size_t wn = 0;
    for (const ResultLine& l : r.results) wn = std::max(wn, l.name.size());
    std::vector<std::string> lines;
    std::size_t wl = 0;
    for (const ResultLine& l : r.results) {
        lines.push_back("  " + l.name + std::string(wn - l.name.size(), ' ') + "  " + l.symbol + " = " + Sig4(l.value) +
                        (l.unit.empty() ? "" : " " + l.unit));
        wl = std::max(wl, lines.back().size());
    }
    for (std::size_t i = 0; i < r.results.size(); ++i) {
        const ResultLine& l = r.results[i];
        std::string line = lines[i];
        // Published values are looked up by symbol, so a result's symbol must match the key in
        // reference exactly. With a widest line of 30 and a line of 24, 10 spaces are added; no
        // line exceeds wl, so the unsigned subtraction cannot wrap.
        if (auto ref = r.reference.find(l.symbol); ref != r.reference.end())
            line += std::string(wl + 4 - line.size(), ' ') + "published " + Sig4(ref->second) + (l.unit.empty() ? "" : " " + l.unit);
        out << line << "\n";
    }
    if (const std::string pixel = PixelNote(r); !pixel.empty()) out << "Note: " << pixel << "\n";
    for (const Report::Note& n : r.notes) out << "Note: " << n.what << ": " << n.advice << "\n";
}

// The object keeps its keys in the order they are assigned, so moving a statement changes the
// output's layout. Numbers go out unrounded, unlike the text report, and those that are not finite
// become null.
void PrintJson(std::ostream& out, const Report& r, const UserUnits& units) {
    Json j;
    j["program"] = "korva-match";
    j["version"] = ProgramVersion();
    // The file name goes in as it is, without PrintableName, because the JSON writer escapes
    // control characters itself.
    j["data"] = r.dataFile;
    j["well"] = r.well;
    j["test_period"] = r.testPeriod;
    j["test_kind"] = r.testKind;
    j["from_rest"] = r.bFromRest;
    j["unit_system"] = units.System() == 1 ? "metric" : "oilfield";
    j["tp_hr"] = Number(r.tp);
    j["rate"] = {{"value", Number(r.q0)}, {"unit", units.Unit(kTitleOilRate)}};
    if (r.bRateStep) j["rate"]["quantity"] = "rate change dq";
    j["loglog_points"] = r.loglogPoints;
    j["time_function"] = r.timeName;
    // On a transposed plot the measured quantity lies along x and time along y, so the two
    // descriptions change places.
    if (r.plotY.bTransposed) {
        j["plot_x"] = {{"quantity", r.plotY.name}, {"unit", r.plotY.unit}};
        j["plot_y"] = {{"quantity", kMcKinleyTimeName}, {"unit", kMcKinleyTimeUnit}};
    } else {
        j["plot_x"] = {{"quantity", r.plotY.xName.empty() ? r.timeName : r.plotY.xName}, {"unit", r.plotY.xUnit}};
        j["plot_y"] = {{"quantity", r.plotY.name}, {"unit", r.plotY.unit}};
    }
    const MatchRequest& g = r.given;
    Json given = {{"model", g.model}, {"method", g.method}};
    // Keys in this object from here on are mostly optional: one that is absent means the option
    // was not given, which a reader can tell from a given value of 0.
    if (g.stage >= 0) given["stage"] = g.stage;  // else the model's first
    given["curve"] = g.curve;
    if (g.pressureMatch) given["pressure_match"] = {{"value", Number(*g.pressureMatch)}, {"unit", r.plotY.matchUnit}};
    if (g.timeMatch) given["time_match"] = {{"value", Number(*g.timeMatch)}, {"unit", r.plotY.timeMatchUnit}};
    if (g.xShift) given["x_shift"] = Number(*g.xShift);
    if (g.yShift) given["y_shift"] = Number(*g.yShift);
    j["match_given"] = given;
    j["matched"] = r.matched;
    if (r.matched) {
        j["model"] = r.model;
        Json stages = Json::array();
        for (const StageMatch& s : r.stages)
            stages.push_back({{"stage", s.stage},
                              {"name", s.name},
                              {"x", s.xGroup},
                              {"y", s.yGroup},
                              {"x_shift", Number(s.xShift)},
                              {"y_shift", Number(s.yShift)},
                              {"time_match", {{"value", Number(s.timeMatch)}, {"unit", r.plotY.timeMatchUnit}}},
                              {"pressure_match", {{"value", Number(s.pressureMatch)}, {"unit", r.plotY.matchUnit}}},
                              {"forced", {{"x", s.bForcedX}, {"y", s.bForcedY}}},
                              {"curve",
                               {{"label", s.curveLabel},
                                {"value", Number(s.curveValue)},
                                {"chosen", s.bCurveChosen},
                                {"closest", !s.bCurveChosen && !s.bNoClosest()}}}});
        // A second pass adds the keys that only some stages have. It relies on the array having
        // been filled in the order of r.stages, so that index i means the same stage in both.
        for (std::size_t i = 0; i < r.stages.size(); ++i) {
            const StageMatch& s = r.stages[i];
            // The search that proposed the curve: points 0 when no data point lay in its window.
            if (s.window) stages[i]["search_window"] = WindowJson(*s.window);
            // The total-system curve only of the stage that has one.
            if (s.lateCurveValue != 0.0) {
                stages[i]["late_curve"] = Number(s.lateCurveValue);
                // False both for a late curve that was chosen and for one merely held because its
                // search found no data; late_search_window with 0 points marks the latter.
                stages[i]["late_curve_closest"] = !s.bLateCurveChosen && !s.bNoLateClosest();
            }
            if (s.lateWindow) stages[i]["late_search_window"] = WindowJson(*s.lateWindow);
        }
        j["stages"] = stages;
        // The stage the run stands at, under the names the output had before it listed every
        // stage, for readers of one-stage output.
        if (!r.stages.empty()) {
            // The last stage in the list is the one the run stands at. "family" repeats the stage
            // name under a second key.
            const StageMatch& s = r.stages.back();
            j["stage"] = s.stage;
            j["stage_name"] = s.name;
            j["family"] = s.name;
            j["x_shift"] = Number(s.xShift);
            j["y_shift"] = Number(s.yShift);
            // No closest curve where the search had no vote.
            j["closest_curve"] = s.bNoClosest() ? Json(nullptr) : Json(s.curveLabel);
            // Null here, while the stage's entry in "stages" still shows the first curve it holds,
            // with "closest" false.
            j["curve_value"] = s.bNoClosest() ? Json(nullptr) : Number(s.curveValue);
        }
        Json results = Json::array();
        for (const ResultLine& l : r.results) {
            // "value" is the full number and "text" the report's own wording of it, which can
            // differ from the four digits that PrintText makes from the value.
            Json e = {{"id", l.iTitleID}, {"name", l.name}, {"symbol", l.symbol}, {"value", Number(l.value)},
                      {"text", l.text},   {"unit", l.unit}};
            if (auto ref = r.reference.find(l.symbol); ref != r.reference.end()) e["published"] = Number(ref->second);
            results.push_back(e);
        }
        j["results"] = results;
        // The pixel sizes are given as numbers for the reader to judge by; the sentence from
        // PixelNote appears only in the text report.
        j["match_window_pixel"] = {{"time_decades", Number(r.pixelTime)}, {"pressure_decades", Number(r.pixelPressure)}};
        if (!r.notes.empty()) {
            Json notes = Json::array();
            for (const Report::Note& n : r.notes) notes.push_back(n.what + ": " + n.advice);
            j["notes"] = notes;
        }
    } else if (r.refusal.empty()) {
        // Reached only when nothing was matched and nothing refused. The object is written even
        // when it is empty, so "hints" is present in each such output.
        Json hints = Json::object();
        if (const auto& rf = r.hints.radial)
            hints["radial_flow"] = {{"from_hr", Number(rf->tFrom)},
                                    {"to_hr", Number(rf->tTo)},
                                    {"points", rf->points},
                                    {"level", {{"value", Number(rf->level)}, {"unit", r.loglogY.unit}}}};
        if (const auto& t = r.hints.transition)
            hints["transition"] = {{"from_hr", Number(t->tFrom)},
                                   {"to_hr", Number(t->tTo)},
                                   {"points", t->points},
                                   {"level", {{"value", Number(t->level)}, {"unit", r.loglogY.unit}}}};
        if (r.hints.unitSlope) hints["unit_slope"] = {{"value", Number(*r.hints.unitSlope)}, {"unit", r.loglogY.unit + "/hr"}};
        // The same suggestion that PrintText offers, at full precision and with units. "basis",
        // "curve", "fitted_to_hr" and "rms_decades" appear only with a curve fit; without them the
        // match point comes from the level and the unit slope.
        if (const auto s = Suggest(r)) {
            Json m = {{"pressure_match", {{"value", Number(s->pressureMatch)}, {"unit", r.plotY.matchUnit}}},
                      {"time_match", {{"value", Number(s->timeMatch)}, {"unit", r.plotY.timeMatchUnit}}}};
            if (!r.hints.fitProblem.empty()) m["family_not_read"] = r.hints.fitProblem;
            if (s->fit) {
                using Basis = MatchHints::Fit::Basis;
                m["basis"] = s->fit->basis == Basis::kShape         ? "curve shape"
                             : s->fit->basis == Basis::kRadialLevel ? "radial flow level"
                                                                    : "radial flow";
                m["curve"] = s->fit->curve;
                m["fitted_to_hr"] = Number(s->fit->tTo);
                m["rms_decades"] = Number(s->fit->rms);
            }
            hints["storage_and_skin_match"] = m;
        }
        j["hints"] = hints;
    }
    // Stands after both branches, so a refusal is reported whatever the value of "matched".
    if (!r.refusal.empty()) j["refused"] = r.refusal;
    // Well and file names may hold bytes that are not valid UTF-8, on which dump throws by
    // default; the replace handler writes the Unicode replacement character instead, so the output
    // is still produced.
    out << j.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

// For a run that has no report to print. It starts with the same "program" and "version" keys as
// PrintJson, and the "error" object tells the two outputs apart.
void PrintJsonFailure(std::ostream& out, const std::string& kind, const std::string& message) {
    out << Json{{"program", "korva-match"}, {"version", ProgramVersion()}, {"error", {{"kind", kind}, {"message", message}}}}
               .dump(2, ' ', false, Json::error_handler_t::replace)
        << '\n';
}

}  // namespace korva::match
