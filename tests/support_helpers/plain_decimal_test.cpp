/*
 * Compares ReadPlainDecimal with std::from_chars, first on chosen texts and then on 200000 random
 * ones. Both tests pass their text to ExpectAsFromChars, which checks where the reading ended and
 * the bits of the double.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "support/plain_decimal.h"

namespace korva {
namespace {

// Where a plain decimal is read, it ends where std::from_chars ends it, with the same double bit
// for bit; what it leaves (null) is any text it cannot read that way.
void ExpectAsFromChars(const std::string& text) {
    const char* b = text.data();
    const char* e = b + text.size();
    // A value no accepted text here is meant to give, so a write made before giving up shows.
    double fast = -7.0;
    const char* at = ReadPlainDecimal(b, e, fast);
    if (!at) {
        EXPECT_EQ(fast, -7.0) << "'" << text << "'";
        return;
    }
    double ref = 0.0;
    const auto [ptr, ec] = std::from_chars(b, e, ref);
    // Text the reader accepts must be accepted here too: 1e400 is a range error for from_chars, so
    // the reader has to leave it.
    ASSERT_EQ(ec, std::errc()) << "'" << text << "'";
    EXPECT_EQ(at - b, ptr - b) << "'" << text << "'";
    // Comparing bits tells -0 from 0, which == would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(ref)) << "'" << text << "'";
}

TEST(PlainDecimal, ReadsAsFromChars) {
    for (const char* text :
         {"0", "-0", "0.0", "00012.50", "18.0416800", "2549.0735,0", "1500\r", "-.5", ".5", "5.", "5.,", "1.5.3",
          "1e5", "1E+05", "1e-05", "-1.12202e-05", "1e22", "1e23", "1e-22", "1e-23", "9e-22", "123456789012345",
          "1234567890123456", "0.000000000000000000001", "0.0000000000000000000001", "999999999999999e7",
          "999999999999999e8", "1e", "1e+", "1e-,", "1e00005", "1e0005", "1e5e3", "0x10", "inf", "nan", "-", ".", "",
          "--1", "+1", "1,5", "2.2250738585072014e-308", "4.9e-324", "1e400"})
        ExpectAsFromChars(text);
}

TEST(PlainDecimal, ReadsRandomDecimalsAsFromChars) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(2024);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    for (int i = 0; i < 200000; ++i) {
        std::string s = pick(4) == 0 ? "-" : "";
        const int whole = pick(9), fraction = pick(12);
        for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + pick(10));
        if (fraction > 0 || pick(3) == 0) s += '.';
        for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + pick(10));
        if (pick(3) == 0) s += (pick(2) ? "e" : "E") + std::string(pick(3) == 0 ? "-" : pick(2) ? "+" : "") + std::to_string(pick(30));
        ExpectAsFromChars(s);
        // Stops at the first bad text, which would otherwise be buried under thousands of others.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace korva
