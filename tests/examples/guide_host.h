// The host the matching part of the guide describes, run in process by the guide's tests: the
// steps of the matching examples before the dialogs, and korva-match run on the same test.
#pragma once

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "core/records_plot.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"
#include "support/utils_fixture.h"
#include "typecurves/curve_filter_dialog.h"
#include "typecurves/nearest_curve_dialogs.h"
#include "typecurves/overlay.h"
#include "typecurves/selection_dialogs.h"

namespace korva::guide {

namespace fs = std::filesystem;

inline constexpr int kTitleThickness = 1, kTitleCompressibility = 6, kTitleWellRadius = 7;
inline constexpr int kTitlePressure = 25, kTitleOilRate = 26;

// The well, layer and fluid in the user's units: rw, h, phi, B, mu, ct.
struct UserWell {
    double rw, h, phi, B, mu, ct;
};

// The period a host analyses: the last build-up on Agarwal time, or the first drawdown on elapsed
// time.
enum class Period { LastBuildUp, FirstDrawdown };

// What the matching examples do before the dialogs, in process: the engine in the user's unit
// system, the CSV test (each row's rate over the interval ending at it) as the analysis table with
// its period analysed, the well, layer and fluid, the type-curve plot in a 4000 x 3000 window; the
// dialogs of a match answered as the examples answer them; and the two-stage example's move of one
// stage.
class GuideHost {
public:
    GuideHost(const fs::path& csv, bool bMetric, const UserWell& w, Period period = Period::LastBuildUp)
        : utils(fx.utils), engine(InUnits(fx, bMetric)), layer(engine.Reservoir.lpLayers[0]) {
        auto internal = [&](int id, double value) {
            sTitleData title;
            utils->bGetTitleData(id, title);
            return utils->fConvertUserToInternalUnit(title, value);
        };
        std::vector<double> t, p, q;
        std::ifstream in(csv);
        std::string line;
        bool header = true;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || std::exchange(header, false)) continue;
            double row[3] = {0.0, kMissingValue, 0.0};
            std::istringstream fields(line);
            std::string f;
            for (double& v : row)
                if (std::getline(fields, f, ',') && f.find_first_not_of(" \t\r") != std::string::npos) v = std::stod(f);
            t.push_back(row[0]);
            p.push_back(IsMissing(row[1]) ? row[1] : internal(kTitlePressure, row[1]));
            q.push_back(internal(kTitleOilRate, row[2]));
        }
        EXPECT_FALSE(t.empty()) << csv;
        if (t.empty()) return;
        // Each rate to the row it flows from; a row at t = 0 keeps its pressure, its own rate
        // (over an empty interval) drops out; without one, one is added for the first rate.
        const double first = q.front();
        for (std::size_t i = 0; i + 1 < q.size(); ++i) q[i] = q[i + 1];
        if (t.front() > 0.0) {
            t.insert(t.begin(), 0.0);
            p.insert(p.begin(), kMissingValue);
            q.insert(q.begin(), first);
        }
        const auto n = static_cast<std::int64_t>(t.size());
        TPRPtr table;
        EXPECT_TRUE(engine.bCreateTPR(table, n, 3, true));
        if (!table) return;
        table->lpColData[0]->szDataName = "Time";
        table->lpColData[1]->szDataName = "Pressure";
        table->lpColData[2]->szDataName = "Oil rate";
        table->iPressureColumn = 1;
        table->iRateColumn = 2;
        const std::vector<double>* columns[] = {&t, &p, &q};
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(engine.bPutRowData(*table, 0, n - 1, 1, std::span<const int>(&c, 1), *columns[c]));
        WELL& well = engine.Reservoir.lpWells[0];
        well.lpTPR[0] = table;
        well.iNoOfTPR = 1;
        well.iAnalysisTPR = 0;
        engine.iCurrentWell = 0;
        engine.iNoAnalysisTP = 0;
        EXPECT_TRUE(engine.bValidateTPRforAnalysis(true));
        const bool bBuildUp = period == Period::LastBuildUp;
        int analysed = -1;
        for (int k = 0; k < table->iNoOfTestPeriods; ++k)
            if (table->tpTestPeriod[static_cast<std::size_t>(k)].iTestType == (bBuildUp ? 1 : 0) && (bBuildUp || analysed < 0))
                analysed = k;
        EXPECT_GE(analysed, 0);
        engine.iAnalysisTP.fill(0);
        engine.iAnalysisTP[0] = analysed;
        engine.iNoAnalysisTP = 1;

