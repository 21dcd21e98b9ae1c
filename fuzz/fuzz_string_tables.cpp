// String-table files: any bytes read into a table without a crash; every text found is one the
// file gave, and a second read of the same text changes nothing (the first text of a key wins).
#include <map>
#include <string>

#include "fuzz_common.h"
#include "platform/utils/StringTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> table;
    korva::CStringTables::ReadText(text, table);
    for (const auto& [key, value] : table) {
        korva::fuzz::Check(!key.empty() && key.find('\n') == std::string::npos);
        korva::fuzz::Check(key.front() != ' ' && key.back() != ' ');
    }
    std::map<std::string, std::string> again = table;
    korva::CStringTables::ReadText(text, again);
    korva::fuzz::Check(again == table);
    return 0;
}
