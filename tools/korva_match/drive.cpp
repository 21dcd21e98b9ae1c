// The match run through the engine's host commands: the dialogs answered by script, the drag of
// the overlay to each stage's match point, Next and Back, the forced permeability and the
// extrapolated pressure, and the results box read back.
#include "korva_match/report.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "core/CFrmGetParam1.h"
#include "core/host_constants.h"
#include "korva_match/checks.h"
#include "korva_match/curve_answer.h"
#include "core/records_plot.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialog_presenter.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "typecurves/curve_filter_dialog.h"
#include "typecurves/display_dialogs.h"
#include "typecurves/force_dialogs.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/overlay.h"
#include "typecurves/selection_dialogs.h"
#include "typecurves/tc_tables.h"

namespace korva::match {

namespace {

// The plot window of the match: large, so that a pixel of the overlay is a small fraction of a
// decade (the engine reads the match from the overlay's pixel position). A family that would
// need a larger overlay than the engine draws at this size gets a smaller window (FitOverlay).
constexpr int kMatchWindowWidth = 4000;
constexpr int kMatchWindowHeight = 3000;
// The share of the engine's largest overlay that a fitted overlay may take: room for the rounding
// of its size to whole pixels.
constexpr double kOverlayFill = 0.95;
constexpr int kTitleWellLength = 15;
constexpr int kMcKinleyEarlyFamily = 2;
constexpr int kTitleLambda = 17;
constexpr int kFirstHorizontalModel = 1001;
constexpr int kLastHorizontalModel = 1004;

// Movement status of a stage: which directions of the overlay are fixed.
constexpr int kStatusFree = 0;
constexpr int kStatusXFixed = 1;
constexpr int kStatusYFixed = 2;
constexpr int kStatusBothFixed = 3;

// The position of a stage as the user gives it, in internal decades of the data over the family:
// along time, and along the plot's y quantity (the pressure change, per unit rate on
// superposition time, the rate over the pressure change on the production-data curves); either
// may be absent.
struct Position {
    std::optional<double> time, pressure;
};

Position PositionOf(const StagePoint& p, const PlotQuantity& y) {
    Position pos;
    if (p.timeMatch) pos.time = -std::log10(*p.timeMatch);
    else if (p.xShift) pos.time = *p.xShift;
    if (p.pressureMatch) pos.pressure = -std::log10(*p.pressureMatch * y.matchFactor);
    else if (p.yShift) pos.pressure = *p.yShift - std::log10(y.factor);
    return pos;
}

// The overlay's movement (fTotal + fOffset, internal units, y down) that puts it at a position;
// the McKinley plot holds the pressure change on x and the time on y.
struct Target {
    std::optional<double> x, y;
};

Target TargetOf(const Position& p, bool bTransposed) {
    Target t;
    if (!bTransposed) {
        t.x = p.time;
        if (p.pressure) t.y = -*p.pressure;
    } else {
        t.x = p.pressure;
        if (p.time) t.y = -*p.time;
    }
    return t;
}

// The run: the engine, the request, and what the dialog scripts have to answer at each moment.
class MatchDriver {
public:
    MatchDriver(Analysis& analysis, const MatchRequest& r, int model, const UserUnits& units, Report& rep)
        : analysis_(analysis), e_(analysis.Engine()), r_(r), model_(model), units_(units), rep_(rep) {}

    void Run();
    // The family of the start of the match, loaded as Move loads it, with no plot to draw on.
    void LoadFamily();

private:
    // --- dialog answers
    std::shared_ptr<forms::CScriptedDialogPresenter> Dialogs();
    void SelectFamily(CFrmTypeCurve& f);
    void AnswerZwd(CFrmTypeCurve6& f);
    // The spin-box number (1-based display number) that an answer names; 0 with the fault in
    // problem_ when none does; nullopt for "closest". A curve number ("number:N") within the spin
    // box's range is passed to it as it stands, for the dialog to take or refuse.
    std::optional<int> SpinValue(const std::string& answer, const std::string& option, const forms::NumericUpDown& spin);
    // The option that answers the nearest-curve dialog of the stage being moved.
    std::string CurveOption(bool bLate) const;
    void AnswerNearestCurve(CFrmTypeCurve4& f);
    void AnswerNearestCurves(CFrmTypeCurve5& f);
    void AnswerForcedPermeability(CFrmTypeCurve3& f);
    void AnswerExtrapolatedPressure(CFrmTypeCurve9& f);
    void SetProblem(const std::string& option, const std::string& text);
    // A dialog that did not close with OK: its messages become the fault of the option.
    void DialogRefused(const std::string& option, const std::string& value);

