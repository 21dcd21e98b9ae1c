// The match run through the engine's host commands: the dialogs answered by script, the drag
// of the overlay to the match point, Next and Back, and the results box read back.
#include "korva_match/report.h"

#include <algorithm>
#include <cmath>

#include "korva_match/checks.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialog_presenter.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/selection_dialogs.h"
#include "support/net_parse.h"

namespace korva::match {

namespace {

// The plot window of the match: large, so that a pixel of the overlay is a small fraction of a
// decade (the engine reads the match from the overlay's pixel position).
constexpr int kMatchWindowWidth = 4000;
constexpr int kMatchWindowHeight = 3000;

// Dialog scripts of the run, as a user answers them: the family selection takes the method and
// starting stage of the request with the default family file; the nearest-curve dialog keeps the
// engine's closest curve or picks the shown curve of the requested label value.
std::shared_ptr<forms::CScriptedDialogPresenter> MatchDialogs(CKorvaGlobalData& e, const MatchRequest& r, int model,
                                                              std::string& problem) {
    auto presenter = std::make_shared<forms::CScriptedDialogPresenter>();
    presenter->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [&e, r, model, &problem](CFrmTypeCurve& f) {
        const int position = e.iTCListPositionFromMethod(model, r.method);
        if (position < 0 || !f.lst_TypeCurveMethod.SetSelectedIndex(position)) {
            problem = "model " + std::to_string(model) + " has no method " + std::to_string(r.method) + " (see --list-models)";
            return;
        }
        f.lst_TypeCurveMethod_SelectedIndexChanged();
        const int stage = std::max(r.stage, 0);
        if (!f.lst_TypeCurve_Starting.SetSelectedIndex(stage)) {
            problem = "method " + std::to_string(r.method) + " of model " + std::to_string(model) + " has no stage " +
                      std::to_string(stage) + " (see --list-models)";
            return;
        }
        f.lst_TypeCurve_Starting_SelectedIndexChanged();
        f.rdb_Default_TypeCurve.SetChecked(true);
        f.btnOK_Click();
    });
    presenter->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&e, r, &problem](CFrmTypeCurve4& f) {
        if (r.curve != "closest") {
            const double want = TryParseDouble(r.curve).value_or(0.0);
            int shown = 0, found = -1;
            e.TCEnumDisplayedCurves(shown);
            for (int d = 0; d < shown && found < 0; ++d) {
                double v = 0.0, v1 = 0.0;
                e.ConvertColumnToDcurveValues(e.TCDisplayNumToRawCurveNum(d) + 1, v, v1);
                if (std::fabs(v - want) <= 1e-6 * std::fabs(want)) found = d;
            }
            if (found < 0) {
                problem = "--curve " + r.curve + ": no shown curve of the family has that label value; the curves are";
                for (const CurveEntry& c : FamilyCurves(e)) problem += " " + c.label;
            }
            else f.nump_NearestCurve.SetValue(found + 1);
        }
        f.btn_OK_Click();
    });
    return presenter;
}

// The presenter of the process for the time of the run.
class PresenterScope {
public:
    explicit PresenterScope(std::shared_ptr<forms::IDialogPresenter> p) { forms::SetDialogPresenter(std::move(p)); }
    ~PresenterScope() { forms::SetDialogPresenter(nullptr); }
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;
};

// Decades of the plot's y axis between the user's units and the internal ones.
double PlotYDecades(const PlotQuantity& y) { return std::log10(y.factor); }

}  // namespace

