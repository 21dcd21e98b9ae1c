// Configuration files: any bytes as the INI file. Reading never crashes; a write of a value reads
// back, keeps a value of another section as it was, and leaves every line it did not change.
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/utils/IniStore.h"
#include "support/regular_file.h"

namespace {

std::string Contents(const std::filesystem::path& p) {
    std::string text;
    korva::ReadRegularFile(p, text);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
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
    if (store.Set(section, name, "fuzzed value")) {
        korva::fuzz::Check(store.Get(section, name) == "fuzzed value");
        if (section != "Other section") korva::fuzz::Check(store.Get("Other section", "kept") == other);
        // the old lines are all there, in order, but one changed or one place where lines came
        const std::vector<std::string> was = Lines(text), now = Lines(Contents(file));
        std::size_t head = 0, tail = 0;
        while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
        while (tail < was.size() - head && tail < now.size() - head &&
               was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        korva::fuzz::Check(was.size() - head - tail <= 1 && now.size() - head - tail <= 3);
    } else {
        korva::fuzz::Check(Contents(file) == text);  // a refused write leaves the file alone
    }
    return 0;
}
