// Rules-table files: any bytes as a rules file of inner and of outer models, without a crash;
// an answer is one of the documented codes.
#include <vector>

#include "fuzz_common.h"
#include "lines/rules_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = korva::fuzz::WriteScratch("rules.bin", data, size);
    std::vector<korva::RULES_TABLE1> inner(korva::kNoOfRulesModels);
    std::vector<korva::RULES_TABLE2> outer(korva::kNoOfRulesModels);
    const int a = korva::iReadRulesFile(file.string(), true, &inner, nullptr);
    const int b = korva::iReadRulesFile(file.string(), false, nullptr, &outer);
    korva::fuzz::Check(a == 0 || a == -2 || a == -3);
    korva::fuzz::Check(b == 0 || b == -2 || b == -3);
    return 0;
}
