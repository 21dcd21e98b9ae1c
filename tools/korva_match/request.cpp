// The match request of the command line: its options, its checks, the published reference.
#include "korva_match/report.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <sstream>

#include "support/net_parse.h"

namespace korva::match {

void AddMatchOptions(CLI::App& app, MatchRequest& r) {
    app.add_option("--model", r.model, "model to match (name or code; see --list-models)")->capture_default_str();
    app.add_option("--method", r.method, "method of the model (see --list-models)")->capture_default_str();
    app.add_option("--stage", r.stage, "starting stage (default: the model's first)")
        ->check(CLI::Validator(
            [](std::string& v) {
                const auto n = TryParseInt(v);
                return n && *n >= 0 ? std::string{} : "the stage is 0 or more (see --list-models)";
            },
            "STAGE"));
    app.add_option("--pressure-match", r.pressureMatch,
                   "match point: pressure match Pd/dp (1/pressure unit), on every time function");
    app.add_option("--time-match", r.timeMatch,
                   "match point: time match x/dt (1/hr), x the time group of the stage's family, e.g. (tD/CD)/dt "
                   "(--list-models gives each family's x and y)");
    app.add_option("--x-shift", r.xShift, "match point as the overlay's shift along time, in decades");
    app.add_option("--y-shift", r.yShift, "match point as the overlay's shift along pressure, in decades");
    app.add_option("--move", r.moves, "a further drag of the overlay, \"dx,dy\" in decades (repeatable)");
    app.add_option("--next", r.iNext, "press Next this many times (fix the stage, match the next one)");
    app.add_option("--back", r.iBack, "then press Back this many times");
    app.add_option("--curve", r.curve, "answer of the nearest-curve dialog: closest, or a curve's label value")
        ->capture_default_str();
}

std::optional<std::string> CheckMatchRequest(const MatchRequest& r) {
    if (r.pressureMatch && r.yShift) return "give the pressure match or the y shift, not both";
    if (r.timeMatch && r.xShift) return "give the time match or the x shift, not both";
    auto positive = [](const std::optional<double>& v) { return !v || (*v > 0.0 && std::isfinite(*v)); };
    auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
    if (!positive(r.pressureMatch)) return "--pressure-match must be a finite number above 0";
    if (!positive(r.timeMatch)) return "--time-match must be a finite number above 0";
    if (!finite(r.xShift)) return "--x-shift must be a finite number of decades";
    if (!finite(r.yShift)) return "--y-shift must be a finite number of decades";
    if (r.Requested() && !(r.pressureMatch || r.yShift)) return "the match point needs --pressure-match or --y-shift";
    if (r.Requested() && !(r.timeMatch || r.xShift)) return "the match point needs --time-match or --x-shift";
    for (const std::string& m : r.moves) {
        const auto comma = m.find(',');
        const auto dx = comma == std::string::npos ? std::nullopt : TryParseDouble(m.substr(0, comma));
        const auto dy = comma == std::string::npos ? std::nullopt : TryParseDouble(m.substr(comma + 1));
        if (!dx || !dy || !std::isfinite(*dx) || !std::isfinite(*dy))
            return "--move '" + m + "' must be \"dx,dy\", finite numbers of decades";
    }
    if (!r.moves.empty() && !r.Requested()) return "--move needs a match point to start from";
    if (r.iNext < 0 || r.iBack < 0) return "--next and --back count presses, 0 or more";
    if (r.curve != "closest" && !TryParseDouble(r.curve)) return "--curve must be closest or a label value";
    return std::nullopt;
}

std::string TimeAxisName(TimeFunction time) {
    switch (time) {
        case TimeFunction::kElapsed: return "Elapsed time";
        case TimeFunction::kAgarwal: return "Equivalent time";
        case TimeFunction::kSuperposition: return "Superposition equivalent time";
    }
    return "Time";
}

std::optional<std::map<std::string, double>> ParseReference(const std::string& text) {
    std::map<std::string, double> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return std::nullopt;
        const auto v = TryParseDouble(item.substr(eq + 1));
        if (!v) return std::nullopt;
        out[item.substr(0, eq)] = *v;
    }
    return out;
}

}  // namespace korva::match
