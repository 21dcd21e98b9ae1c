// The guide's account of every model a host can match, checked against the engine and korva-match:
// its tables of stages and families against the plans korva-match lists and a run of every plan,
// a radial composite drawdown matched by the guide's block as korva-match matches it, the curve's
// two label values, and the data drawn in the overlay's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CFrmGetParam1.h"
#include "guide_host.h"
#include "laplace.h"
#include "platform/drawing/Bitmap.h"
#include "support/oilfield_well.h"

namespace korva {
namespace {

using namespace guide;

const fs::path kSource = KORVA_SOURCE_DIR;

// The rows of the Markdown table that follows a heading of the guide, each a list of its cells.
std::vector<std::vector<std::string>> TableAfter(const std::string& heading) {
    std::ifstream in(kSource / "docs/host-guide.md");
    std::string line;
    while (std::getline(in, line) && line != heading) {
    }
    std::vector<std::vector<std::string>> rows;
    bool bTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("|", 0) != 0) {
            if (bTable) break;
            continue;
        }
        bTable = true;
        std::vector<std::string> cells;
        std::istringstream fields(line.substr(1));
        for (std::string cell; std::getline(fields, cell, '|');)
            cells.push_back(std::regex_replace(cell, std::regex("^ +| +$"), ""));
        if (!cells.empty() && cells[0].rfind("---", 0) != 0) rows.push_back(cells);
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the header
    return rows;
}

// "9: Radial composite" as its number and its name.
std::pair<int, std::string> Numbered(const std::string& cell) {
    std::smatch m;
    if (!std::regex_match(cell, m, std::regex(R"((\d+): (.+))"))) return {-1, cell};
    return {std::stoi(m[1]), m[2]};
}

std::string Unquoted(const std::string& cell) { return std::regex_replace(cell, std::regex("`"), ""); }

// One stage as the guide's table of stages gives it.
struct GuideStage {
    int stage;
    std::string name, file;
    int moves;
    std::vector<std::pair<int, std::string>> posts;  // title ID and symbol
};
struct GuidePlan {
    int model, method;
    std::string modelName, methodName;
    std::vector<GuideStage> stages;
};

std::vector<GuidePlan> GuidePlans() {
    std::vector<GuidePlan> plans;
    for (const auto& row : TableAfter("### The stages of each model")) {
        if (row.size() != 6) {
            ADD_FAILURE() << "a row of " << row.size() << " cells";
            continue;
        }
        if (!row[0].empty() || !row[1].empty()) {
            GuidePlan p;
            std::tie(p.model, p.modelName) = row[0].empty() ? std::pair{plans.back().model, plans.back().modelName}
                                                            : Numbered(row[0]);
            std::tie(p.method, p.methodName) = Numbered(row[1]);
            plans.push_back(p);
        }
        GuideStage st;
        std::tie(st.stage, st.name) = Numbered(row[2]);
        st.file = Unquoted(row[3]);
        st.moves = std::stoi(row[4]);
        std::istringstream items(row[5]);
        for (std::string item; std::getline(items, item, ',');) {
            std::smatch m;
            if (std::regex_match(item, m, std::regex(R"( *(\d+) (\S+))")))
                st.posts.emplace_back(std::stoi(m[1]), m[2]);
            else
                ADD_FAILURE() << "not a title: " << item;
        }
        plans.back().stages.push_back(st);
    }
    return plans;
}

// What a run of a stage showed: its family, its movement and what it posted, and of its family
// the curve count, the search window in the family's x and the column searched.
struct SeenStage {
    std::string file;
    int moves = -1;
    std::vector<int> posts;
    int curves = 0;
    double windowFrom = 0.0, windowTo = 0.0;
    bool bDerivative = false;
};

// Every stage of one plan run from stage 0 on the guide's build-up, the overlay dragged a few
// pixels where the stage moves, the prompts answered, the McKinley point selected before Next.
std::vector<SeenStage> RunPlan(int model, int method, std::size_t stages) {
    GuideHost host(kSource / "examples/Bourdet_1983_2.csv", false, {0.401, 73.0, 0.25, 1.3, 0.5, 1e-5});
    CKorvaGlobalData& e = host.engine;
    host.layer.ResModel.iModelType = model;
    const int position = e.iTCListPositionFromMethod(model, method);
    host.dialogs->SetScriptFor<CFrmTypeCurve>("CFrmTypeCurve", [position](CFrmTypeCurve& f) {
        if (f.lst_TypeCurveMethod.ItemCount() == 1 && position == 1) f.lst_TypeCurveMethod.AddItem("McKinley");
        f.lst_TypeCurveMethod.SetSelectedIndex(position);
        f.lst_TypeCurveMethod_SelectedIndexChanged();
        f.lst_TypeCurve_Starting.SetSelectedIndex(0);
        f.lst_TypeCurve_Starting_SelectedIndexChanged();
        f.rdb_Default_TypeCurve.SetChecked(true);
        f.btnOK_Click();
    });
    host.dialogs->SetScriptFor<CFrmTypeCurve6>("CFrmTypeCurve6", [](CFrmTypeCurve6& f) {
        f.lst_ZwdValue.SetSelectedIndex(2);
        f.btn_OK_Click();
    });
    host.dialogs->SetScriptFor<CFrmGetParam1>("CFrmGetParam1", [](CFrmGetParam1& f) {
        f.txt_ModelParamValue.SetText("2");
        f.btn_OK_Click();
    });
    std::vector<SeenStage> seen;
    for (std::size_t s = 0; s < stages; ++s) {
        if (s > 0) {
            if (e.IsMcKinley(model, method)) {
                SELPOINT& sel = host.graph->lpSelectedPoints[0];
                sel.iDataSet = 0;
                sel.iColumn = 1;
                sel.lPoint = 20;
                host.graph->iNumSelectedPoints = 1;
                e.iNumSelectedPoints = 1;
            }
            if (!e.NextTypeCurve()) break;
        }
        if (!host.Start()) break;
        const auto before = host.Results();  // the drag posts as it goes: what stood before it
        SeenStage st;
        const int family = e.iGetMatchType(model, method, e.iStage);
        if (family < 0 || family >= kNoOfTCFamilies) break;
        const TYPECURVES& data = e.TCData[static_cast<std::size_t>(family)];
        st.file = data.szFileName + data.szFileExt;
        st.moves = e.iStageStatus[static_cast<std::size_t>(e.iStage)];
        st.curves = e.iTCFamilyCurveCount();
        double lo = 0.0, hi = 0.0;
        e.GetTPRColumnRange(*e.lpTCFamilyTPR, 0, lo, hi);
        st.windowFrom = std::pow(10.0, lo + (hi - lo) * data.iRangeStart / 100.0);
        st.windowTo = std::pow(10.0, lo + (hi - lo) * data.iRangeEnd / 100.0);
        st.bDerivative = data.iPdCurves == 2;
        e.ChangeTCFilter();
        e.DoTCCalculations();
        if (st.moves == 0 || st.moves == 2) e.xShiftOffset = 7;
        if (st.moves == 0) e.yShiftOffset = 5;
        e.RedrawTypeCurves(0, 1, true, e.iClosestCurve);
        if (!e.MatchTypeCurve(true, "match")) break;
        for (int i = 0; i < host.graph->Results.iNoOfResults; ++i) {
            const int id = host.graph->Results.iResultID[static_cast<std::size_t>(i)];
            if (!before.count(id)) st.posts.push_back(id);
        }
        seen.push_back(st);
    }
    return seen;
}

// The guide's tables of stages and families are the plans korva-match lists, stage by stage, and
// what a run of each plan shows: every model, method and stage named as listed, in the order of
// the method list; each stage's family, movement after its start and the titles it adds, with
// their symbols; each family's x, y and curves as listed, its curve count, search window and
// searched column.
TEST(HostModels, TablesGiveTheEnginesPlans) {
    const ProgramRun list = RunProgram({"--list-models", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    const nlohmann::json listed = nlohmann::json::parse(list.output);
    const std::vector<GuidePlan> guide = GuidePlans();
    std::size_t next = 0;
    std::map<std::string, nlohmann::json> listedFamily;  // by stage name
    std::map<std::string, SeenStage> seenFamily;
    const test::UtilsFixture fx;
    for (const auto& model : listed["models"])
        for (const auto& method : model["methods"]) {
            const int code = model["code"].get<int>(), m = method["method"].get<int>();
            SCOPED_TRACE("model " + std::to_string(code) + " method " + std::to_string(m));
            ASSERT_LT(next, guide.size());
            const GuidePlan& plan = guide[next++];
            EXPECT_EQ(plan.model, code);
            EXPECT_EQ(plan.modelName, model["name"].get<std::string>());
            EXPECT_EQ(plan.method, m);
            EXPECT_EQ(plan.methodName, method["name"].get<std::string>());
            const auto& stages = method["stages"];
            ASSERT_EQ(plan.stages.size(), stages.size());
            const std::vector<SeenStage> seen = RunPlan(code, m, stages.size());
            ASSERT_EQ(seen.size(), stages.size());
            for (std::size_t s = 0; s < stages.size(); ++s) {
                const GuideStage& g = plan.stages[s];
                SCOPED_TRACE("stage " + std::to_string(s));
                EXPECT_EQ(g.stage, static_cast<int>(s));
                EXPECT_EQ(g.name, stages[s]["name"].get<std::string>());
                EXPECT_EQ(g.file, seen[s].file);
                EXPECT_EQ(g.moves, seen[s].moves);
                std::vector<int> ids;
                for (const auto& [id, symbol] : g.posts) {
                    ids.push_back(id);
                    sTitleData title;
                    fx.utils->bGetTitleData(id, title);
                    EXPECT_EQ(symbol, title.szTitleSymbol) << id;
                }
                EXPECT_EQ(ids, seen[s].posts);
                listedFamily[g.name] = stages[s];
                seenFamily[g.name] = seen[s];
            }
        }
    EXPECT_EQ(next, guide.size());

    const auto families = TableAfter("### The families of the stages");
    std::set<std::string> described;
    for (const auto& row : families) {
        ASSERT_EQ(row.size(), 7u);
        const std::string& name = row[0];
        SCOPED_TRACE(name);
        described.insert(name);
        ASSERT_EQ(listedFamily.count(name), 1u);
        const nlohmann::json& l = listedFamily[name];
        const SeenStage& seen = seenFamily[name];
        EXPECT_EQ(Unquoted(row[1]), seen.file);
        EXPECT_EQ(row[2], l["x"].get<std::string>());
        EXPECT_EQ(row[3], l["y"].get<std::string>());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(row[4], m, std::regex(R"((\d+)(?: by ([^:]+): .+)?)"))) << row[4];
        EXPECT_EQ(std::stoi(m[1]), seen.curves);
        EXPECT_EQ(m[2].str(), l["curves"].get<std::string>());
        ASSERT_TRUE(std::regex_match(row[5], m, std::regex(R"((\S+) to (\S+))"))) << row[5];
        EXPECT_NEAR(std::stod(m[1]) / seen.windowFrom, 1.0, 5e-3);
        EXPECT_NEAR(std::stod(m[2]) / seen.windowTo, 1.0, 5e-3);
        EXPECT_EQ(row[6], seen.bDerivative ? "derivative" : "Pd");
    }
    for (const auto& [name, json] : listedFamily) EXPECT_EQ(described.count(name), 1u) << name;
}

// A drawdown from rest at q in a radial composite reservoir: a well with storage C and skin in an
// inner zone of radius R and the well's mobility, an infinite outer zone whose mobility is the
// inner one over M (storativity over F). In Laplace space of tD, with z = s rfD^2 (rfD = R/rw),
// u1 = sqrt z and u2 = sqrt(z M/F), the line source of the inner zone is
//   p(s) = [ln(2 rfD) - euler - 0.5 ln z + a(z)]/s,
//   a = (u1 K1(u1) - g K0(u1))/(u1 I1(u1) + g I0(u1)), g = (u2/M) K1(u2)/K0(u2),
// and the well with storage and skin pw(s) = (s p + S)/(s (1 + CD s (s p + S))), inverted by
// Stehfest. The match point of its parameters: Pd/dp = kh/(141.2 q B mu), (tD/rfD^2)/dt of the
// composite stage and (tD/CD)/dt of the radial stage.
struct CompositeDrawdown {
    test::OilfieldWell w;
    double q = 500.0;     // STB/d
    double pi = 5000.0;   // psi
    double R = 1000.0;    // ft, the inner zone's radius
    double M = 2.0, F = 1.0;
    double C = 0.005;     // bbl/psi
    double CDe2S = std::pow(10.0, 4.5);

    double TdPerHour() const { return 0.000263679 * w.k / (w.phi * w.mu * w.ct * w.rw * w.rw); }
    double CD() const { return 0.8936 * C / (w.phi * w.ct * w.h * w.rw * w.rw); }
    double S() const { return 0.5 * std::log(CDe2S / CD()); }
    double PressureMatch() const { return w.k * w.h / (141.205 * q * w.B * w.mu); }
    double CompositeTimeMatch() const { return 0.000263679 * w.k / (w.phi * w.mu * w.ct * R * R); }
    double RadialTimeMatch() const { return TdPerHour() / CD(); }

    double pD(double td) const {
        const double rfd = R / w.rw, cd = CD(), skin = S();
        auto transform = [&](double s) {
            const double z = s * rfd * rfd, u1 = std::sqrt(z);
            double a = 0.0;
            if (u1 < 25.0) {  // beyond, a is below 1e-20 of the other terms
                const double u2 = u1 * std::sqrt(M / F);
                const double g = u2 / M * std::cyl_bessel_k(1.0, u2) / std::cyl_bessel_k(0.0, u2);
                a = (u1 * std::cyl_bessel_k(1.0, u1) - g * std::cyl_bessel_k(0.0, u1)) /
                    (u1 * std::cyl_bessel_i(1.0, u1) + g * std::cyl_bessel_i(0.0, u1));
            }
            const double p = (std::log(2.0 * rfd) - 0.5772156649015329 - 0.5 * std::log(z) + a) / s;
            const double sp = s * p + skin;
            return sp / (s * (1.0 + cd * s * sp));
        };
        return tcgen::InvertStehfest(transform, td);
    }

    // The CSV test: a row at t = 0 at rest, then 10 rows a decade from 1e-3 to 1e4 h, each with
    // the rate over the interval ending at it.
    fs::path Write(const fs::path& folder) const {
        const fs::path csv = folder / "composite_drawdown.csv";
        std::ofstream out(csv);
        out << "time_h,pressure_psi,rate_stbd\n";
        char line[96];
        std::snprintf(line, sizeof line, "0,%.12g,%.12g\n", pi, q);
        out << line;
        for (int i = 0; i <= 70; ++i) {
            const double t = std::pow(10.0, -3.0 + i / 10.0);
            std::snprintf(line, sizeof line, "%.12g,%.12g,%.12g\n", t, pi - pD(TdPerHour() * t) / PressureMatch(), q);
            out << line;
        }
        return csv;
    }
    UserWell Well() const { return {w.rw, w.h, w.phi, w.B, w.mu, w.ct}; }
};

// The guide's radial composite and the data's colours: its code blocks, as they stand.
class CompositeHost : public GuideHost {
public:
    CompositeHost(const fs::path& csv, const UserWell& w) : GuideHost(csv, false, w, Period::FirstDrawdown) {}

    int MatchComposite(double pressureMatch, double compositeTimeMatch, double radialTimeMatch, int compositeCurve,
                       int radialCurve) {
        // Model 9, radial composite: stage 0 the composite family (no storage), stage 1 radial
        // homogeneous (storage and skin), stage 2 a sealing fault (not matched here).
        layer.ResModel.iModelType = 9;

        // The user's curve at each finish, by its number among the shown curves: the composite's
        // "M=2, F=1" is curve 21 of 39 (korva-match --list-curves --model 9 lists them in order).
        int curveNumber = compositeCurve;
        dialogs->SetScriptFor<CFrmTypeCurve4>("CFrmTypeCurve4", [&](CFrmTypeCurve4& f) {
            if (curveNumber < 1 || curveNumber > f.iMaxDispCurve) return;  // left open: Cancel
            f.nump_NearestCurve.SetValue(curveNumber);
            f.btn_OK_Click();
        });

        // Stage 0: x = tD/rfD^2, y = pD, every curve shown. A drawdown on elapsed time: the
        // pressure match is used as it stands (1/psi).
        if (!move(-std::log10(compositeTimeMatch), std::log10(pressureMatch), true)) return Refused(*utils, "the composite stage was not matched");

        // Both values of the curve taken: M, which the stage posts (title 124) and dCurveValue
        // holds, and F, which only the label and dCurveValue1 hold. Read while the composite
        // family is the loaded one.
        engine.ConvertColumnToText(engine.iClosestCurve + 1, curveLabel, 40);
        engine.ConvertColumnToDcurveValues(engine.iClosestCurve + 1, curveM, curveF);

        // Stage 1: Next keeps the composite's pressure match (status 2); x = tD/CD.
        curveNumber = radialCurve;
        if (!engine.NextTypeCurve()) return Refused(*utils, "Next was refused");
        if (!move(-std::log10(radialTimeMatch), std::nullopt, true)) return Refused(*utils, "the radial stage was not matched");
        return 0;
    }

    void AddDataChannels() {
        // The data of the type-curve plot as channels of the window, drawn as the overlay draws
        // its curves: the pressure change in the colour of the Pd curves, the derivative in that
        // of the derivative curves, markers only. The tables hold base-10 logarithms.
        TPR_DATA& data = *engine.lpTypeCurveTPR[0];
        auto column = [&](int c) {
            std::vector<double> v(static_cast<std::size_t>(data.lNoOfDataRows));
            engine.bGetRowData(data, 0, data.lNoOfDataRows - 1, 1, c, v);
            for (double& value : v)
                if (!IsMissing(value)) value = std::pow(10.0, value);
            return v;
        };
        auto markers = [&](const std::string& name, int unitClass) {
            ColumnProps props = view->GetObjColorProperties(name, 0, unitClass, 0);
            props.bLineVisible = false;
            return props;
        };
        view->AddChannel("Pressure change", column(0), column(1), "X1", "Y1", markers("Pressure change", kUnitClassPd));
        view->AddChannel("Derivative", column(0), column(4), "X1", "Y1", markers("Derivative", kUnitClassDerivativeTypeCurve));
    }

    std::string curveLabel;
    double curveM = 0.0, curveF = 0.0;
};

// The radial composite drawdown matched by the guide's block gives korva-match's results of the
// same match to the last digits, the well's own k, R and C, and both values of the curve taken,
// of which only M is posted.
TEST(HostModels, RadialCompositeGivesTheResultsOfKorvaMatch) {
    const test::UtilsTempFolder scratch;
    const CompositeDrawdown test;
    const fs::path csv = test.Write(scratch.Path());
    CompositeHost host(csv, test.Well());
    ASSERT_EQ(host.MatchComposite(test.PressureMatch(), test.CompositeTimeMatch(), test.RadialTimeMatch(), 21, 12), 0)
        << host.refusal;

    EXPECT_EQ(host.curveLabel, "M=2, F=1");
    EXPECT_EQ(host.curveM, 2.0);
    EXPECT_EQ(host.curveF, 1.0);
    EXPECT_EQ(host.engine.TCMovement[0].dCurveValue, 2.0);
    EXPECT_EQ(host.engine.TCMovement[0].dCurveValue1, 1.0);
    EXPECT_NEAR(host.engine.TCMovement[1].dCurveValue / test.CDe2S, 1.0, 1e-5);  // the label's six digits
    const auto mine = host.Results();
    std::vector<int> ids;
    for (const auto& [id, v] : mine) ids.push_back(id);
    // k, Ri, M, kh from the composite; C, CD, S from the radial stage; F (125) is not posted.
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 13, 78, 124, 126, 161}));
    EXPECT_EQ(mine.at(124), 2.0);
    // The well's own values, to the pixel of the match.
    EXPECT_NEAR(mine.at(11) / test.w.k, 1.0, 3e-3);
    EXPECT_NEAR(mine.at(126) / test.R, 1.0, 3e-3);
    EXPECT_NEAR(mine.at(10) / test.C, 1.0, 5e-3);
    EXPECT_NEAR(mine.at(13), test.S(), 5e-3);

    std::vector<std::string> args{csv.string(), "--model", "9", "--period", "1", "--time-function", "elapsed",
                                  "--pressure-match", Number(test.PressureMatch()), "--time-match",
                                  Number(test.CompositeTimeMatch()), "--curve", "2,1", "--next-stage",
                                  "time-match=" + Number(test.RadialTimeMatch()) + " curve=number:12", "--json"};
    const char* names[] = {"--rw", "--h", "--phi", "--B", "--mu", "--ct"};
    const UserWell w = test.Well();
    const double values[] = {w.rw, w.h, w.phi, w.B, w.mu, w.ct};
    for (std::size_t i = 0; i < 6; ++i) args.insert(args.end(), {names[i], Number(values[i])});
    const ProgramRun tool = RunProgram(args);
    ASSERT_EQ(tool.exitCode, 0) << tool.output;
    const nlohmann::json j = nlohmann::json::parse(tool.output);
    ASSERT_EQ(j["stages"].size(), 2u) << tool.output;
    for (std::size_t s = 0; s < 2; ++s)
        EXPECT_EQ(host.engine.TCMovement[s].dCurveValue, j["stages"][s]["curve"]["value"].get<double>()) << s;
    ASSERT_EQ(j["results"].size(), mine.size()) << tool.output;
    for (const auto& r : j["results"]) {
        const int id = r["id"].get<int>();
        SCOPED_TRACE(id);
        ASSERT_EQ(mine.count(id), 1u);
        sTitleData title;
        host.utils->bGetTitleData(id, title);
        const double user = host.utils->fConvertInternalToUserUnit(title, mine.at(id));
        EXPECT_NEAR(user, r["value"].get<double>(), 1e-12 * std::abs(user));
    }
}