    // --- the run
    bool bTransposed() const { return e_.IsMcKinley(e_.iModel, e_.iMethod); }
    int Status() const;
    std::string StageName(int stage) const;
    void DragTo(const Target& t);
    // The overlay of the family just loaded: when the window makes it too large to draw, the
    // window shrinks until it fits and the overlay is built again where it stands.
    void FitOverlay();
    // A move of the current stage: started, dragged to the point, finished (with the nearest-curve
    // dialog and the stage's results).
    void Move(const StagePoint& p, const std::vector<std::string>& moves, bool bPressureForced);
    void Force();
    void SelectMcKinleyPoint();
    void NoteTransitionSkin();
    void NoteNoClosestCurve();
    void NoteUnansweredPrompts();
    void CheckHorizontalOptions(bool bZwd) const;
    [[noreturn]] void Refuse(const std::string& what);
    void ThrowProblem();

    Analysis& analysis_;
    CKorvaGlobalData& e_;
    const MatchRequest& r_;
    int model_;
    const UserUnits& units_;
    Report& rep_;
    const StagePoint* point_ = nullptr;  // the stage being moved
    std::string option_;                 // how the command line names that stage
    std::string problem_;                // a fault of the command line found by a dialog script
    std::string problemOption_;          // the option it belongs to
    bool bForced_ = false;
    bool bPextTaken_ = false;
    bool bZwdAsked_ = false;   // the Zwd list was shown
    // The engine's prompts for a missing value (cancelled): the stage and what it asked for.
    std::vector<std::pair<int, std::string>> unanswered_;
    bool bLateAsked_ = false;  // the move's nearest-curve dialog had a late curve
    int width_ = kMatchWindowWidth;  // the type-curve window's client size
    int height_ = kMatchWindowHeight;
    std::map<int, std::string> labels_;  // the engine's label of each stage's curve, taken before Next
    // The search windows of each stage's last finish (the late curve's second).
    std::map<int, std::pair<std::optional<SearchWindow>, std::optional<SearchWindow>>> windows_;
};

std::shared_ptr<forms::CScriptedDialogPresenter> MatchDriver::Dialogs() {
    auto p = std::make_shared<forms::CScriptedDialogPresenter>();
    p->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [this](CFrmTypeCurve& f) { SelectFamily(f); });
    p->SetScriptFor<CFrmTypeCurve6>("CFrmTypeCurve6", [this](CFrmTypeCurve6& f) { AnswerZwd(f); });
    p->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [this](CFrmTypeCurve4& f) { AnswerNearestCurve(f); });
    p->SetScriptFor<CFrmTypeCurve5>("CFrmTypeCurve5", [this](CFrmTypeCurve5& f) { AnswerNearestCurves(f); });
    p->SetScriptFor<CFrmTypeCurve3>("CFrmTypeCurve3", [this](CFrmTypeCurve3& f) { AnswerForcedPermeability(f); });
    p->SetScriptFor<CFrmTypeCurve9>("CFrmTypeCurve9", [this](CFrmTypeCurve9& f) { AnswerExtrapolatedPressure(f); });
    // No option answers a missing layer or well value: the prompt is cancelled and said.
    p->SetScriptFor<CFrmGetParam1>("CFrmGetParam1", [this](CFrmGetParam1& f) {
        const std::pair<int, std::string> asked{e_.iStage, f.lbl_Prompt.GetText()};
        if (std::find(unanswered_.begin(), unanswered_.end(), asked) == unanswered_.end()) unanswered_.push_back(asked);
        f.btn_Cancel_Click();
    });
    // The curve filter shows every curve: the search reads the family's whole set of curves
    // (CDe2S to the half decade, every T/F ...), not only those the family file shows by default.
    p->SetScriptFor<CFrmTypeCurve11>("CFrmTypeCurve11", [](CFrmTypeCurve11& f) {
        forms::ComboBox* const skip[] = {&f.cmb_Skip1, &f.cmb_Skip2, &f.cmb_Skip3};
        for (int row = 0; row < f.iShownRows(); ++row) skip[row]->SetSelectedIndex(0);
        f.btn_Ok_Click();
    });
    return p;
}

