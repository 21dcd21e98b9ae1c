// The match korva-match runs on the analysis and what it reports: the request from the command
// line, the run through the engine's type-curve commands, the results printed as text or JSON and
// the plot written as PNG.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "korva_match/analysis.h"

namespace CLI {
class App;
}

namespace korva::match {

// The match point of one stage: the usual matches or the overlay's shifts, and the answers of
// the nearest-curve dialog ("closest" keeps the engine's choice; a label value, or two joined by a
// comma for a family with two labels, picks that curve; the late curve is the total-system curve
// of the double-porosity radial stage).
struct StagePoint {
    std::optional<double> pressureMatch, timeMatch, xShift, yShift;
    std::string curve = "closest";
    std::string lateCurve = "closest";
    bool Placed() const { return pressureMatch || timeMatch || xShift || yShift; }
};

// What the command line asks of the match.
struct MatchRequest {
    std::string model = "radial homogeneous";  // model name or code (see --list-models)
    int method = 0;
    int stage = -1;  // starting stage; -1 the model's first
    // The match point of the starting stage: the usual pressure match Pd/dp (1/pressure unit) and
    // time match x/dt (1/hr), or the overlay's shifts in decades; with the nearest-curve answers.
    std::optional<double> pressureMatch, timeMatch, xShift, yShift;
    std::string curve = "closest";
    std::string lateCurve = "closest";
    // Further drags of the overlay, each "dx,dy" in decades, after the placement.
    std::vector<std::string> moves;
    // One match point per further stage of the plan, in order ("time-match=0.02,curve=1"): Next
    // fixes the stage before and the stage is moved to its point.
    std::vector<std::string> nextStages;
    int iBack = 0;  // "Back" steps after those
    // Answer of the Zwd list of the horizontal-well families of unknown length (0.1 ... 0.9).
    std::optional<double> zwd;
    // Forced permeability at the starting stage, in the user's units.
    std::optional<double> forceK;
    // The extrapolated pressure of the analysed period, user units.
    std::optional<double> pext;
    // The data point selected on the McKinley plot before Next: its elapsed time in hours.
    std::optional<double> selectedPoint;
    // Horizontal-well length (user units).
    std::optional<double> lw;
    // Production-data curves on their log-log axes: "" none, else radial, fracture or fincon.
    std::string productionData;

    StagePoint FirstStage() const { return {pressureMatch, timeMatch, xShift, yShift, curve, lateCurve}; }
    bool Requested() const { return FirstStage().Placed() || forceK; }
};
// The production-data curve kind (igPDATC) of a name; 0 for none.
int ProductionDataKind(const std::string& name);
// A further stage's match point from its text; nullopt with the fault in `problem`.
std::optional<StagePoint> ParseStagePoint(const std::string& text, std::string& problem);
void AddMatchOptions(CLI::App& app, MatchRequest& request);
// The fault of a request, or nullopt.
std::optional<std::string> CheckMatchRequest(const MatchRequest& request);

// One result as the results box shows it, in the user's units.
struct ResultLine {
    int iTitleID = 0;
    std::string name, symbol, unit, text;
    double value = 0.0;
};

struct Report {
    std::string well, testKind, timeName, dataFile;
    int testPeriod = 0;
    double tp = 0.0;  // hr
    double q0 = 0.0;  // reference rate of the match, user units
    int loglogPoints = 0;
    bool matched = false;
    std::string model, family, curveLabel;
    double curveValue = 0.0;
    int stage = 0;        // plan stage the run stands at
    std::string stageName;
    double xShift = 0.0, yShift = 0.0;  // decades, as placed
    // Every matched stage of the run, in plan order from the starting stage (the results box
    // holds the results of all of them).
    struct Stage {
        int stage = 0;  // plan stage
        std::string name;
        int movement = 0;                   // 0 free, 1 moves only along pressure, 2 only along time, 3 fixed
        double xShift = 0.0, yShift = 0.0;  // decades
        std::string curveLabel, lateCurveLabel;
        double curveValue = 0.0, lateCurveValue = 0.0;
    };
    std::vector<Stage> stages;
    std::vector<ResultLine> results;
    std::map<std::string, double> reference;  // by symbol, user units
    std::string refusal;                      // why the match did not run (the run continues)
};

// The x axis name of a time function ("Equivalent time" ...).
std::string TimeAxisName(TimeFunction time);
// "k=21.5 C=0.077 S=-3.5" to a map; nullopt when it cannot be read; empty text gives an empty map.
std::optional<std::map<std::string, double>> ParseReference(const std::string& text);

// The results box of the type-curve plot, in the user's units, formatted as the utility library
// shows a parameter.
std::vector<ResultLine> ReadResults(Analysis& analysis, const UserUnits& units);

// The match run through the engine's host commands, answering its dialogs by script; fills the
// match part of the report. Throws EngineRefusal (with the engine's messages) when a command is
// refused, InputError for a method, stage or curve the model does not have.
void DriveMatch(Analysis& analysis, const MatchRequest& request, int model, const UserUnits& units, Report& report);

// Runs the match the request asks for (none when it gives no match point) and collects the report.
Report RunMatch(Analysis& analysis, const AnalysisSetup& setup, const MatchRequest& request, const UserUnits& units);

// The models of the stage plans with their methods and stages, named from the string tables.
struct ModelPlan {
    int code = 0;
    std::string name;  // as the family selection names the model
    struct Method {
        int code = 0;
        std::string name;
        std::vector<std::string> stages;
    };
    std::vector<Method> methods;
};
std::vector<ModelPlan> ModelPlans(CKorvaGlobalData& engine);
// The McKinley method of model 1, which the engine's method list does not offer: the host adds
// an entry of this name for it.
inline constexpr const char* kMcKinleyMethodName = "McKinley";
// A model given by code or by name (case-insensitive); nullopt for an unknown name.
std::optional<int> ResolveModel(CKorvaGlobalData& engine, const std::string& text);

// Prints the models, methods and stages of the stage plans; returns the exit code.
int ListModels(Analysis& analysis, std::ostream& out, bool json);

void PrintText(std::ostream& out, const Report& report, const UserUnits& units);
void PrintJson(std::ostream& out, const Report& report, const UserUnits& units);

// The plot as PNG: the type-curve plot with the overlay when matched, else the log-log plot.
bool WritePlotPng(const std::string& path, Analysis& analysis, const Report& report, const UserUnits& units);

}  // namespace korva::match
