// The matching part of the host guide beyond its examples, run in process as a host runs it: a
// metric double-porosity build-up on model 7's plan (the transition, then the radial stage), the
// curve the user names in the nearest-curve dialog, lambda for the block shape chosen, the dialogs
// and results of the double-porosity plans, and the McKinley entry of the selection dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "guide_host.h"
#include "laplace.h"
#include "solutions.h"

namespace korva {
namespace {

using namespace guide;

const fs::path kSource = KORVA_SOURCE_DIR;

// The test of tests/examples/dual_porosity_buildup_metric.csv and the match point its comment gives.
struct DualPorosityBuildUp {
    fs::path csv = kSource / "tests/examples/dual_porosity_buildup_metric.csv";
    UserWell well{0.1, 15.0, 0.08, 1.2, 1.1, 2e-6};
    double pressureMatch = 0.002536879646;       // 1/kPa
    double transitionTimeMatch = 0.01261793895;  // (lambda tD/4)/dt, 1/hr
    double radialTimeMatch = 38.05432572;        // (tD/CD)/dt, 1/hr
};

// The guide's double-porosity build-up after the host's steps: its code block, as it stands.
class DoublePorosityHost : public GuideHost {
public:
    using GuideHost::GuideHost;

    int MatchDoublePorosity(double pressureMatch, double transitionTimeMatch, double radialTimeMatch, int curveNumber) {
        // Model 7, transient interporosity flow: its method 0 matches the transition (no storage),
        // then the radial stage (storage). Lambda for spherical blocks (0, the start-up value: slabs).
        layer.ResModel.iModelType = 7;
        engine.iBlockType = 1;

        // The nearest-curve dialog takes the curve the user names by its number among the shown
        // curves (1 the first, as korva-match --list-curves lists them), 0 keeps the closest. The
        // spin box clamps a number past the family's last curve: check it against the shown ones.
        bool bNoSuchCurve = false;
        dialogs->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
            bNoSuchCurve = curveNumber > f.iMaxDispCurve;
            if (bNoSuchCurve) return;  // left open: Cancel, the stage keeps the closest curve
            if (curveNumber > 0) f.nump_NearestCurve.SetValue(curveNumber);
            f.btn_OK_Click();
        });

        // Stage 0, the transition: x = lambda tD/4, y = pD, curves by omega, every curve shown.
        sTitleData pressure;
        utils->bGetTitleData(kTitlePressure, pressure);
        const double perPsi = pressureMatch * utils->fConvertInternalToUserDelta(pressure, 1.0);
        if (!move(-std::log10(transitionTimeMatch), std::log10(perPsi), true)) return Refused(*utils, "the transition was not matched");
        if (bNoSuchCurve) return Refused(*utils, "the family has no such curve");

        // Stage 1, radial homogeneous: Next carries the transition's pressure match (status 2),
        // x = tD/CD. Its family shows only whole decades of CDe2S again: the filter after its start.
        curveNumber = 0;
        if (!engine.NextTypeCurve()) return Refused(*utils, "Next was refused");
        if (!move(-std::log10(radialTimeMatch), std::nullopt, true)) return Refused(*utils, "the radial stage was not matched");
        return 0;
    }
};