// The method and starting stage of the request with the default family file.
void MatchDriver::SelectFamily(CFrmTypeCurve& f) {
    int position = e_.iTCListPositionFromMethod(model_, r_.method);
    if (r_.method == 1 && model_ == 1 && f.lst_TypeCurveMethod.ItemCount() == 1) {
        // The method list of model 1 offers only its radial method; its McKinley plan is chosen
        // by the entry a host adds for it.
        f.lst_TypeCurveMethod.AddItem(kMcKinleyMethodName);
        position = f.lst_TypeCurveMethod.ItemCount() - 1;
    }
    if (position < 0 || !f.lst_TypeCurveMethod.SetSelectedIndex(position)) {
        SetProblem("--method", "model " + std::to_string(model_) + " has no method " + std::to_string(r_.method) +
                                   " (see --list-models)");
        return;
    }
    f.lst_TypeCurveMethod_SelectedIndexChanged();
    const int stage = std::max(r_.stage, 0);
    if (!f.lst_TypeCurve_Starting.SetSelectedIndex(stage)) {
        SetProblem("--stage", "method " + std::to_string(r_.method) + " of model " + std::to_string(model_) +
                                  " has no stage " + std::to_string(stage) + " (see --list-models)");
        return;
    }
    f.lst_TypeCurve_Starting_SelectedIndexChanged();
    f.rdb_Default_TypeCurve.SetChecked(true);
    f.btnOK_Click();
}

void MatchDriver::AnswerZwd(CFrmTypeCurve6& f) {
    bZwdAsked_ = true;
    if (r_.zwd) {
        const std::string want = FormatFixed(*r_.zwd, 1);
        const auto& items = f.lst_ZwdValue.Items();
        const auto it = std::find(items.begin(), items.end(), want);
        if (it == items.end() || std::fabs(std::stod(want) - *r_.zwd) > 1e-9) {
            std::string offered;
            for (const std::string& i : items) offered += (offered.empty() ? "" : ", ") + i;
            SetProblem("--zwd", FormatGeneral(*r_.zwd) + ": the Zwd list offers " + offered);
            return;
        }
        f.lst_ZwdValue.SetSelectedIndex(static_cast<int>(it - items.begin()));
    }
    f.btn_OK_Click();
}

std::optional<int> MatchDriver::SpinValue(const std::string& answer, const std::string& option,
                                          const forms::NumericUpDown& spin) {
    if (answer == "closest") return std::nullopt;
    const std::string kNumber = "number:";
    if (answer.rfind(kNumber, 0) == 0) {
        const auto n = TryParseInt(answer.substr(kNumber.size()));
        if (!n || *n < spin.Minimum() || *n > spin.Maximum()) {
            SetProblem(option, answer + ": the dialog numbers the curves " + FormatGeneral(spin.Minimum()) + " to " +
                                   FormatGeneral(spin.Maximum()));
            return 0;
        }
        return *n;
    }
    // The shown curves by label, as the answer names them.
    std::vector<OfferedCurve> offered;
    int shown = 0;
    e_.TCEnumDisplayedCurves(shown);
    for (int d = 0; d < shown; ++d) {
        const int raw = e_.TCDisplayNumToRawCurveNum(d);
        OfferedCurve c;
        e_.ConvertColumnToText(raw + 1, c.label, 40);
        c.values = LabelValues(c.label);
        double v = 0.0, v1 = 0.0;
        e_.ConvertColumnToDcurveValues(raw + 1, v, v1);
        if (!c.values.empty()) c.values[0] = v;
        if (c.values.size() > 1) c.values[1] = v1;
        offered.push_back(c);
    }
    std::string problem;
    if (const auto found = FindCurve(answer, offered, problem)) return static_cast<int>(*found) + 1;
    SetProblem(option, problem);
    return 0;
}

void MatchDriver::SetProblem(const std::string& option, const std::string& text) {
    if (!problem_.empty()) return;  // the first fault is the one reported
    problemOption_ = option;
    problem_ = text;
}

void MatchDriver::DialogRefused(const std::string& option, const std::string& value) {
    std::string text = value;
    std::set<std::string> seen;
    for (const std::string& m : analysis_.TakeMessages())
        if (seen.insert(m).second) text += ": " + m;
    SetProblem(option, text);
}

std::string MatchDriver::CurveOption(bool bLate) const {
    const std::string name = bLate ? "late-curve" : "curve";
    return option_.rfind("--next-stage", 0) == 0 ? option_ + ", " + name : "--" + name;
}

void MatchDriver::AnswerNearestCurve(CFrmTypeCurve4& f) {
    const std::string answer = point_ ? point_->curve : std::string("closest");
    const auto n = SpinValue(answer, CurveOption(false), f.nump_NearestCurve);
    if (!problem_.empty()) return;
    if (n) f.nump_NearestCurve.SetValue(*n);
    f.btn_OK_Click();
    if (f.GetDialogResult() != forms::DialogResult::OK) DialogRefused(CurveOption(false), answer);
}

