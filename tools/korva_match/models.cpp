// The models of the stage plans as korva-match names and lists them.
#include "korva_match/report.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <array>

#include "korva_match/app.h"
#include "platform/forms/controls.h"
#include "support/paths.h"
#include "support/net_parse.h"

namespace korva::match {

// The position in the table is the family number, so entries must keep their order. Each entry
// gives the curve label's group first, then the x and y groups: family 1 has curves by CDe2S over
// tD/CD and pD.
FamilyInfo FamilyOf(int f) {
    // The groups of each family's axes and its curve labels (resources/typecurves/README.md).
    static const std::array<FamilyInfo, 24> kFamilies{{
        {"", "tD/LD^2 (LD = L/rw)", "pD"},
        {"CDe2S", "tD/CD", "pD"},
        {"T/F", "dt (min)", "dp F/(q B)"},
        {"T/F", "dt (min)", "dp F/(q B)"},
        {"CDf", "tDxf", "pD"},
        {"CDf", "tDxf", "pD"},
        {"FCD", "tDxf", "pD"},
        {"FCD", "FCD^2 tDxf", "FCD pD"},
        {"Sfs FCD^(1/3)/CDf^(2/3)", "tDxf FCD^(2/3)/CDf^(4/3)", "pD FCD^(2/3)/CDf^(1/3)"},
        {"lambda e^-2S", "tD/CD", "pD"},
        {"omega", "lambda tD/4", "pD"},
        {"omega", "lambda tD/4", "pD"},
        {"kappa, omega, lambda", "lambda tD/4", "pD"},
        {"M, F", "tD/rfD^2 (rf the inner radius)", "pD"},
        {"hw/h", "kv tD/(k hD^2)", "pD"},
        {"Zwd", "kv tD/(k hD^2)", "pD"},
        {"Lwd", "kv tD/(k hD^2)", "pD"},
        {"Zwd", "kv tD/(k hD^2)", "pD"},
        {"Lwd", "kv tD/(k hD^2)", "pD"},
        {"", "tD/rD^2", "pD"},
        {"CDe2S", "tD/CD", "pressure ratio"},
        {"hw/h", "kv tD/(k hD^2)", "pD"},
        {"V1/V2", "Te t/(24 ct V1)", "Te dp/(q B)"},
        {"V1/V2", "Te t/(24 ct V1)", "pD"},
    }};
    // The range is tested before the cast, since a negative number would turn into a huge index.
    // Numbers outside 0 to 23 give an empty entry, which the text listing prints without axes or
    // curves.
    return f >= 0 && f < static_cast<int>(kFamilies.size()) ? kFamilies[static_cast<std::size_t>(f)] : FamilyInfo{};
}

// Collects the plans by letting the engine fill list controls with its methods and stages, then
// reading the items back. The order of the codes is the order of the result, which both the
// listing and the search by name depend on.
std::vector<ModelPlan> ModelPlans(CKorvaGlobalData& e) {
    std::vector<ModelPlan> plans;
    std::vector<int> codes;
    for (int m = 1; m <= 11; ++m) codes.push_back(m);
    // Codes above 1000 take their names from the horizontal series: 1003 looks up
    // ST_HORIZONTAL_MODEL3, while 4 looks up ST_VERTICAL_MODEL4. Without objKorUtils the code
    // itself, as text, serves as the name.
    for (int m = 1001; m <= 1004; ++m) codes.push_back(m);
    for (int code : codes) {
        ModelPlan plan;
        plan.code = code;
        forms::ListControl methods("lstMethods");
        e.LoadMethods(methods, code);
        // Works on the current plan by reference, so it must be called before the plan is copied
        // into the result.
        auto addMethod = [&](int method, const std::string& name) {
            ModelPlan::Method m;
            m.code = method;
            m.name = name;
            forms::ListControl stages("lstStages");
            e.LoadStages(stages, code, m.code);
            for (int s = 0; s < stages.ItemCount(); ++s) {
                ModelPlan::Stage st;
                st.name = stages.Items()[static_cast<std::size_t>(s)];
                // The stage number is the item's position in the list, the same number that
                // ListModels prints; leaving an item out here would shift the stages after it.
                st.family = FamilyOf(e.iGetMatchType(code, m.code, s));
                m.stages.push_back(st);
            }
            // A method for which the engine lists no stage is dropped.
            if (!m.stages.empty()) plan.methods.push_back(m);
        };
        // The engine translates a list position into the method's code, as the two need not be
        // equal.
        for (int pos = 0; pos < methods.ItemCount(); ++pos)
            addMethod(e.iTCMethodFromListPosition(code, pos), methods.Items()[static_cast<std::size_t>(pos)]);
        // The McKinley plan of model 1, chosen by the entry the host adds to the method list.
        if (code == 1 && methods.ItemCount() == 1) addMethod(1, kMcKinleyMethodName);
        // A model without methods is left out, so it is neither listed nor found by name, though
        // ResolveModel still accepts its number.
        if (plan.methods.empty()) continue;
        // Named as the family selection names the layer's model.
        plan.name = e.objKorUtils ? e.objKorUtils->szLoadString(code > 1000 ? "ST_HORIZONTAL_MODEL" + std::to_string(code - 1000)
                                                                             : "ST_VERTICAL_MODEL" + std::to_string(code))
                                  : std::to_string(code);
        plans.push_back(plan);
    }
    return plans;
}

std::optional<int> ResolveModel(CKorvaGlobalData& e, const std::string& text) {
    // A number is returned as it stands, without a check that a plan has that code: 99 gives 99.
    if (auto code = TryParseInt(text)) return *code;
    // The whole name or its beginning ("radial homogeneous"), the first model that has it.
    const std::string want = CLI::detail::to_lower(text);
    // An empty text is a prefix of every name and would otherwise pick the first model.
    if (want.empty()) return std::nullopt;
    // Case is ignored, and rfind from position 0 tests the start of the name only. When several
    // names begin alike the lowest code wins, because the plans come in rising order of code.
    for (const ModelPlan& p : ModelPlans(e))
        if (CLI::detail::to_lower(p.name).rfind(want, 0) == 0) return p.code;
    return std::nullopt;
}

int ListModels(Analysis& analysis, std::ostream& out, bool json) {
    const auto plans = ModelPlans(analysis.Engine());
    if (json) {
        // The ordered type keeps the keys in the order they are written here, where the plain json
        // type would sort them.
        nlohmann::ordered_json models = nlohmann::ordered_json::array();
        for (const ModelPlan& p : plans) {
            nlohmann::ordered_json methods = nlohmann::ordered_json::array();
            for (const auto& m : p.methods) {
                // Stages carry no number of their own in the JSON: the index in this array, from
                // 0, is the stage number.
                nlohmann::ordered_json stages = nlohmann::ordered_json::array();
                for (const auto& st : m.stages)
                    stages.push_back({{"name", st.name}, {"x", st.family.x}, {"y", st.family.y}, {"curves", st.family.curves}});
                methods.push_back({{"method", m.code}, {"name", m.name}, {"stages", stages}});
            }
            models.push_back({{"code", p.code}, {"name", p.name}, {"methods", methods}});
        }
        out << nlohmann::ordered_json{{"program", "korva-match"}, {"version", ProgramVersion()}, {"models", models}}.dump(2)
            << '\n';
        return kExitOk;
    }
    out << "Models that can be matched (--model CODE or NAME, --method, --stage). The time match is x/dt\n"
           "and the pressure match Pd/dp for the x and y of the stage's family:\n";
    for (const ModelPlan& p : plans) {
        out << "  model " << p.code << ": " << p.name << "\n";
        for (const auto& m : p.methods) {
            out << "    method " << m.code << " (" << m.name << ")\n";
            for (std::size_t s = 0; s < m.stages.size(); ++s) {
                const auto& st = m.stages[s];
                out << "      stage " << s << ": " << st.name;
                // The axes are empty for a family outside the table, and the curve group also for
                // families without one, such as 0 and 19; each part is printed only when there is
                // something to name.
                if (!st.family.x.empty()) out << ": x = " << st.family.x << ", y = " << st.family.y;
                if (!st.family.curves.empty()) out << ", curves by " << st.family.curves;
                out << "\n";
            }
        }
    }
    return kExitOk;
}
// Reads the curves of the family that the engine holds at the moment, so a family must be loaded
// first; with none the result is empty.
std::vector<CurveEntry> FamilyCurves(CKorvaGlobalData& e) {
    std::vector<CurveEntry> out;
    if (!e.lpTCFamilyTPR) return out;
    const int n = e.iTCFamilyCurveCount();
    for (int c = 0; c < n; ++c) {
        CurveEntry entry;
        // The engine's curve columns count from 1, so curve 0 is column 1.
        e.ConvertColumnToText(c + 1, entry.label, 40);
        double v1 = 0.0;
        // The call also yields a second value, which the list does not use.
        e.ConvertColumnToDcurveValues(c + 1, entry.value, v1);
        out.push_back(entry);
    }
    return out;
}

int ListCurves(Analysis& analysis, const MatchRequest& r, std::ostream& out, bool json) {
    CKorvaGlobalData& e = analysis.Engine();
    const auto model = MatchModel(e, r);
    // An unknown name ends the run here, before any family is loaded into the engine.
    if (!model) throw InputError("--model", 0, 0, "no model named '" + r.model + "' (see --list-models)");
    // The family that the match of the same options reads: its stage, its Zwd file, its
    // production-data curves. The stage is the one the family selection took (a McKinley match
    // starts at its early stage); on the production-data curves the requested one names the file.
    LoadMatchFamily(analysis, r, *model);
    // A negative requested stage counts as 0 on the production-data curves. Both values are read
    // after the load, which settles the engine's stage.
    const int stage = e.bgDoingPDATypecurves ? std::max(r.stage, 0) : e.iStage;
    const auto curves = FamilyCurves(e);
    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const CurveEntry& c : curves) list.push_back({{"label", c.label}, {"value", c.value}});
        out << nlohmann::ordered_json{{"program", "korva-match"}, {"version", ProgramVersion()}, {"model", *model},
                                      {"method", r.method}, {"stage", stage}, {"curves", list}}
                   .dump(2)
            << '\n';
        return kExitOk;
    }
    out << "Curves of model " << *model << " method " << r.method << " stage " << stage << " (--curve takes the value):\n";
    for (const CurveEntry& c : curves) out << "  " << c.label << "\n";
    return kExitOk;
}

}  // namespace korva::match
