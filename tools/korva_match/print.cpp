// The report printed as text or JSON.
#include "korva_match/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "support/net_format.h"

namespace korva::match {

namespace {

using Json = nlohmann::ordered_json;

// A number for JSON: null when it is not finite (JSON has no NaN).
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

std::string PressureMatchUnit(const UserUnits& units) { return "1/" + units.Unit(kTitlePressure); }

// The match point an engineer would read off the data for the storage-and-skin family: radial
// flow where the derivative levels off at dpD/d ln t = 0.5, storage on the unit-slope line pD = tD/CD.
struct Suggestion {
    double pressureMatch = 0.0, timeMatch = 0.0;
};
std::optional<Suggestion> Suggest(const Report& r) {
    if (!r.hints.radial || !r.hints.unitSlope || !(r.hints.radial->level > 0.0)) return std::nullopt;
    if (!r.plotY.xName.empty()) return std::nullopt;  // the production-data curves have other axes
    const double perRate = r.loglogY.bPerRate ? r.loglogY.userRate : 1.0;
    Suggestion s;
    s.pressureMatch = 0.5 / (r.hints.radial->level * perRate);
    s.timeMatch = s.pressureMatch * *r.hints.unitSlope * perRate;
    return s;
}

std::string Lowercase(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

std::string CurveWord(const StageMatch& s) { return s.bCurveChosen ? "chosen curve" : "closest curve"; }

}  // namespace

void PrintText(std::ostream& out, const Report& r, const UserUnits& units) {
    out << "Well " << r.well << ", test period " << r.testPeriod << " (" << r.testKind << ") of " << r.dataFile << "\n";
    if (r.bFromRest)
        out << "Drawdown from rest at q = " << FormatG(r.q0, 6) << ' ' << units.Unit(kTitleOilRate) << "\n";
    else
        out << "Producing time tp = " << FormatG(r.tp, 6) << " hr, reference rate q = " << FormatG(r.q0, 6) << ' '
            << units.Unit(kTitleOilRate) << "\n";
    out << "Log-log plot: " << r.loglogPoints << " points on " << r.timeName << ", " << r.loglogY.name
        << " and derivative (" << r.loglogY.unit << ")\n";
    if (!r.plotY.xName.empty())
        out << "Production-data plot: " << r.plotY.name << " (" << r.plotY.unit << ") against " << r.plotY.xName << " ("
            << r.plotY.xUnit << ")\n";
    if (!r.matched) {
        if (!r.refusal.empty()) return;
        out << "\nNo match was made: give the match point with --pressure-match (Pd/dp, " << PressureMatchUnit(units)
            << ")\nand --time-match (x/dt, 1/hr), or --x-shift and --y-shift in decades; --list-models gives the\n"
               "x and y of each family.\n";
        if (const auto& rf = r.hints.radial)
            out << "  Radial flow: the derivative lies flat at " << FormatG(rf->level, 4) << ' ' << r.loglogY.unit << " from "
                << FormatG(rf->tFrom, 4) << " to " << FormatG(rf->tTo, 4) << " hr of " << Lowercase(r.timeName) << " ("
                << rf->points << " points)\n";
        else
            out << "  Radial flow: the derivative lies flat over no half log cycle after the storage hump; read the\n"
                   "  match point off the --png or --loglog-csv\n";
        if (r.hints.unitSlope)
            out << "  Unit-slope line of the earliest points: " << r.loglogY.name << " / t = " << FormatG(*r.hints.unitSlope, 4)
                << ' ' << r.loglogY.unit << "/hr\n";
        if (const auto s = Suggest(r))
            out << "  For the storage-and-skin family (derivative 0.5 in radial flow, pD = tD/CD on the unit slope):\n"
                << "    --pressure-match " << FormatG(s->pressureMatch, 3) << " --time-match " << FormatG(s->timeMatch, 3)
                << "\n";
        return;
    }
    out << "\nType-curve match: " << r.model << "\n";
    if (r.given.pressureMatch || r.given.timeMatch)
        out << "Match point given: pressure match = "
            << (r.given.pressureMatch ? FormatG(*r.given.pressureMatch, 6) + " " + r.plotY.matchUnit : "-")
            << ", time match = " << (r.given.timeMatch ? FormatG(*r.given.timeMatch, 6) + " " + r.plotY.timeMatchUnit : "-")
            << "\n";
    for (const StageMatch& s : r.stages) {
        out << "Stage " << s.stage << " " << s.name;
        if (!s.xGroup.empty()) out << ": x = " << s.xGroup << ", y = " << s.yGroup;
        out << "\n  shifts x " << FormatG(s.xShift, 6) << ", y " << FormatG(s.yShift, 6)
            << " decades; time match " << FormatG(s.timeMatch, 6) << ' ' << r.plotY.timeMatchUnit << ", pressure match "
            << FormatG(s.pressureMatch, 6) << ' ' << r.plotY.matchUnit << "; " << CurveWord(s) << ' ' << s.curveLabel
            << (s.lateCurveValue != 0.0 ? ", late curve " + FormatG(s.lateCurveValue, 6) : std::string()) << "\n";
    }
    out << "\nResults\n";
    std::size_t wn = 0, ws = 0;
    for (const ResultLine& l : r.results) {
        wn = std::max(wn, l.name.size());
        ws = std::max(ws, l.text.size());
    }
    for (const ResultLine& l : r.results) {
        std::string line = "  " + l.name + std::string(wn - l.name.size(), ' ') + "  " + l.symbol + " = " + l.text;
        if (!l.unit.empty()) line += " " + l.unit;
        auto ref = r.reference.find(l.symbol);
        if (ref != r.reference.end()) {
            line += std::string(std::max<std::size_t>(2, ws + 12 - l.text.size() - l.unit.size()), ' ');
            line += "published " + FormatG(ref->second, 6) + (l.unit.empty() ? "" : " " + l.unit);
        }
        out << line << "\n";
    }
    for (const Report::Note& n : r.notes) out << "Note: " << n.what << ": " << n.advice << "\n";
}

void PrintJson(std::ostream& out, const Report& r, const UserUnits& units) {
    Json j;
    j["program"] = "korva-match";
    j["version"] = ProgramVersion();
    j["data"] = r.dataFile;
    j["well"] = r.well;
    j["test_period"] = r.testPeriod;
    j["test_kind"] = r.testKind;
    j["from_rest"] = r.bFromRest;
    j["unit_system"] = units.System() == 1 ? "metric" : "oilfield";
    j["tp_hr"] = Number(r.tp);
    j["rate"] = {{"value", Number(r.q0)}, {"unit", units.Unit(kTitleOilRate)}};
    j["loglog_points"] = r.loglogPoints;
    j["time_function"] = r.timeName;
    j["plot_x"] = {{"quantity", r.plotY.xName.empty() ? r.timeName : r.plotY.xName}, {"unit", r.plotY.xUnit}};
    j["plot_y"] = {{"quantity", r.plotY.name}, {"unit", r.plotY.unit}};
    const MatchRequest& g = r.given;
    Json given = {{"model", g.model}, {"method", g.method}, {"stage", g.stage}, {"curve", g.curve}};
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
                              {"curve", {{"label", s.curveLabel}, {"value", Number(s.curveValue)}, {"chosen", s.bCurveChosen}}},
                              {"late_curve", Number(s.lateCurveValue)}});
        j["stages"] = stages;
        // The stage the run stands at, under the names the output had before it listed every
        // stage, for readers of one-stage output.
        if (!r.stages.empty()) {
            const StageMatch& s = r.stages.back();
            j["stage"] = s.stage;
            j["stage_name"] = s.name;
            j["family"] = s.name;
            j["x_shift"] = Number(s.xShift);
            j["y_shift"] = Number(s.yShift);
            j["closest_curve"] = s.curveLabel;
            j["curve_value"] = Number(s.curveValue);
        }
        Json results = Json::array();
        for (const ResultLine& l : r.results) {
            Json e = {{"id", l.iTitleID}, {"name", l.name}, {"symbol", l.symbol}, {"value", Number(l.value)},
                      {"text", l.text},   {"unit", l.unit}};
            if (auto ref = r.reference.find(l.symbol); ref != r.reference.end()) e["published"] = Number(ref->second);
            results.push_back(e);
        }
        j["results"] = results;
        if (!r.notes.empty()) {
            Json notes = Json::array();
            for (const Report::Note& n : r.notes) notes.push_back(n.what + ": " + n.advice);
            j["notes"] = notes;
        }
    } else if (r.refusal.empty()) {
        Json hints = Json::object();
        if (const auto& rf = r.hints.radial)
            hints["radial_flow"] = {{"from_hr", Number(rf->tFrom)},
                                    {"to_hr", Number(rf->tTo)},
                                    {"points", rf->points},
                                    {"level", {{"value", Number(rf->level)}, {"unit", r.loglogY.unit}}}};
        if (r.hints.unitSlope) hints["unit_slope"] = {{"value", Number(*r.hints.unitSlope)}, {"unit", r.loglogY.unit + "/hr"}};
        if (const auto s = Suggest(r))
            hints["storage_and_skin_match"] = {{"pressure_match", Number(s->pressureMatch)}, {"time_match", Number(s->timeMatch)}};
        j["hints"] = hints;
    }
    if (!r.refusal.empty()) j["refused"] = r.refusal;
    out << j.dump(2) << '\n';
}

void PrintJsonFailure(std::ostream& out, const std::string& kind, const std::string& message) {
    out << Json{{"program", "korva-match"}, {"version", ProgramVersion()}, {"error", {{"kind", kind}, {"message", message}}}}.dump(2)
        << '\n';
}

}  // namespace korva::match
