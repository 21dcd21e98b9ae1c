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
#include "korva_match/hint.h"
#include "korva_match/search_window.h"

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

// The y of the log-log and type-curve plots: the pressure change, or on superposition time the
// pressure change per unit rate change of the period, or on the production-data curves the rate
// over the pressure change. `factor` takes an internal value to the user's units; `rate` is the
// internal rate change the pressure change is divided by (1 when it is not); `matchFactor` takes
// the pressure match (user units) to the family's y over the internal plot y. The x is the time
// function's in hours, or on the production-data curves `xName` in `xUnit`; on the McKinley plot
// (`bTransposed`) the pressure change is on x and the elapsed time in minutes on y.
struct PlotQuantity {
    std::string name = "pressure change";
    std::string unit;
    std::string xName;  // empty: the time function
    std::string xUnit = "hr";
    double factor = 1.0;
    double rate = 1.0;
    double userRate = 1.0;  // the same rate in the user's units
    bool bPerRate = false;
    double matchFactor = 1.0;
    std::string matchUnit, timeMatchUnit = "1/hr";  // units of the pressure and time matches
    bool bTransposed = false;
};
PlotQuantity PlotY(const UserUnits& units, TimeFunction time, double rateChange, bool bProductionData = false);
// The McKinley plot: the pressure change itself, whatever the time function of the log-log plot.
PlotQuantity McKinleyPlotY(const UserUnits& units);
inline constexpr const char* kMcKinleyTimeName = "Elapsed time";
inline constexpr const char* kMcKinleyTimeUnit = "min";

// One result as the results box shows it, in the user's units.
struct ResultLine {
    int iTitleID = 0;
    std::string name, symbol, unit, text;
    double value = 0.0;
};

// One matched stage of the run: where the overlay stands and the curve the data follow.
struct StageMatch {
    int stage = 0;                  // plan stage
    std::string name;               // as the stage list names it
    std::string xGroup, yGroup;     // what the family's x and y are ("tD/CD", "pD")
    double xShift = 0.0, yShift = 0.0;  // decades along the plot's axes (user units)
    double timeMatch = 0.0;         // x/dt, 1/hr
    double pressureMatch = 0.0;     // Pd/dp, 1/user pressure unit, whatever the time function
    bool bForcedX = false, bForcedY = false;  // placed by a forced parameter
    std::string curveLabel;         // "CDe2S=1E+04"
    double curveValue = 0.0;
    bool bCurveChosen = false;      // --curve chose it; otherwise the engine's closest curve
    // The second curve of the double-porosity radial stage (the total system); 0 for the others.
    double lateCurveValue = 0.0;
    bool bLateCurveChosen = false;
    // The closest-curve search at the stage's finish (the late curve's of the double-porosity
    // radial stage apart): its window and the data points that voted there.
    std::optional<SearchWindow> window, lateWindow;
    // No curve is the closest: the engine's search had no vote and gave the family's first curve,
    // which the stage then holds (and its results read).
    bool bNoClosest() const { return !bCurveChosen && window && window->bRestsOnNothing(); }
    bool bNoLateClosest() const { return !bLateCurveChosen && lateWindow && lateWindow->bRestsOnNothing(); }
};

// What a run without a match point shows of the data: the two things a match point is read
// from. Nullopt where the data have none.
struct MatchHints {
    std::optional<RadialStretch> radial;  // radial flow on the derivative, its level in plot y unit
    // On a double-porosity model: the trough of the interporosity flow before radial flow.
    std::optional<RadialStretch> transition;
    bool bDoublePorosity = false;         // read as a double-porosity reservoir (--model)
    std::optional<double> unitSlope;      // dp/t of the earliest points, plot y unit per hr
    // The storage-and-skin family laid on the data: up to the end of radial flow; on a
    // double-porosity model at the level of radial flow, up to the storage hump's peak; without
    // radial flow over the whole test with its level free, from the curves' shape alone.
    struct Fit {
        enum class Basis { kRadialFlow, kRadialLevel, kShape };
        Basis basis = Basis::kRadialFlow;
        std::string curve;                      // "CDe2S=3162.28"
        double pressureMatch = 0.0;             // Pd/dp, 1/user pressure unit
        double timeMatch = 0.0;                 // (tD/CD)/t, 1/hr
        double rms = 0.0;                       // decades
        double tTo = 0.0;                       // hr: the last time fitted
    };
    std::optional<Fit> fit;
    std::string fitProblem;  // why the family could not be laid on the data ("" when it was, or not tried)
};