void DriveMatch(Analysis& analysis, const MatchRequest& r, int model, const UserUnits& units, Report& rep) {
    CKorvaGlobalData& e = analysis.Engine();
    std::string problem;
    PresenterScope scope(MatchDialogs(e, r, model, problem));
    const std::string key = "korva-match";
    auto refuse = [&](const std::string& what) {
        if (!problem.empty()) throw InputError("--model", 0, 0, problem);
        std::string text = what;
        for (const std::string& m : analysis.TakeMessages()) text += ": " + m;
        if (!e.lpTCFamilyTPR && !e.FileInfo1.szFilename.empty()) text += " (family file " + e.FileInfo1.szFilename + ")";
        throw EngineRefusal(text);
    };

    // The movement of the match point: the overlay's x movement is log10(dt/x) and its downward
    // y movement log10(Pd/y) for the plot's y, both in internal units. The pressure match is
    // Pd/dp whatever the time function: on superposition time the plot's y is dp per unit of the
    // period's rate change, so Pd/y = Pd/dp times that rate change.
    const double fPressure = units.DeltaToUser(kTitlePressure, 1.0);
    double tx = r.timeMatch ? -std::log10(*r.timeMatch) : *r.xShift;
    double ty = r.pressureMatch ? std::log10(*r.pressureMatch * fPressure * rep.plotY.rate) : -*r.yShift + PlotYDecades(rep.plotY);
    // Drag steps, as the mouse gives them, until the overlay stands at (x, y): the engine reads the
    // movement back from the overlay's pixel position.
    auto dragTo = [&](double x, double y) {
        for (int pass = 0; pass < 4; ++pass) {
            e.DoTCCalculations();
            if (!(e.fxScale > 0.0) || !(e.fyScale > 0.0)) break;
            const long px = std::lround((x - (e.fTotalX + e.fOffsetX)) / e.fxScale);
            const long py = std::lround((y - (e.fTotalY + e.fOffsetY)) / e.fyScale);
            if (px == 0 && py == 0) break;
            e.xShiftOffset = static_cast<int>(px);
            e.yShiftOffset = static_cast<int>(py);
            e.RedrawTypeCurves(0, 1, true, e.iClosestCurve);
        }
    };

    // First move of the run: the family selection, the overlay, the drag, the end of the move
    // with the nearest-curve dialog and the results.
    if (!e.MatchTypeCurve(true, key)) refuse("the engine did not start the type-curve match");
    if (!problem.empty()) refuse("");
    const std::string point = std::string(r.pressureMatch ? "--pressure-match" : "--y-shift") + " and " +
                              (r.timeMatch ? "--time-match" : "--x-shift");
    if (auto outside = OverlayPlacementProblem(e, tx, ty)) throw InputError(point, 0, 0, *outside);
    dragTo(tx, ty);
    for (const std::string& m : r.moves) {
        const auto comma = m.find(',');
        tx += TryParseDouble(m.substr(0, comma)).value_or(0.0);
        ty -= TryParseDouble(m.substr(comma + 1)).value_or(0.0);
        if (auto outside = OverlayPlacementProblem(e, tx, ty)) throw InputError("--move " + m, 0, 0, *outside);
        dragTo(tx, ty);
    }
    if (!e.MatchTypeCurve(true, key)) refuse("the engine did not finish the move");
    if (!problem.empty()) refuse("");
    // Next: the stage is fixed and the next one loaded, then placed where it was carried over to.
    for (int i = 0; i < r.iNext; ++i) {
        if (!e.NextTypeCurve()) refuse("Next was refused");
        if (!e.MatchTypeCurve(true, key) || !e.MatchTypeCurve(true, key)) refuse("the engine did not match the next stage");
    }
    for (int i = 0; i < r.iBack; ++i)
        if (!e.BackTypeCurve()) refuse("Back was refused");

    rep.matched = e.iTCMatchStage > 0;
    rep.stages = ReadStages(analysis, model, units, rep.plotY);
    // The nearest-curve dialog of the first move took the requested curve.
    if (r.curve != "closest")
        for (StageMatch& st : rep.stages)
            if (st.stage == e.iFirstStage) st.bCurveChosen = true;
    rep.results = ReadResults(analysis, units);
}

std::vector<ResultLine> ReadResults(Analysis& analysis, const UserUnits& units) {
    std::vector<ResultLine> out;
    auto graph = analysis.Engine().GraphAt(analysis.TypeCurvePlot());
    if (!graph) return out;
    const RESULT_DATA& box = graph->Results;
    for (int i = 0; i < box.iNoOfResults && i < kMaxPlotResults; ++i) {
        ResultLine l;
        l.iTitleID = box.iResultID[static_cast<std::size_t>(i)];
        const double internal = box.fResult[static_cast<std::size_t>(i)];
        // Shown as the utility library shows a parameter: its format, its unit.
        forms::TextBox text("txtValue");
        forms::Label unit("lblUnit");
        analysis.Utils().DisplayParameterValues(l.iTitleID, text, unit, internal);
        l.text = text.GetText();
        l.unit = unit.GetText();
        l.name = units.Name(l.iTitleID);
        l.symbol = units.Symbol(l.iTitleID);
        l.value = units.ToUser(l.iTitleID, internal);
        out.push_back(l);
    }
    return out;
}

Report RunMatch(Analysis& analysis, const AnalysisSetup& setup, const MatchRequest& request, const UserUnits& units) {
    CKorvaGlobalData& e = analysis.Engine();
    Report r;
    r.dataFile = setup.test.file;
    r.well = setup.well.szWellName;
    r.testPeriod = analysis.TestPeriod();
    r.testKind = analysis.TestPeriodKind();
    r.timeName = TimeAxisName(setup.time);
    r.loglogPoints = static_cast<int>(analysis.LogLogRows().size());
    if (auto g = e.GraphAt(analysis.LogLogPlot())) {
        r.tp = g->fTp;
        r.q0 = units.ToUser(kTitleOilRate, e.fTypeCurveReferenceRate(*g));
    }
    r.given = request;
    r.plotY = PlotY(units, setup.time, analysis.RateChange());
    r.bFromRest = analysis.FromRest();
    if (!request.Requested()) {
        r.hints = ReadHints(analysis.LogLogRows(), r.plotY);
        return r;
    }
    const auto model = ResolveModel(e, request.model);
    if (!model) throw InputError("--model", 0, 0, "no model named '" + request.model + "' (see --list-models)");
    e.Reservoir.lpLayers[0].ResModel.iModelType = *model;
    for (const ModelPlan& p : ModelPlans(e))
        if (p.code == *model) r.model = p.name;
    analysis.BuildTypeCurvePlot(setup.time, kMatchWindowWidth, kMatchWindowHeight);
    DriveMatch(analysis, request, *model, units, r);
    return r;
}
}  // namespace korva::match
