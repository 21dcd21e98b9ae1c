// Copy of a string into a zero-terminated byte buffer: each 16-bit character keeps its low byte.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace korva {

// Writes at most s.size() - 1 characters and a terminating zero; nothing into an empty buffer.
// Returns the number of characters written (less than the length when the buffer is too small).
int ToCharP(std::u16string_view str, std::span<std::uint8_t> s);

}  // namespace korva

// Entry point for native callers: `length` UTF-16 code units, a buffer of `capacity` bytes.
extern "C" int korva_ToCharP(const char16_t* str, int length, unsigned char* s, int capacity);