void MatchDriver::AnswerNearestCurves(CFrmTypeCurve5& f) {
    bLateAsked_ = true;
    const std::string early = point_ ? point_->curve : std::string("closest");
    const std::string late = point_ ? point_->lateCurve : std::string("closest");
    const auto n = SpinValue(early, CurveOption(false), f.nump_NearestCurve);
    const auto n1 = problem_.empty() ? SpinValue(late, CurveOption(true), f.nump_NearestCurve1) : std::nullopt;
    if (!problem_.empty()) return;
    if (n) f.nump_NearestCurve.SetValue(*n);
    if (n1) f.nump_NearestCurve1.SetValue(*n1);
    f.btn_OK_Click();
    if (f.GetDialogResult() != forms::DialogResult::OK) DialogRefused(CurveOption(false), early + ", " + late);
}

void MatchDriver::AnswerForcedPermeability(CFrmTypeCurve3& f) {
    bForced_ = true;
    const double k = *r_.forceK;
    const std::string value = FormatGeneral(k);
    if (k > f.nupd_Permeability.Maximum() || k < f.nupd_Permeability.Minimum()) {
        SetProblem("--force-k", value + ": the dialog takes " + FormatGeneral(f.nupd_Permeability.Minimum()) + " to " +
                                    FormatGeneral(f.nupd_Permeability.Maximum()) + " " + f.lbl_Permeability_Unit.GetText());
        f.btn_Cancel_Click();
        return;
    }
    f.nupd_Permeability.SetValue(k);
    f.btn_OK_Click();
    if (f.GetDialogResult() != forms::DialogResult::OK) {
        DialogRefused("--force-k", value);
        f.btn_Cancel_Click();
    }
}

void MatchDriver::AnswerExtrapolatedPressure(CFrmTypeCurve9& f) {
    bPextTaken_ = true;
    const std::string value = FormatG(*r_.pext, 15);
    f.txt_ExtrapolateddPressure.SetText(value);
    f.btn_OK_Click();
    if (f.GetDialogResult() != forms::DialogResult::OK) {
        DialogRefused("--pext", value);
        f.btn_Cancel_Click();
    }
}

int MatchDriver::Status() const {
    if (e_.iStage < 0 || e_.iStage >= static_cast<int>(e_.iStageStatus.size())) return kStatusBothFixed;
    return e_.iStageStatus[static_cast<std::size_t>(e_.iStage)];
}

std::string MatchDriver::StageName(int stage) const {
    forms::ListControl stages("lstStages");
    e_.LoadStages(stages, model_, e_.iMethod);
    if (stage >= 0 && stage < stages.ItemCount()) return stages.Items()[static_cast<std::size_t>(stage)];
    return "stage " + std::to_string(stage);
}

// Drag steps, as the mouse gives them, until the overlay stands at the target: the engine reads
// the movement back from the overlay's pixel position.
void MatchDriver::DragTo(const Target& t) {
    for (int pass = 0; pass < 4; ++pass) {
        e_.DoTCCalculations();
        if (!(e_.fxScale > 0.0) || !(e_.fyScale > 0.0)) break;
        const long px = t.x ? std::lround((*t.x - (e_.fTotalX + e_.fOffsetX)) / e_.fxScale) : 0;
        const long py = t.y ? std::lround((*t.y - (e_.fTotalY + e_.fOffsetY)) / e_.fyScale) : 0;
        if (px == 0 && py == 0) break;
        e_.xShiftOffset = static_cast<int>(px);
        e_.yShiftOffset = static_cast<int>(py);
        e_.RedrawTypeCurves(0, 1, true, e_.iClosestCurve);
    }
}

void MatchDriver::FitOverlay() {
    CHeadlessPlot* view = analysis_.TypeCurveView();
    for (int pass = 0; pass < 4 && view && e_.lpTCFamilyTPR && !e_.TCBmp; ++pass) {
        // The size it would have: its family's extent over the window's pixels per decade.
        const double pixels = (e_.rcTCRect.right - e_.rcTCRect.left) * (e_.rcTCRect.bottom - e_.rcTCRect.top);
        if (!std::isfinite(pixels) || pixels <= static_cast<double>(kMaxOverlayPixels)) return;
        // The plot area, and with it the overlay's sides, shrink by the same factor.
        const double shrink = std::sqrt(kOverlayFill * static_cast<double>(kMaxOverlayPixels) / pixels);
        width_ -= static_cast<int>(std::ceil(view->GetPlotWidth() * (1.0 - shrink)));
        height_ -= static_cast<int>(std::ceil(view->GetPlotHeight() * (1.0 - shrink)));
        analysis_.ResizeTypeCurveWindow(width_, height_);
        e_.CreateTypeCurves(e_.CurrentGraph(), e_.lpTCFamilyTPR, true, 0);
    }
}