// The file holds what its comment says it was made from: the wellbore solution of the transient
// double porosity with storage and skin, a drawdown for tp and the build-up after it.
TEST(HostDoublePorosity, TestFileHoldsTheBuildUpItsCommentNames) {
    using namespace tcgen;
    const double kpa = 6.894757293168361, m = 0.3048, m3 = 0.158987294928;
    const double k = 50.0, h = 15.0 / m, rw = 0.1 / m, phi = 0.08, B = 1.2, mu = 1.1, ct = 2e-6 * kpa;
    const double q = 120.0 / m3, tp = 300.0, pi = 28000.0 / kpa, C = 0.0004 / (m3 / kpa), S = 2.0;
    const double omega = 0.02, lambda = 5e-7;
    const double tdPerHour = 0.0002637 * k / (phi * mu * ct * rw * rw);
    const double CD = 0.8936 * C / (phi * ct * h * rw * rw), pm = k * h / (141.2 * q * B * mu);
    const DualPorosityBuildUp test;
    // The match point to the 10 digits written.
    EXPECT_NEAR(pm / kpa / test.pressureMatch, 1.0, 1e-9);
    EXPECT_NEAR(lambda * tdPerHour / 4.0 / test.transitionTimeMatch, 1.0, 1e-9);
    EXPECT_NEAR(tdPerHour / CD / test.radialTimeMatch, 1.0, 1e-9);
    auto pwd = [&](double td) {
        return InvertDeHoog(
            [&](cplx s) {
                cplx f, df, k0, k1;
                TransientTransfer(s / lambda, omega, f, df);
                const cplx x = std::sqrt(s * f);
                BesselK01Scaled(x, k0, k1);
                const cplx skin = k0 + S * x * k1;
                return skin / (s * (x * k1 + CD * s * skin));
            },
            td);
    };
    std::ifstream in(test.csv);
    std::string line;
    int drawdown = 0, buildUp = 0;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || std::exchange(header, false)) continue;
        double t = 0.0, p = 0.0, rate = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &p, &rate), 3) << line;
        double dp = 0.0;
        if (t == 0.0) {
            EXPECT_EQ(drawdown, 0) << line;
        } else if (t <= tp) {
            EXPECT_NEAR(t, t == tp ? tp : std::pow(10.0, -3.0 + drawdown / 8.0), 1e-9 * t) << line;
            dp = pwd(tdPerHour * t);
            ++drawdown;
        } else {
            // The time is written to 10 digits; the pressure is that of the exact step.
            const double dt = std::pow(10.0, -3.0 + buildUp / 15.0);
            EXPECT_NEAR(t, tp + dt, 1e-9 * t) << line;
            dp = pwd(tdPerHour * (tp + dt)) - pwd(tdPerHour * dt);
            ++buildUp;
        }
        EXPECT_NEAR(p, (pi - dp / pm) * kpa, 1e-3) << line;
        EXPECT_EQ(rate, t <= tp ? 120.0 : 0.0) << line;
    }
    EXPECT_EQ(drawdown, 45);
    EXPECT_EQ(buildUp, 83);
}