// The colours of the overlay's curves as its bitmap shows them: the most frequent opaque colours
// other than the black of the emphasised curve, most frequent first.
std::vector<std::uint32_t> OverlayColours(const drawing::Bitmap& bmp, std::size_t count) {
    std::map<std::uint32_t, long> pixels;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            const drawing::Color c = bmp.GetPixel(x, y);
            if (c.A() == 255 && c != drawing::colors::Black && c != drawing::colors::White) ++pixels[c.argb];
        }
    std::vector<std::pair<long, std::uint32_t>> byCount;
    for (const auto& [colour, n] : pixels) byCount.emplace_back(n, colour);
    std::sort(byCount.rbegin(), byCount.rend());
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < byCount.size() && i < count; ++i) out.push_back(byCount[i].second);
    return out;
}

// The guide's channels draw the data in the colours of the overlay's curves: the composite family
// (derivative curves only) draws in the derivative's, the radial family in both; the component's
// default palette gives them the other way round.
TEST(HostModels, DataChannelsTakeTheOverlaysColours) {
    const test::UtilsTempFolder scratch;
    const CompositeDrawdown test;
    CompositeHost host(test.Write(scratch.Path()), test.Well());
    host.layer.ResModel.iModelType = 9;
    ASSERT_TRUE(host.engine.MatchTypeCurve(true, "match"));
    ASSERT_TRUE(host.engine.TCBmp);
    const std::vector<std::uint32_t> composite = OverlayColours(*host.engine.TCBmp, 1);
    ASSERT_EQ(composite.size(), 1u);
    const std::uint32_t derivative = composite[0];
    ASSERT_TRUE(host.engine.MatchTypeCurve(true, "match"));
    ASSERT_TRUE(host.engine.NextTypeCurve());
    ASSERT_TRUE(host.engine.MatchTypeCurve(true, "match"));
    ASSERT_TRUE(host.engine.TCBmp);
    std::vector<std::uint32_t> radial = OverlayColours(*host.engine.TCBmp, 2);
    ASSERT_EQ(radial.size(), 2u);
    ASSERT_NE(std::find(radial.begin(), radial.end(), derivative), radial.end());
    const std::uint32_t pd = radial[0] == derivative ? radial[1] : radial[0];

    host.AddDataChannels();
    const auto& channels = host.view->Channels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].props.MarkerColour, pd);
    EXPECT_EQ(channels[1].props.MarkerColour, derivative);
    for (const auto& c : channels) {
        EXPECT_TRUE(c.props.bMarkerVisible) << c.name;
        EXPECT_FALSE(c.props.bLineVisible) << c.name;
        EXPECT_EQ(c.x.size(), c.y.size()) << c.name;
        EXPECT_FALSE(c.x.empty()) << c.name;
    }
    // Without the colours, the first channel takes the derivative's and the second the Pd curves'.
    CHeadlessPlot defaults;
    defaults.AddChannel("Pressure change", {1.0}, {1.0});
    defaults.AddChannel("Derivative", {1.0}, {1.0});
    EXPECT_EQ(defaults.Channels()[0].props.MarkerColour, derivative);
    EXPECT_EQ(defaults.Channels()[1].props.MarkerColour, pd);
}

}  // namespace
}  // namespace korva
