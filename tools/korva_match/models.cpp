// The models of the stage plans as korva-match names and lists them.
#include "korva_match/report.h"

#include <CLI/CLI.hpp>

#include "korva_match/app.h"
#include "korva_match/json_text.h"
#include "platform/forms/controls.h"
#include "support/net_parse.h"

namespace korva::match {

std::vector<ModelPlan> ModelPlans(CKorvaGlobalData& e) {
    std::vector<ModelPlan> plans;
    std::vector<int> codes;
    for (int m = 1; m <= 11; ++m) codes.push_back(m);
    for (int m = 1001; m <= 1004; ++m) codes.push_back(m);
    for (int code : codes) {
        ModelPlan plan;
        plan.code = code;
        forms::ListControl methods("lstMethods");
        e.LoadMethods(methods, code);
        for (int pos = 0; pos < methods.ItemCount(); ++pos) {
            ModelPlan::Method m;
            m.code = e.iTCMethodFromListPosition(code, pos);
            m.name = methods.Items()[static_cast<std::size_t>(pos)];
            forms::ListControl stages("lstStages");
            e.LoadStages(stages, code, m.code);
            m.stages = stages.Items();
            if (!m.stages.empty()) plan.methods.push_back(m);
        }
        if (code == 1 && methods.ItemCount() == 1) {
            // The McKinley plan of model 1, chosen by the entry the host adds to the list.
            ModelPlan::Method m{1, kMcKinleyMethodName, {}};
            forms::ListControl stages("lstStages");
            e.LoadStages(stages, code, m.code);
            m.stages = stages.Items();
            if (!m.stages.empty()) plan.methods.push_back(m);
        }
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
    if (auto code = TryParseInt(text)) return *code;
    // The whole name or its beginning ("radial homogeneous"), the first model that has it.
    const std::string want = CLI::detail::to_lower(text);
    if (want.empty()) return std::nullopt;
    for (const ModelPlan& p : ModelPlans(e))
        if (CLI::detail::to_lower(p.name).rfind(want, 0) == 0) return p.code;
    return std::nullopt;
}

int ListModels(Analysis& analysis, std::ostream& out, bool json) {
    const auto plans = ModelPlans(analysis.Engine());
    if (json) {
        out << "{\n  \"models\": [";
        for (std::size_t i = 0; i < plans.size(); ++i) {
            out << (i ? "," : "") << "\n    {\"code\": " << plans[i].code << ", \"name\": " << JsonString(plans[i].name)
                << ", \"methods\": [";
            for (std::size_t k = 0; k < plans[i].methods.size(); ++k) {
                const auto& m = plans[i].methods[k];
                out << (k ? ", " : "") << "{\"method\": " << m.code << ", \"name\": " << JsonString(m.name)
                    << ", \"stages\": [";
                for (std::size_t s = 0; s < m.stages.size(); ++s) out << (s ? ", " : "") << JsonString(m.stages[s]);
                out << "]}";
            }
            out << "]}";
        }
        out << "\n  ]\n}\n";
        return kExitOk;
    }
    out << "Models that can be matched (--model CODE or NAME, --method, --stage):\n";
    for (const ModelPlan& p : plans) {
        out << "  model " << p.code << ": " << p.name << "\n";
        for (const auto& m : p.methods) {
            out << "    method " << m.code << " (" << m.name << "): stages";
            for (std::size_t s = 0; s < m.stages.size(); ++s) out << (s ? ", " : " ") << s << " " << m.stages[s];
            out << "\n";
        }
    }
    return kExitOk;
}
}  // namespace korva::match