// The guide's double-porosity build-up gives korva-match's results of the same match, with lambda
// for spheres where korva-match reads slabs, and the well's own k, omega, lambda and C; the curve
// is the user's (the closest is far off on data with storage), and a number the family does not
// have is refused.
TEST(HostDoublePorosity, GivesTheResultsOfKorvaMatchForTheCurveChosen) {
    const DualPorosityBuildUp test;
    struct Case {
        int curveNumber;
        const char* curve;  // korva-match's answer of the nearest-curve dialog; null: refused
        double omega;
    };
    const Case cases[] = {{8, "number:8", 0.02}, {0, "closest", 0.3}, {99, nullptr, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curveNumber);
        DoublePorosityHost host(test.csv, true, test.well);
        const int code = host.MatchDoublePorosity(test.pressureMatch, test.transitionTimeMatch, test.radialTimeMatch, c.curveNumber);
        if (!c.curve) {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(host.refusal, "the family has no such curve");
            continue;
        }
        ASSERT_EQ(code, 0) << host.refusal;
        const auto mine = host.Results();
        // The transition posts k, lambda, omega and kh; the radial stage C and CD, and no skin.
        std::vector<int> ids;
        for (const auto& [id, v] : mine) ids.push_back(id);
        EXPECT_EQ(ids, (std::vector<int>{10, 11, 16, 17, 78, 161}));
        EXPECT_DOUBLE_EQ(host.engine.TCMovement[0].dCurveValue, c.omega);
        EXPECT_DOUBLE_EQ(mine.at(16), c.omega);
        // The well's k, lambda (spheres) and C, to the pixel of the match.
        sTitleData storage;
        host.utils->bGetTitleData(10, storage);
        EXPECT_NEAR(mine.at(11), 50.0, 0.25);
        EXPECT_NEAR(mine.at(17), 5e-7, 5e-9);
        EXPECT_NEAR(host.utils->fConvertInternalToUserUnit(storage, mine.at(10)), 0.0004, 2e-6);

        std::vector<std::string> args{test.csv.string(), "--units", "metric", "--model", "7", "--pressure-match",
                                      Number(test.pressureMatch), "--time-match",
                                      Number(test.transitionTimeMatch), "--curve", c.curve, "--next-stage",
                                      "time-match=" + Number(test.radialTimeMatch), "--json"};
        const char* names[] = {"--rw", "--h", "--phi", "--B", "--mu", "--ct"};
        const double values[] = {test.well.rw, test.well.h, test.well.phi, test.well.B, test.well.mu, test.well.ct};
        for (std::size_t i = 0; i < 6; ++i) args.insert(args.end(), {names[i], Number(values[i])});
        const ProgramRun tool = RunProgram(args);
        ASSERT_EQ(tool.exitCode, 0) << tool.output;
        const nlohmann::json j = nlohmann::json::parse(tool.output);
        // Each stage took korva-match's curve, which reads every curve of each family.
        ASSERT_EQ(j["stages"].size(), 2u) << tool.output;
        for (std::size_t s = 0; s < 2; ++s)
            EXPECT_EQ(host.engine.TCMovement[s].dCurveValue, j["stages"][s]["curve"]["value"].get<double>()) << s;
        ASSERT_EQ(j["results"].size(), mine.size()) << tool.output;
        for (const auto& r : j["results"]) {
            const int id = r["id"].get<int>();
            SCOPED_TRACE(id);
            ASSERT_EQ(mine.count(id), 1u);
            const auto [name, unit] = host.NameAndUnit(id);
            EXPECT_EQ(name, r["name"].get<std::string>());
            EXPECT_EQ(unit, r["unit"].get<std::string>());
            sTitleData title;
            host.utils->bGetTitleData(id, title);
            // korva-match reads lambda for slabs, 1.8 times the spheres' value.
            const double user = host.utils->fConvertInternalToUserUnit(title, mine.at(id)) * (id == 17 ? 1.8 : 1.0);
            EXPECT_NEAR(user, r["value"].get<double>(), 1e-12 * std::abs(user));
        }
    }
}

