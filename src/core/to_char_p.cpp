#include "core/to_char_p.h"

namespace korva {

int ToCharP(std::u16string_view str, std::span<std::uint8_t> s) {
    if (s.empty()) return 0;
    std::size_t n = str.size() < s.size() ? str.size() : s.size() - 1;
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::uint8_t>(str[i] & 0xFF);
    s[n] = 0;
    return static_cast<int>(n);
}

}  // namespace korva

extern "C" int korva_ToCharP(const char16_t* str, int length, unsigned char* s, int capacity) {
    if (s == nullptr || capacity <= 0) return 0;
    std::u16string_view view;
    if (str != nullptr && length > 0) view = std::u16string_view(str, static_cast<std::size_t>(length));
    return korva::ToCharP(view, std::span<std::uint8_t>(s, static_cast<std::size_t>(capacity)));
}
