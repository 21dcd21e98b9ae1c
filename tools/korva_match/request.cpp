// The match request of the command line: its options, its checks, the published reference.
#include "korva_match/report.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <set>
#include <sstream>

#include "korva_match/curve_answer.h"
#include "support/net_parse.h"

namespace korva::match {

namespace {

// Turns the command line into a MatchRequest and finds the faults in it. AddMatchOptions binds
// each option to a field of the request, and once the parse has filled them CheckMatchRequest
// tests what one option alone cannot show, such as two options that exclude each other. The
// starting stage and the text of a further stage go through the same CheckPoint, so both keep the
// same rules. A fault comes back as message text, and the first one found ends the check. The time
// axis names and the reference list are read apart from the request.
constexpr const char* kStageHelp =
    "match the next stage of the method's plan (repeatable, in plan order): Next fixes the stage "
    "before, then the overlay is moved to this stage's point, given as \"name=value ...\" with the "
    "names time-match, pressure-match, x-shift, y-shift, curve and late-curve of the starting "
    "stage's options, e.g. --next-stage \"time-match=0.02\"; a stage whose pressure position is "
    "carried over takes only its time match, one that does not move \"\" (--list-models lists the "
    "stages)";

// A number as the user writes one on the command line: without the group separators the .NET
// grammar takes ("0,02" is no 2).
std::optional<double> OptionNumber(const std::string& text) {
    if (text.find(',') != std::string::npos) return std::nullopt;
    // Infinity or NaN is not ruled out here; each caller tests for a finite value itself.
    return TryParseDouble(text);
}

// "closest", a label value, or two label values joined by a comma.
bool bCurveAnswer(const std::string& text) {
    if (text == "closest") return true;
    // rfind from position 0 is a starts-with test, and 7 is the length of "number:", so "number:3"
    // leaves "3". Only the form is checked here, not whether the family has such a curve.
    if (text.rfind("number:", 0) == 0) return TryParseInt(text.substr(7)).has_value();
    return ParseCurveAnswer(text).has_value();
}

// The pressure match and the y shift both set the position along pressure, the time match and the
// x shift the one along time, so each axis takes one of its pair. Mixing across axes, such as a
// pressure match with an x shift, passes, and so does a point with nothing set.
std::optional<std::string> CheckPoint(const StagePoint& p, const std::string& where) {
    if (p.pressureMatch && p.yShift) return where + ": give the pressure match or the y shift, not both";
    if (p.timeMatch && p.xShift) return where + ": give the time match or the x shift, not both";
    auto positive = [](const std::optional<double>& v) { return !v || (*v > 0.0 && std::isfinite(*v)); };
    // Shifts are in decades, so zero and negative values are valid, unlike the matches, which are
    // factors and must be above 0.
    auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
    if (!positive(p.pressureMatch)) return where + ": the pressure match must be a finite number above 0";
    if (!positive(p.timeMatch)) return where + ": the time match must be a finite number above 0";
    if (!finite(p.xShift)) return where + ": the x shift must be a finite number of decades";
    if (!finite(p.yShift)) return where + ": the y shift must be a finite number of decades";
    if (!bCurveAnswer(p.curve) || !bCurveAnswer(p.lateCurve))
        return where + ": a curve answer is closest, number:N (the Nth shown curve), or the curve's label as "
                       "printed, with or without its names (CDe2S=3162.28, 3162.28, 3162; M=0.01, F=0.1)";
    return std::nullopt;
}

}  // namespace

// The names must stay the same as those the --production-data option accepts in AddMatchOptions;
// an empty name, the option not given, yields 0.
int ProductionDataKind(const std::string& name) {
    if (name == "radial") return 1;
    if (name == "fracture") return 4;
    if (name == "fincon") return 8;
    return 0;
}

// Splits the text into name=value items at spaces and semicolons, fills a point from them and
// checks it as a whole. "time-match=0.02;curve=1" gives a time match of 0.02 and the curve answer
// "1". A comma does not separate items, since a curve answer may hold one. Empty text gives a
// point that places nothing, which is valid.
std::optional<StagePoint> ParseStagePoint(const std::string& text, std::string& problem) {
    StagePoint p;
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ';') c = ' ';
    std::istringstream in(spaced);
    std::string item;
    std::set<std::string> given;
    while (in >> item) {
        // The first '=' splits the item, so a curve label keeps its own: "curve=CDe2S=3162.28"
        // gives the value "CDe2S=3162.28".
        const auto eq = item.find('=');
        const std::string name = eq == std::string::npos ? item : item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string{} : item.substr(eq + 1);
        if (eq != std::string::npos && !given.insert(name).second) {
            problem = "--next-stage '" + text + "': " + name + " is given twice";
            return std::nullopt;
        }
        // Read for every item but used only through take; for a curve answer such as "0.01,0.1" it
        // is empty and does no harm.
        const auto number = OptionNumber(value);
        auto take = [&](std::optional<double>& into) {
            if (!number) return false;
            into = *number;
            return true;
        };
        bool ok = false;
        if (name == "pressure-match") ok = take(p.pressureMatch);
        else if (name == "time-match") ok = take(p.timeMatch);
        else if (name == "x-shift") ok = take(p.xShift);
        else if (name == "y-shift") ok = take(p.yShift);
        else if (name == "curve") ok = (p.curve = value, true);
        else if (name == "late-curve") ok = (p.lateCurve = value, true);
        // The test for '=' is needed because a bare "curve" would otherwise pass with an empty
        // answer.
        if (!ok || eq == std::string::npos) {
            problem = "--next-stage '" + text + "': '" + item +
                      "' is not one of time-match, pressure-match, x-shift, y-shift, curve, late-curve = a value";
            return std::nullopt;
        }
    }
    // Runs after the last item, because a clash such as time-match with x-shift shows only once
    // all are read.
    if (auto fault = CheckPoint(p, "--next-stage '" + text + "'")) {
        problem = *fault;
        return std::nullopt;
    }
    return p;
}