void MatchDriver::Move(const StagePoint& p, const std::vector<std::string>& moves, bool bPressureForced) {
    const std::string key = "korva-match";
    point_ = &p;
    bLateAsked_ = false;
    if (!e_.MatchTypeCurve(true, key)) Refuse("the engine did not start the move of the type curves");
    ThrowProblem();
    // Every curve of the family is read, whatever its size at this window: the filter shows them
    // only on a drawn overlay.
    FitOverlay();
    e_.ChangeTCFilter();

    // What the stage may move: the carried-over or forced directions are fixed.
    const bool bSwapped = bTransposed();
    const int status = Status();
    const bool bXFree = status == kStatusFree || status == kStatusYFixed;
    const bool bYFree = status == kStatusFree || status == kStatusXFixed;
    const bool bTimeFree = bSwapped ? bYFree : bXFree;
    const bool bPressureFree = bSwapped ? bXFree : bYFree;
    Position pos = PositionOf(p, rep_.plotY);
    const std::string stage = "stage " + std::to_string(e_.iStage) + " (" + StageName(e_.iStage) + ")";
    auto fault = [&](const std::string& what) { throw InputError(option_, 0, 0, stage + " " + what); };
    if (pos.time && !bTimeFree) fault("does not move along time (its time position is fixed): give no time match or x shift");
    if (pos.pressure && !bPressureFree)
        fault("does not move along pressure (its pressure position is fixed): give no pressure match or y shift");
    if (!pos.time && bTimeFree) fault("moves along time: give its time match or x shift");
    if (!pos.pressure && bPressureFree && !bPressureForced) fault("moves along pressure: give its pressure match or y shift");

    // A point that puts the overlay off the plot is refused before the drag.
    auto place = [&](const Target& t, const std::string& what) {
        e_.DoTCCalculations();
        const double x = t.x.value_or(e_.fTotalX + e_.fOffsetX), y = t.y.value_or(e_.fTotalY + e_.fOffsetY);
        if (auto outside = OverlayPlacementProblem(e_, x, y)) throw InputError(what, 0, 0, *outside);
        DragTo(t);
    };
    place(TargetOf(pos, bSwapped), option_);
    for (const std::string& m : moves) {
        const auto comma = m.find(',');
        if (pos.time) *pos.time += TryParseDouble(m.substr(0, comma)).value_or(0.0);
        if (pos.pressure) *pos.pressure += TryParseDouble(m.substr(comma + 1)).value_or(0.0);
        place(TargetOf(pos, bSwapped), "--move " + m);
    }
    if (!e_.MatchTypeCurve(true, key)) Refuse("the engine did not finish the move of the type curves");
    point_ = nullptr;
    ThrowProblem();
    // The finish searched the closest curve (and the late one of the double-porosity radial stage)
    // where the stage now stands.
    if (bLateAsked_)
        windows_[e_.iStage] = {ReadSearchWindow(e_, SearchPart::kFirstHalf), ReadSearchWindow(e_, SearchPart::kSecondHalf)};
    else
        windows_[e_.iStage] = {ReadSearchWindow(e_, SearchPart::kFamilyWindow), std::nullopt};
    // A late curve answers only the two-curve dialog of the double-porosity radial stage.
    if (p.lateCurve != "closest" && !bLateAsked_)
        throw InputError(CurveOption(true), 0, 0,
                         p.lateCurve + ": " + stage +
                             " has no late curve (only the radial stage of the double-porosity model 6, method 0, "
                             "reads the total system's curve)");
}

// The forced permeability: the force-parameter dialog, then the stage moved along time again so
// that its results come from the forced value.
void MatchDriver::Force() {
    bForced_ = false;
    e_.ForceParameter();
    ThrowProblem();
    if (!bForced_) Refuse("the engine refused to force the permeability");
    StagePoint timeOnly = r_.FirstStage();
    timeOnly.pressureMatch.reset();
    timeOnly.yShift.reset();
    Move(timeOnly, r_.moves, true);
}

// The data point of the McKinley plot nearest the requested elapsed time, selected as a click on
// the plot selects it.
void MatchDriver::SelectMcKinleyPoint() {
    auto graph = e_.GraphAt(analysis_.TypeCurvePlot());
    if (!graph || e_.lpTypeCurveTPR.empty() || !e_.lpTypeCurveTPR[0]) Refuse("the McKinley plot has no data");
    TPR_DATA& data = *e_.lpTypeCurveTPR[0];
    std::vector<double> minutes(static_cast<std::size_t>(std::max<std::int64_t>(data.lNoOfDataRows, 0)));
    int timeColumn = 1;  // the McKinley plot's y: log10 of the time in minutes
    if (minutes.empty() || !e_.bGetRowData(data, 0, data.lNoOfDataRows - 1, 1, timeColumn, minutes))
        Refuse("the McKinley plot has no data");
    const double want = std::log10(*r_.selectedPoint * 60.0);
    std::size_t best = 0;
    for (std::size_t i = 1; i < minutes.size(); ++i)
        if (!IsMissing(minutes[i]) && std::fabs(minutes[i] - want) < std::fabs(minutes[best] - want)) best = i;
    SELPOINT& sel = graph->lpSelectedPoints[0];
    sel.iDataSet = 0;
    sel.iColumn = 1;
    sel.lPoint = static_cast<int>(best);
    graph->iNumSelectedPoints = 1;
    e_.iNumSelectedPoints = 1;
}