// The double-porosity plans as the guide describes them: after Next the radial stage of model 7
// and of model 6's method 1 moves along time only and shows the nearest-curve dialog; that of
// model 6's method 0 does not move, shows the dialog of the early and late curves and posts the
// skin, with which lambda of its transition is read.
TEST(HostDoublePorosity, ShowsTheDialogsAndStatusOfEachPlansRadialStage) {
    const DualPorosityBuildUp test;
    struct Case {
        int model, method;
        double timeMatch;  // of stage 0: (lambda tD/4)/dt, or (tD/CD)/dt for model 6 method 0
        int radialStatus;
        const char* radialDialog;
        bool bSkin;
    };
    const Case cases[] = {
        {7, 0, test.transitionTimeMatch, 2, "CFrmTypeCurve4", false},
        {6, 1, test.transitionTimeMatch, 2, "CFrmTypeCurve4", false},
        {6, 0, test.radialTimeMatch, 3, "CFrmTypeCurve5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " method " + std::to_string(c.method));
        DoublePorosityHost host(test.csv, true, test.well);
        host.layer.ResModel.iModelType = c.model;
        const int method = c.method;
        host.dialogs->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [method](CFrmTypeCurve& f) {
            f.lst_TypeCurveMethod.SetSelectedIndex(method);
            f.lst_TypeCurveMethod_SelectedIndexChanged();
            f.lst_TypeCurve_Starting.SetSelectedIndex(0);
            f.lst_TypeCurve_Starting_SelectedIndexChanged();
            f.rdb_Default_TypeCurve.SetChecked(true);
            f.btnOK_Click();
        });
        sTitleData pressure;
        host.utils->bGetTitleData(kTitlePressure, pressure);
        const double perPsi = test.pressureMatch * host.utils->fConvertInternalToUserDelta(pressure, 1.0);
        ASSERT_TRUE(host.Move(-std::log10(c.timeMatch), std::log10(perPsi), true));
        ASSERT_EQ(host.engine.iMethod, c.method);
        EXPECT_EQ(host.engine.iStageStatus[0], 0);
        ASSERT_TRUE(host.engine.NextTypeCurve());
        EXPECT_EQ(host.engine.iStageStatus[1], c.radialStatus);
        if (c.radialStatus == 2)
            ASSERT_TRUE(host.Move(-std::log10(test.radialTimeMatch), std::nullopt, true));
        else
            ASSERT_TRUE(host.Move(std::nullopt, std::nullopt, true));
        EXPECT_EQ(host.dialogs->ShownDialogs(), (std::vector<std::string>{"CFrmTypeCurve", "CFrmTypeCurve11", "CFrmTypeCurve4",
                                                                          "CFrmTypeCurve11", c.radialDialog}));
        const auto results = host.Results();
        EXPECT_EQ(results.count(13), c.bSkin ? 1u : 0u);
        ASSERT_EQ(results.count(17), 1u);
        if (c.bSkin) {
            EXPECT_EQ(results.count(16), 1u);  // omega from the early and late curves
            EXPECT_NEAR(results.at(17), host.engine.TCMovement[0].dCurveValue * std::exp(2.0 * results.at(13)),
                        1e-12 * results.at(17));
        }
    }
}

// The McKinley method through the selection dialog: the host's own entry at position 1 of the
// method list is method 1, and the start of the move turns the plot into the McKinley plot, the
// pressure change on x.
TEST(HostGuide, McKinleyEntryOfTheMethodListStartsTheMcKinleyMatch) {
    GuideHost host(kSource / "examples/Bourdet_1983_2.csv", false, {0.401, 73.0, 0.25, 1.3, 0.5, 1e-5});
    auto column = [&](int c) {
        TPR_DATA& data = *host.engine.lpTypeCurveTPR[0];
        std::vector<double> v(static_cast<std::size_t>(data.lNoOfDataRows));
        host.engine.bGetRowData(data, 0, data.lNoOfDataRows - 1, 1, c, v);
        return v;
    };
    const std::vector<double> pressureChange = column(1);
    auto& dialogs = host.dialogs;
    // The guide's answer to the selection dialog, as it stands.
    dialogs->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [](CFrmTypeCurve& f) {
        if (f.lst_TypeCurveMethod.ItemCount() == 1) f.lst_TypeCurveMethod.AddItem("McKinley");
        f.lst_TypeCurveMethod.SetSelectedIndex(1);
        f.lst_TypeCurveMethod_SelectedIndexChanged();
        f.lst_TypeCurve_Starting.SetSelectedIndex(0);  // the early-time stage
        f.lst_TypeCurve_Starting_SelectedIndexChanged();
        f.rdb_Default_TypeCurve.SetChecked(true);
        f.btnOK_Click();
    });
    ASSERT_TRUE(host.engine.MatchTypeCurve(true, "match"));
    EXPECT_EQ(host.engine.iMethod, 1);
    EXPECT_TRUE(host.engine.IsMcKinley(host.engine.iModel, host.engine.iMethod));
    EXPECT_EQ(host.engine.iStageStatus[0], 2);
    EXPECT_EQ(column(0), pressureChange);
}

}  // namespace
}  // namespace korva