        engine.Reservoir.iFluidType = 0;
        well.fWellboreRadius = internal(kTitleWellRadius, w.rw);
        layer.RockProp.fLayerThickness = internal(kTitleThickness, w.h);
        layer.RockProp.fAvPorosity = w.phi;
        layer.OilPVT.fOilFVF = w.B;
        layer.OilPVT.fOilViscosity = w.mu;
        layer.OilPVT.fSystemCompress = internal(kTitleCompressibility, w.ct);
        layer.ResModel.iModelType = 1;
        engine.iCurrentLayer = 0;

        engine.fSmoothingConsts[1] = 0.1;
        const int plot = engine.AddNewGraph(kPlotTypeTypeCurve, 0);
        engine.iCurrentPlot = plot;
        graph = engine.GraphAt(plot);
        graph->arriTestPeriod = engine.iAnalysisTP;
        graph->iNoofTestPeriod = engine.iNoAnalysisTP;
        graph->iTimeAxis = bBuildUp ? kTimeAgarwal : kTimeDelta;
        engine.bgDeltaTimeDerivative = false;
        engine.bResetScales = true;
        view->AddXAxis("X1", true);
        view->AddYAxis("Y1", true);
        Resize(4000, 3000);
        graph->CobjFrmChildTemplate = window;
        graph->arrAXIS[0].axisNameID = "X1";
        graph->arrAXIS[1].axisNameID = "Y1";
        engine.DrawMainTypeCurvePlot(false);
        EXPECT_FALSE(engine.lpTypeCurveTPR.empty());