struct Report {
    std::string well, testKind, timeName, dataFile;
    int testPeriod = 0;
    double tp = 0.0;  // hr
    bool bFromRest = false;  // a drawdown with no flow before it
    bool bRateStep = false;  // a change from one flowing rate to another: q0 is that change
    double q0 = 0.0;  // reference rate of the match, user units
    int loglogPoints = 0;
    PlotQuantity plotY;    // what the type-curve plot holds
    PlotQuantity loglogY;  // what the log-log plot holds: plotY but on the production-data curves
    bool matched = false;
    std::string model;
    MatchRequest given;              // the match point and choices of the command line
    std::vector<StageMatch> stages;  // every matched stage, from the first
    std::vector<ResultLine> results;  // the results box: every stage's results
    std::map<std::string, double> reference;  // by symbol, user units
    MatchHints hints;                         // without a match point
    std::string refusal;                      // why the match did not run (the run continues)
    struct Note {
        std::string what, advice;
    };
    std::vector<Note> notes;  // what the reader must know of the results
    // One pixel of the match window in decades along time and along pressure: the overlay is
    // placed to the nearest pixel (0 without a match).
    double pixelTime = 0.0, pixelPressure = 0.0;
};

// The program's version.
std::string ProgramVersion();

// The x axis name of a time function ("Equivalent time" ...).
std::string TimeAxisName(TimeFunction time);
// "k=21.5 C=0.077 S=-3.5" to a map; nullopt when it cannot be read (not name=value, a value that
// is not a finite number, a name given twice), with why in `problem`; empty text gives an empty map.
std::optional<std::map<std::string, double>> ParseReference(const std::string& text, std::string* problem = nullptr);

// The results box of the type-curve plot, in the user's units, formatted as the utility library
// shows a parameter.
std::vector<ResultLine> ReadResults(Analysis& analysis, const UserUnits& units);

// What a family's axes hold (the groups of its x and y) and what tells its curves apart.
struct FamilyInfo {
    std::string curves, x, y;
};
// By family index (0-23); empty for any other.
FamilyInfo FamilyOf(int iFamily);

// Radial flow on the derivative (on a double-porosity model with the transition before it) and the
// unit-slope line of the log-log rows, in the plot's y unit.
MatchHints ReadHints(const std::vector<LogLogRow>& rows, const PlotQuantity& y, bool bDoublePorosity = false);
// The storage-and-skin family's curve and match point closest to the log-log rows, as the hints
// say where (nothing on a double-porosity model without radial flow, or when the family cannot
// be read). Leaves the engine without a family.
void FitStorageAndSkin(Analysis& analysis, const std::vector<LogLogRow>& rows, const PlotQuantity& y, MatchHints& hints);

// The matched stages of the run as the engine holds them, from the first stage on. A stage whose
// family is no longer loaded takes its curve's label from `labels` (the engine's text, taken
// while it was), or else one made of the family's curve names and the stage's curve value.
std::vector<StageMatch> ReadStages(Analysis& analysis, int model, const UserUnits& units, const PlotQuantity& y,
                                   const std::map<int, std::string>& labels = {});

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
    struct Stage {
        std::string name;  // as the stage list names it
        FamilyInfo family;
    };
    struct Method {
        int code = 0;
        std::string name;
        std::vector<Stage> stages;
    };
    std::vector<Method> methods;
};
std::vector<ModelPlan> ModelPlans(CKorvaGlobalData& engine);
// The McKinley method of model 1, which the engine's method list does not offer: the host adds
// an entry of this name for it.
inline constexpr const char* kMcKinleyMethodName = "McKinley";
// A model given by code or by name (case-insensitive); nullopt for an unknown name.
std::optional<int> ResolveModel(CKorvaGlobalData& engine, const std::string& text);
// The model a request matches: that of its production-data curves, else --model resolved.
std::optional<int> MatchModel(CKorvaGlobalData& engine, const MatchRequest& request);
// Loads the family that the start of the request's match reads (stage, Zwd, production-data
// curves), through the family selection answered as the match answers it, without a plot.
// Throws as DriveMatch does.
void LoadMatchFamily(Analysis& analysis, const MatchRequest& request, int model);

// The curves of the loaded family: each one's label text and first label value.
struct CurveEntry {
    std::string label;
    double value = 0.0;
};
std::vector<CurveEntry> FamilyCurves(CKorvaGlobalData& engine);
// Prints the curves of the family of the request's model, method and stage (--list-curves).
int ListCurves(Analysis& analysis, const MatchRequest& request, std::ostream& out, bool json);

// Prints the models, methods and stages of the stage plans; returns the exit code.
int ListModels(Analysis& analysis, std::ostream& out, bool json);

void PrintText(std::ostream& out, const Report& report, const UserUnits& units);
void PrintJson(std::ostream& out, const Report& report, const UserUnits& units);
// A run that ended without a report ("input" or "refused") as JSON.
void PrintJsonFailure(std::ostream& out, const std::string& kind, const std::string& message);

// The plot as PNG: the match report on the type-curve plot when matched (the matched curves and
// their neighbours, or the whole family), else the log-log plot with the lines a match point is
// read from.
bool WritePlotPng(const std::string& path, Analysis& analysis, const Report& report, bool bWholeFamily = false);

}  // namespace korva::match
