// Configuration files: any bytes as the INI file. Reading never crashes; a write of a value reads
// back, keeps a value of another section as it was, and leaves every line it did not change.
#include <string>

#include "fuzz_common.h"
#include "platform/utils/IniStore.h"
#include "support/regular_file.h"

namespace {

std::string Contents(const std::filesystem::path& p) {
    std::string text;
    korva::ReadRegularFile(p, text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = korva::fuzz::WriteScratch("Korva2011.ini", data, size);
    korva::CIniStore store(file);
    // names taken from the input, so that the fuzzer can reach the lines it wrote
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string section = text.substr(0, std::min<std::size_t>(size, 8));
    const std::string name = size > 8 ? text.substr(8, std::min<std::size_t>(size - 8, 6)) : "v";
    const auto other = store.Get("Other section", "kept");
    const auto before = store.Get(section, name);
    if (store.Set(section, name, "fuzzed value")) {
        korva::fuzz::Check(store.Get(section, name) == "fuzzed value");
        if (section != "Other section") korva::fuzz::Check(store.Get("Other section", "kept") == other);
        // every line of the old file is still there, in order, but the one changed
        const std::string after = Contents(file);
        std::size_t from = 0, at = 0, changed = 0;
        while (from < text.size()) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(from, end - from) + '\n';
            const std::size_t found = after.find(line, at);
            if (found == std::string::npos) ++changed;
            else at = found + line.size();
            from = end + 1;
        }
        korva::fuzz::Check(changed <= (before ? 1u : 0u));
    } else {
        korva::fuzz::Check(Contents(file) == text);  // a refused write leaves the file alone
    }
    return 0;
}