void MatchDriver::Refuse(const std::string& what) {
    ThrowProblem();
    std::string text = what;
    for (const std::string& m : analysis_.TakeMessages()) text += ": " + m;
    if (!e_.lpTCFamilyTPR && !e_.FileInfo1.szFilename.empty()) text += " (family file " + e_.FileInfo1.szFilename + ")";
    throw EngineRefusal(text);
}

void MatchDriver::ThrowProblem() {
    if (!problem_.empty()) throw InputError(problemOption_, 0, 0, problem_);
}

// The options that answer what only some models ask: the well length of a horizontal well, and
// Zwd, which only the Zwd list of the horizontal-well families of unknown length takes.
// bZwd: the family has been read, so the Zwd list has been shown if it is to be.
void MatchDriver::CheckHorizontalOptions(bool bZwd) const {
    if (r_.lw && !(model_ >= kFirstHorizontalModel && model_ <= kLastHorizontalModel))
        throw InputError("--lw", 0, 0,
                         "model " + std::to_string(model_) +
                             " has no well length: it is a value of the horizontal-well models 1001 to 1004");
    if (bZwd && r_.zwd && !bZwdAsked_)
        throw InputError("--zwd", 0, 0,
                         "method " + std::to_string(r_.method) + " of model " + std::to_string(model_) +
                             " asks for no Zwd (only the horizontal-well families of unknown length, method 1 of "
                             "models 1001 to 1004, read it from their Zwd list)");
}

void MatchDriver::Run() {
    PresenterScope scope(Dialogs());
    CheckHorizontalOptions(false);
    if (r_.lw) e_.Reservoir.lpLayers[0].RockProp.fLw = units_.ToInternal(kTitleWellLength, *r_.lw);
    // On the production-data curves of the finite-conductivity fracture the stage number names
    // the conductivity file that the start of the match reads.
    if (e_.bgDoingPDATypecurves) e_.iStage = std::max(r_.stage, 0);

    // The match point of every stage in run order (checked with the command line).
    std::vector<StagePoint> points{r_.FirstStage()};
    for (const std::string& text : r_.nextStages) {
        std::string fault;
        points.push_back(ParseStagePoint(text, fault).value_or(StagePoint{}));
    }

    // The starting stage: the family selection, the overlay, the drag, the end of the move with
    // the nearest-curve dialog and the results; a forced permeability, then the move along time.
    option_ = "the match point";
    Move(points[0], r_.moves, r_.forceK.has_value());
    CheckHorizontalOptions(true);  // the Zwd list comes with the first family
    if (r_.forceK) {
        option_ = "--force-k";
        Force();
    }
    if (r_.selectedPoint && !e_.IsMcKinley(e_.iModel, e_.iMethod))
        throw InputError("--selected-point", 0, 0, "only the McKinley match takes a selected point");

    // Each further stage: Next fixes the stage before and loads the next family at the position
    // carried over; the stage is then moved to its own point.
    for (std::size_t i = 1; i < points.size(); ++i) {
        option_ = "--next-stage '" + r_.nextStages[i - 1] + "'";
        const bool bMcKinleyEarly = e_.IsMcKinley(e_.iModel, e_.iMethod) &&
                                    e_.iGetMatchType(e_.iModel, e_.iMethod, e_.iStage) == kMcKinleyEarlyFamily;
        if (bMcKinleyEarly && !r_.selectedPoint)
            throw InputError("--selected-point", 0, 0, "the McKinley match selects a data point before Next");
        if (bMcKinleyEarly) SelectMcKinleyPoint();
        if (e_.CheckNextStage(e_.iModel, e_.iMethod, e_.iStage) < 0 ||
            e_.iGetMatchType(e_.iModel, e_.iMethod, e_.iStage + 1) == kNoTCFamily)
            throw InputError(option_, 0, 0, "the plan of the method has no stage after stage " + std::to_string(e_.iStage) +
                                                " (see --list-models)");
        // The family of the stage goes with Next: its curve's label is taken as the engine writes it.
        if (e_.lpTCFamilyTPR && e_.iClosestCurve >= 0) e_.ConvertColumnToText(e_.iClosestCurve + 1, labels_[e_.iStage], 40);
        if (!e_.NextTypeCurve()) Refuse("Next was refused");
        Move(points[i], {}, false);
    }

    option_ = "--back";
    // Back at the starting stage undoes the match itself: a run asked for a match and for its
    // undoing has nothing to report.
    if (r_.iBack > 0 && r_.iBack >= e_.iTCMatchStage)
        throw InputError("--back", 0, 0,
                         std::to_string(r_.iBack) + ": the run matched " + std::to_string(e_.iTCMatchStage) +
                             (e_.iTCMatchStage == 1 ? " stage" : " stages") + ", and Back at the starting stage " +
                             "undoes the match; press Back fewer times than the stages matched (or leave out the stages)");
    for (int i = 0; i < r_.iBack; ++i)
        if (!e_.BackTypeCurve()) Refuse("Back was refused");
    if (r_.pext && e_.iTCMatchStage > 0) {
        option_ = "--pext";
        bPextTaken_ = false;
        e_.ChangePext();
        ThrowProblem();
        if (!bPextTaken_) Refuse("the engine refused the extrapolated pressure");
    }

    rep_.matched = e_.iTCMatchStage > 0;
    rep_.stages = ReadStages(analysis_, model_, units_, rep_.plotY, labels_);
    // The production-data fracture of finite conductivity: the stage list names the file chosen.
    if (e_.bgDoingPDATypecurves && !rep_.stages.empty() && r_.stage > 0) {
        forms::ListControl files("lstStages");
        e_.LoadStages(files, model_, e_.iMethod);
        if (r_.stage < files.ItemCount()) rep_.stages[0].name = files.Items()[static_cast<std::size_t>(r_.stage)];
    }
    // The stages in run order took the curves the command line gave them.
    for (std::size_t i = 0; i < rep_.stages.size() && i < points.size(); ++i) {
        rep_.stages[i].bCurveChosen = points[i].curve != "closest";
        rep_.stages[i].bLateCurveChosen = points[i].lateCurve != "closest";
    }
    for (StageMatch& s : rep_.stages)
        if (const auto w = windows_.find(s.stage); w != windows_.end()) std::tie(s.window, s.lateWindow) = w->second;
    rep_.results = ReadResults(analysis_, units_);
    NoteTransitionSkin();
    NoteNoClosestCurve();
    NoteUnansweredPrompts();
}

