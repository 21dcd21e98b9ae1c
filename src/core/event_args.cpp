#include "core/event_args.h"

namespace korva {

ShowResultDataEventArgs::ShowResultDataEventArgs(const std::string& text) {
    static constexpr std::string_view kLineEnd = "\r\n";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(kLineEnd, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) arrstrResults.emplace_back(text, start, end - start);
        start = end + kLineEnd.size();
    }
}

}  // namespace korva