        dialogs->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
            f.lst_TypeCurveMethod.SetSelectedIndex(0);
            f.lst_TypeCurveMethod_SelectedIndexChanged();
            f.lst_TypeCurve_Starting.SetSelectedIndex(0);
            f.lst_TypeCurve_Starting_SelectedIndexChanged();
            f.rdb_Default_TypeCurve.SetChecked(true);
            f.btnOK_Click();
        });
        dialogs->SetScriptFor<CFrmTypeCurve11>("CFrmTypeCurve11", [](CFrmTypeCurve11& f) {
            forms::ComboBox* const skip[] = {&f.cmb_Skip1, &f.cmb_Skip2, &f.cmb_Skip3};
            for (int row = 0; row < f.iShownRows(); ++row) skip[row]->SetSelectedIndex(0);
            f.btn_Ok_Click();
        });
        dialogs->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [](CFrmTypeCurve4& f) { f.btn_OK_Click(); });
        dialogs->SetScriptFor<CFrmTypeCurve5>("CFrmTypeCurve5", [](CFrmTypeCurve5& f) { f.btn_OK_Click(); });
        forms::SetDialogPresenter(dialogs);
    }
    ~GuideHost() { forms::SetDialogPresenter(nullptr); }
    GuideHost(const GuideHost&) = delete;
    GuideHost& operator=(const GuideHost&) = delete;

    // One move of the current stage as the two-stage example makes it: start, the overlay fitted
    // into the bitmap limit, the filter, the drag to the target (internal decades; a direction
    // left out is not dragged), the finish.
    bool Move(std::optional<double> targetX, std::optional<double> targetY, bool bFilter) {
        if (!Start()) return false;
        if (bFilter) engine.ChangeTCFilter();
        for (int pass = 0; pass < 4; ++pass) {
            engine.DoTCCalculations();
            const long dx = targetX ? std::lround((*targetX - (engine.fTotalX + engine.fOffsetX)) / engine.fxScale) : 0;
            const long dy = targetY ? std::lround((*targetY - (engine.fTotalY + engine.fOffsetY)) / engine.fyScale) : 0;
            if (dx == 0 && dy == 0) break;
            engine.xShiftOffset = static_cast<int>(dx);
            engine.yShiftOffset = static_cast<int>(dy);
            engine.RedrawTypeCurves(0, 1, true, engine.iClosestCurve);
        }
        return engine.MatchTypeCurve(true, "match");
    }

    // The start of a move with its overlay fitted into the bitmap limit; false when no overlay
    // could be drawn.
    bool Start() {
        if (!engine.MatchTypeCurve(true, "match")) return false;
        for (int pass = 0; pass < 4 && !engine.TCBmp; ++pass) {
            const TCRECT& want = engine.rcTCRect;
            const double pixels = static_cast<double>(want.right - want.left) * (want.bottom - want.top);
            if (!(pixels > static_cast<double>(kMaxOverlayPixels))) break;
            const double shrink = std::sqrt(0.95 * static_cast<double>(kMaxOverlayPixels) / pixels);
            Resize(window->ClientWidth - static_cast<int>(std::ceil(view->GetPlotWidth() * (1.0 - shrink))),
                   window->ClientHeight - static_cast<int>(std::ceil(view->GetPlotHeight() * (1.0 - shrink))));
            engine.CreateTypeCurves(graph, engine.lpTCFamilyTPR, true, 0);
        }
        return engine.TCBmp != nullptr;
    }

    // The results box: title ID to internal value, and to the name and unit the user reads.
    std::map<int, double> Results() const {
        std::map<int, double> out;
        for (int i = 0; i < graph->Results.iNoOfResults; ++i)
            out[graph->Results.iResultID[static_cast<std::size_t>(i)]] = graph->Results.fResult[static_cast<std::size_t>(i)];
        return out;
    }
    std::pair<std::string, std::string> NameAndUnit(int id) const {
        sTitleData title;
        utils->bGetTitleData(id, title);
        forms::TextBox value("value");
        forms::Label unit("unit");
        utils->DisplayParameterValues(id, value, unit, 1.0);
        return {title.szTitleName, unit.GetText()};
    }

    test::UtilsFixture fx;
    std::shared_ptr<CKorUtils> utils;
    CKorvaGlobalData engine;
    LAYER& layer;
    std::shared_ptr<GRAPH> graph;
    std::shared_ptr<CHeadlessPlot> view = std::make_shared<CHeadlessPlot>();
    std::shared_ptr<CFrmMDIChildTemplate> window = std::make_shared<CFrmMDIChildTemplate>(view);
    std::shared_ptr<forms::CScriptedDialogPresenter> dialogs = std::make_shared<forms::CScriptedDialogPresenter>();
    std::function<bool(std::optional<double>, std::optional<double>, bool)> move = [this](auto x, auto y, bool f) {
        return Move(x, y, f);
    };
    std::string refusal;

protected:
    // What the guide's blocks return when the engine refuses a step.
    int Refused(CKorUtils&, const char* what) {
        refusal = what;
        return 1;
    }

private:
    static std::shared_ptr<CKorUtils> InUnits(test::UtilsFixture& f, bool bMetric) {
        f.utils->bSetUnitSystem(bMetric ? 1 : 0);
        return f.utils;
    }
    void Resize(int width, int height) {
        view->SetClientSize(width, height);
        window->ClientWidth = width;
        window->ClientHeight = height;
    }
};

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// A number as korva-match reads it back to the last bit.
inline std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// korva-match with these arguments; its standard output only (the JSON).
inline ProgramRun RunProgram(const std::vector<std::string>& args) {
    std::string command = "'" KORVA_MATCH_PROGRAM "'";
    for (const auto& a : args) command += " '" + a + "'";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.output.append(buf, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace korva::guide