void MatchDriver::LoadFamily() {
    PresenterScope scope(Dialogs());
    e_.Reservoir.lpLayers[0].ResModel.iModelType = model_;
    const int kind = ProductionDataKind(r_.productionData);
    e_.bgDoingPDATypecurves = kind != 0;
    e_.igPDATC = kind;
    if (e_.bgDoingPDATypecurves) e_.iStage = std::max(r_.stage, 0);
    // The engine's own import of a match's first stage; what it does after the family is read
    // (the overlay, its placement) needs the plot and the data, which the list has not.
    e_.DoTCImport();
    ThrowProblem();
    if (!e_.lpTCFamilyTPR) Refuse("the engine did not read the family");
    CheckHorizontalOptions(true);
}

// Lambda of the dual-porosity transition stage is (lambda e^-2S) e^2S with the listed skin; with
// no stage of the run listing one it rests on the layer's skin, which korva-match takes as 0.
void MatchDriver::NoteTransitionSkin() {
    if (!e_.IsDualPorosity(model_, e_.iMethod)) return;
    bool bLambda = false, bSkin = false;
    for (const ResultLine& l : rep_.results) {
        bLambda = bLambda || l.iTitleID == kTitleLambda;
        bSkin = bSkin || l.iTitleID == kTitleSkin;
    }
    if (!bLambda || bSkin) return;
    const LAYER& layer = e_.Reservoir.lpLayers[static_cast<std::size_t>(e_.iCurrentLayer)];
    const auto w = static_cast<std::size_t>(e_.iCurrentWell);
    const double skin = w < layer.Completion.fDarcySkin.size() ? layer.Completion.fDarcySkin[w] : 0.0;
    rep_.notes.push_back({"lambda is read with the layer's skin S = " + FormatG(skin, 6) + ", not the skin of the data",
                          "match the radial stage after the transition (--next-stage \"\") and lambda takes its skin"});
}