// The parser writes into `r` through references, so the request must outlive the parse. Its
// defaults must be in place before this call, as capture_default_str copies them into the help.
void AddMatchOptions(CLI::App& app, MatchRequest& r) {
    app.add_option("--model", r.model, "model to match (name or code; see --list-models)")->capture_default_str();
    app.add_option("--method", r.method, "method of the model (see --list-models)")->capture_default_str();
    app.add_option("--stage", r.stage,
                   "starting stage (default: the model's first); with --production-data fincon the conductivity "
                   "file, 0 = FCD 100 ... 9 = all")
        ->check(CLI::Validator(
            [](std::string& v) {
                // A CLI11 validator returns an empty string for a good value and the message
                // otherwise. Negative stages are refused, which keeps -1 to mean that none was
                // given.
                const auto n = TryParseInt(v);
                return n && *n >= 0 ? std::string{} : "the stage is 0 or more (see --list-models)";
            },
            "STAGE"));
    app.add_option("--pressure-match", r.pressureMatch,
                   "match point: pressure match Pd/dp (1/pressure unit), on every time function; on the "
                   "production-data curves qD/(q/dp) (pressure unit per rate unit)");
    app.add_option("--time-match", r.timeMatch,
                   "match point: time match x/dt (1/hr), x the time group of the stage's family, e.g. (tD/CD)/dt "
                   "(--list-models gives each family's x and y); on the production-data curves tDA/te (1/day)");
    app.add_option("--x-shift", r.xShift, "match point as the overlay's shift along time, in decades");
    app.add_option("--y-shift", r.yShift, "match point as the overlay's shift along pressure, in decades");
    app.add_option("--move", r.moves, "a further drag of the overlay, \"dx,dy\" in decades (repeatable)");
    app.add_option("--curve", r.curve,
                   "answer of the nearest-curve dialog: closest, number:N (the dialog's curve number N), or a "
                   "curve's label value (two joined by a comma for a family with two labels)")
        ->capture_default_str();
    app.add_option("--late-curve", r.lateCurve,
                   "the total-system (late-time) curve of the double-porosity radial stage, as --curve")
        ->capture_default_str();
    app.add_option("--next-stage", r.nextStages, kStageHelp);
    app.add_option("--back", r.iBack, "then press Back this many times");
    app.add_option("--zwd", r.zwd, "answer of the Zwd list of a horizontal well of unknown length (0.1, 0.2 ...)");
    app.add_option("--force-k", r.forceK,
                   "force the permeability at the starting stage (user units): the stage then moves along time only");
    app.add_option("--pext", r.pext, "extrapolated pressure of the analysed period (user units), after the match");
    app.add_option("--selected-point", r.selectedPoint,
                   "McKinley: the data point selected before Next, by its elapsed time (hr)");
    app.add_option("--lw", r.lw, "horizontal-well length (user units)");
    app.add_option("--production-data", r.productionData,
                   "match the production-data curves of a drawdown on their log-log axes (rate-normalised pressure "
                   "against material-balance time): radial, fracture or fincon; another period is refused")
        ->check(CLI::IsMember({"radial", "fracture", "fincon"}));
}