// A stage whose search had no vote holds the family's first curve, which no data point chose:
// whatever its results read from the curve rests on nothing.
void MatchDriver::NoteNoClosestCurve() {
    for (std::size_t i = 0; i < rep_.stages.size(); ++i) {
        const StageMatch& s = rep_.stages[i];
        const std::string stage = "stage " + std::to_string(s.stage);
        auto option = [i](const std::string& name) { return i == 0 ? "--" + name : name + "= in its --next-stage"; };
        if (s.bNoClosest())
            rep_.notes.push_back({stage + " has no closest curve: no data point lay in its search window",
                                  "its results read from its curve rest on the family's first curve, " + s.curveLabel +
                                      "; name the curve the data follow with " + option("curve") +
                                      " (--list-curves lists them)"});
        if (s.bNoLateClosest())
            rep_.notes.push_back({stage + " has no closest late curve: no data point lay in its late search window",
                                  "its results read from the late curve rest on the family's first curve, " +
                                      FormatG(s.lateCurveValue, 6) + "; name the total system's curve with " +
                                      option("late-curve")});
    }
}

// A stage that asked for a value of the layer or well at its finish, unanswered, leaves out the
// results that need it.
void MatchDriver::NoteUnansweredPrompts() {
    for (const auto& [stage, prompt] : unanswered_)
        rep_.notes.push_back({"stage " + std::to_string(stage) + " asked for " + prompt + ", which korva-match does not answer",
                              "its results that need it are not given"});
}

}  // namespace

void DriveMatch(Analysis& analysis, const MatchRequest& r, int model, const UserUnits& units, Report& rep) {
    MatchDriver(analysis, r, model, units, rep).Run();
}

std::optional<int> MatchModel(CKorvaGlobalData& e, const MatchRequest& request) {
    switch (ProductionDataKind(request.productionData)) {
        case 1: return 1;  // the closed circle
        case 4: return 2;  // the fracture in a closed square
        case 8: return 4;  // the finite-conductivity fracture in a closed square
        default: return ResolveModel(e, request.model);
    }
}

void LoadMatchFamily(Analysis& analysis, const MatchRequest& r, int model) {
    const UserUnits units(analysis.Utils(), analysis.Utils().iGetUnitSystem());
    Report rep;
    MatchDriver(analysis, r, model, units, rep).LoadFamily();
}

std::vector<ResultLine> ReadResults(Analysis& analysis, const UserUnits& units) {
    std::vector<ResultLine> out;
    auto graph = analysis.Engine().GraphAt(analysis.TypeCurvePlot());
    if (!graph) return out;
    const RESULT_DATA& box = graph->Results;
    for (int i = 0; i < box.iNoOfResults && i < kMaxPlotResults; ++i) {
        ResultLine l;
        l.iTitleID = box.iResultID[static_cast<std::size_t>(i)];
        // A result is shown with its name and in its unit, or not at all.
        if (!analysis.Utils().bTitleComplete(l.iTitleID))
            throw InputError((std::filesystem::path(analysis.Utils().szGetResourceFolder()) / "units").string(), 0, 0,
                             "the units database has no name, symbol and unit for result title " +
                                 std::to_string(l.iTitleID));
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
    r.loglogPoints = analysis.LogLogPointCount();
    if (auto g = e.GraphAt(analysis.LogLogPlot())) {
        r.tp = g->fTp;
        r.q0 = units.ToUser(kTitleOilRate, e.fTypeCurveReferenceRate(*g));
    }
    r.given = request;
    r.loglogY = PlotY(units, setup.time, analysis.RateChange());
    r.plotY = request.productionData.empty() ? r.loglogY : PlotY(units, setup.time, analysis.RateChange(), true);
    r.bFromRest = analysis.FromRest();
    r.bRateStep = analysis.ChangesFlowingRate();
    if (!request.Requested()) {
        const std::vector<LogLogRow> rows = analysis.LogLogRows();
        // The models of a double-porosity reservoir: pseudo-steady and transient interporosity flow.
        const std::optional<int> model = MatchModel(e, request);
        const bool bDoublePorosity = model && (*model == 6 || *model == 7);
        r.hints = ReadHints(rows, r.loglogY, bDoublePorosity);
        if (r.plotY.xName.empty()) FitStorageAndSkin(analysis, rows, r.loglogY, r.hints);
        return r;
    }
    const std::optional<int> model = MatchModel(e, request);
    if (!model) throw InputError("--model", 0, 0, "no model named '" + request.model + "' (see --list-models)");
    e.Reservoir.lpLayers[0].ResModel.iModelType = *model;
    for (const ModelPlan& p : ModelPlans(e))
        if (p.code == *model) r.model = p.name;
    if (!request.productionData.empty()) r.model += " (production data)";
    // The McKinley plot holds the pressure change on the elapsed time, transposed.
    else if (e.IsMcKinley(*model, request.method)) r.plotY = McKinleyPlotY(units);
    analysis.BuildTypeCurvePlot(setup.time, kMatchWindowWidth, kMatchWindowHeight, ProductionDataKind(request.productionData));
    DriveMatch(analysis, request, *model, units, r);
    return r;
}
}  // namespace korva::match