std::optional<std::string> CheckMatchRequest(const MatchRequest& r) {
    const StagePoint first = r.FirstStage();
    if (auto fault = CheckPoint(first, "the match point")) return fault;
    // A forced permeability takes the place of the pressure position, so only a time match or x
    // shift may go with it.
    if (r.forceK && (r.pressureMatch || r.yShift))
        return "give the pressure match (or y shift) or the forced permeability, not both";
    for (const std::string& m : r.moves) {
        // Splits at the first comma: "0.1,-0.05" gives dx 0.1 and dy -0.05. A second comma stays
        // in the dy text, where OptionNumber refuses it.
        const auto comma = m.find(',');
        const auto dx = comma == std::string::npos ? std::nullopt : OptionNumber(m.substr(0, comma));
        const auto dy = comma == std::string::npos ? std::nullopt : OptionNumber(m.substr(comma + 1));
        if (!dx || !dy || !std::isfinite(*dx) || !std::isfinite(*dy))
            return "--move '" + m + "' must be \"dx,dy\", finite numbers of decades";
    }
    for (const std::string& s : r.nextStages) {
        std::string problem;
        // Parsed only to find a fault; the request keeps the text.
        if (!ParseStagePoint(s, problem)) return problem;
    }
    // An option counts as given when it differs from its default, so an explicit "closest" passes
    // without a match point. Model, method, stage and production data are left out and need no
    // match point. A negative Back count is left to its own message below.
    const bool anyMatchOption = !r.moves.empty() || !r.nextStages.empty() || r.iBack > 0 || r.pext || r.selectedPoint ||
                                r.curve != "closest" || r.lateCurve != "closest" || r.zwd || r.lw;
    if (anyMatchOption && !r.Requested())
        return "--curve, --late-curve, --zwd, --lw, --move, --next-stage, --back, --pext and --selected-point need a "
               "match point";
    if (r.iBack < 0) return "--back counts presses, 0 or more";
    // Negating the valid range also refuses NaN, for which every comparison is false; the next
    // checks do the same.
    if (r.zwd && !(*r.zwd > 0.0 && *r.zwd < 1.0)) return "--zwd must lie between 0 and 1";
    if (r.lw && !(*r.lw > 0.0)) return "--lw must be above 0";
    if (r.selectedPoint && !(*r.selectedPoint > 0.0)) return "--selected-point must be an elapsed time above 0";
    if (r.selectedPoint && r.nextStages.empty())
        return "--selected-point is the data point selected before Next: give the next stage with --next-stage";
    return std::nullopt;
}

std::string TimeAxisName(TimeFunction time) {
    switch (time) {
        case TimeFunction::kElapsed: return "Elapsed time";
        case TimeFunction::kAgarwal: return "Equivalent time";
        case TimeFunction::kSuperposition: return "Superposition equivalent time";
    }
    // Reached only by a value outside the enumerators.
    return "Time";
}

std::optional<std::map<std::string, double>> ParseReference(const std::string& text, std::string* problem) {
    // Lets each fault be returned in one statement; `problem` may be null when the caller does not
    // want the reason.
    auto fail = [&](const std::string& what) -> std::optional<std::map<std::string, double>> {
        if (problem) *problem = what;
        return std::nullopt;
    };
    std::map<std::string, double> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        // An '=' at position 0 means an empty name, as in "=5", and is refused like a missing one.
        if (eq == std::string::npos || eq == 0) return fail("--reference '" + text + "' is not a list of name=value");
        const auto v = OptionNumber(item.substr(eq + 1));
        if (!v) return fail("--reference '" + text + "' is not a list of name=value");
        const std::string name = item.substr(0, eq);
        if (!std::isfinite(*v)) return fail("--reference: " + item + " is not a finite number");
        // emplace does not overwrite an existing entry, so its false flag reveals the repeated
        // name. Names are not compared with any list of known symbols.
        if (!out.emplace(name, *v).second) return fail("--reference: " + name + " is given twice");
    }
    return out;
}

}  // namespace korva::match
