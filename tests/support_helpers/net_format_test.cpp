/*
 * Holds number formatting and parsing to .NET's rules by way of tables of inputs and exact
 * results. The first half covers FormatNet with its format strings, the direct helpers that must
 * agree with it, and FormatArgs for text arguments. The second half covers the parsers, which
 * return an empty optional for text they refuse, and the rule for commas between thousands. The
 * two halves meet in the round-trip test, where formatted text is parsed back to the same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/net_format.h"
#include "support/net_parse.h"

using namespace korva;

namespace {
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};
}  // namespace

// Outputs of String.Format(CultureInfo.InvariantCulture, format, value) on .NET Core 3.0 and later.
TEST(NetFormat, KnownDotNetOutputs) {
    // The exponent picks the layout of G: 0.0001 stays plain and 0.00001 does not, and under G7
    // 1234567 with its 7 whole digits is plain while 12345678 with 8 is not. Without a precision
    // the limit is 15 whole digits, or as many as the value needs if that is more: 1e15 has 16
    // places but one significant digit and turns to E+15, while 1234567890123456 needs all 16 and
    // stays plain.
    const FormatCase cases[] = {
        {"{0:G7}", 1.23456789e-5, "1.234568E-05"},
        {"{0:G7}", 1e15, "1E+15"},
        {"{0:G7}", 123456789.0, "1.234568E+08"},
        {"{0:G7}", 1234567.0, "1234567"},
        {"{0:G7}", 12345678.0, "1.234568E+07"},
        {"{0:G7}", 0.0001, "0.0001"},
        {"{0:G7}", 0.00001, "1E-05"},
        {"{0:G7}", 0.1, "0.1"},
        {"{0:G7}", 100.0, "100"},
        {"{0:G7}", -2.5, "-2.5"},
        {"{0:G7}", 0.0, "0"},
        {"{0:G7}", -0.0, "-0"},
        {"{0:G7}", 9999999.5, "1E+07"},  // ties to even, then the exponent decides the layout
        {"{0:G7}", 1.0 / 3.0, "0.3333333"},
        {"{0:G8}", 3.14159265358979, "3.1415927"},
        {"{0:G8}", 14.65, "14.65"},
        {"{0:G8}", -1234.5678901, "-1234.5679"},
        {"{0:G4}", 1234.5, "1234"},  // exact tie: even digit
        {"{0:G4}", 1235.5, "1236"},
        {"{0:g7}", 1.23456789e-5, "1.234568e-05"},
        {"{0:F}", 1234.5678, "1234.57"},
        {"{0:F}", 2.0, "2.00"},
        {"{0:F1}", 0.05, "0.1"},    // 0.05 lies just above the tie
        {"{0:F1}", 0.25, "0.2"},    // an exact tie goes to even
        {"{0:F1}", 0.35, "0.3"},    // 0.35 lies just below the tie
        {"{0:F1}", -0.01, "-0.0"},  // a negative value keeps its sign
        {"{0:F1}", 1e20, "100000000000000000000.0"},
        {"{0:f4}", 1.0 / 3.0, "0.3333"},
        {"{0:f4}", -12.5, "-12.5000"},
        {"{0:F0}", 2.5, "2"},
        {"{0}", 0.1, "0.1"},
        {"{0}", 1.0 / 3.0, "0.3333333333333333"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 1e14, "100000000000000"},
        {"{0}", 1234567890123456.0, "1234567890123456"},
        {"{0}", 123456789012345678.0, "1.2345678901234568E+17"},
        {"{0}", 1.5e-5, "1.5E-05"},
        {"{0}", 1.618033988749895, "1.618033988749895"},
        {"{0}", -60.0, "-60"},
        {"{0}", std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {"{0}", std::numeric_limits<double>::denorm_min(), "5E-324"},
        {"{0:R}", 0.1 + 0.2, "0.30000000000000004"},
        {"G7", 1.23456789e-5, "1.234568E-05"},
        {"", 2.0, "2"},
        {"{0:G7}", kNaN, "NaN"},
        {"{0:F1}", kInf, "Infinity"},
        {"{0}", -kInf, "-Infinity"},
        {"{0:E}", 1234.5678, "1.234568E+003"},
        {"{0:e2}", -0.000123, "-1.23e-004"},
        {"k = {0:G7} md", 12.3456789, "k = 12.34568 md"},
        {"[{0,8:F2}|{0,-6:F1}]", 3.14159, "[    3.14|3.1   ]"},
        {"{{{0:F1}}}", 2.0, "{2.0}"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNet(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(NetFormat, DirectHelpersAgreeWithFormatStrings) {
    EXPECT_EQ(FormatG(1.23456789e-5, 7), "1.234568E-05");
    // Precision 0 means no precision given, so the shortest round-trip digits are used.
    EXPECT_EQ(FormatG(0.5, 0), FormatGeneral(0.5));
    EXPECT_EQ(FormatFixed(1.005, 2), "1.00");  // 1.005 is stored as 1.00499999...
    EXPECT_EQ(FormatGeneral(-0.0), "-0");
}

TEST(NetFormat, GeneralFormatRoundTrips) {
    // The last value is the double just above 1, 1.0000000000000002, which needs 17 significant
    // digits to be told from its neighbours.
    const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300, 6.02214076e23, 123.456, -9.87654321e-7,
                             std::nextafter(1.0, 2.0)};
    for (double v : values) {
        auto back = TryParseDouble(FormatGeneral(v));
        ASSERT_TRUE(back.has_value()) << FormatGeneral(v);
        // Compared exactly, not nearly: one digit too few in the text would read back as a
        // neighbouring double.
        EXPECT_EQ(*back, v) << FormatGeneral(v);
    }
}

TEST(NetFormat, CompositeArguments) {
    EXPECT_EQ(FormatArgs("{0} must lie between {1} and {2} {3}.", {"k", "1", "2", "md"}),
              "k must lie between 1 and 2 md.");
    // Doubled braces become literal ones, so {{0}} is not a placeholder; {5} has no argument and
    // is left as written.
    EXPECT_EQ(FormatArgs("{{0}} {1} {5}", {"a", "b"}), "{0} b {5}");
}

TEST(NetParse, WholeNumbers) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Blanks are accepted around the number but not within it, and commas, points and exponents
    // are refused. The smallest int is written as a subtraction because 2147483648 does not fit an
    // int, so negating that literal would give a wider type.
    const Case cases[] = {
        {"42", 42},          {"  42 \t", 42},     {"+7", 7},           {"-0", 0},
        {"-2147483648", -2147483647 - 1},         {"2147483647", 2147483647},
        {"2147483648", std::nullopt},             {"1.0", std::nullopt}, {"1e3", std::nullopt},
        {"", std::nullopt},  {"   ", std::nullopt}, {"12a", std::nullopt}, {"- 1", std::nullopt},
        {"1 2", std::nullopt}, {"1,000", std::nullopt}, {"+", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TryParseInt(c.text), c.expected) << '"' << c.text << '"';
    // Refused text gives 0 and is not cut to 3, so a caller cannot tell it from a real zero.
    EXPECT_EQ(ParseIntOrZero("3.5"), 0);
    EXPECT_EQ(ParseIntOrZero(" -12 "), -12);
}

TEST(NetParse, Reals) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // A number too large reads as infinity and one too small as 0; neither is a refusal. A point
    // needs a digit on at least one side: -.5 and 5. are read, a lone point is not.
    const Case cases[] = {
        {"1.5", 1.5},       {" 1.5 ", 1.5},     {"-.5", -0.5},      {"5.", 5.0},
        {"+3", 3.0},        {"1,234.5", 1234.5}, {"1e-3", 1e-3},    {"1E+05", 1e5},
        {"2.5e2", 250.0},   {"1e400", kInf},    {"-1e400", -kInf},  {"1e-400", 0.0},
        {"-Infinity", -kInf}, {"infinity", kInf}, {"0.1", 0.1},
        {",5", std::nullopt}, {"e5", std::nullopt}, {".", std::nullopt}, {"1e", std::nullopt},
        {"abc", std::nullopt}, {"0x10", std::nullopt}, {"1.5.2", std::nullopt}, {"", std::nullopt},
        {"1 000", std::nullopt}, {"--1", std::nullopt}, {"1,5e", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TryParseDouble(c.text), c.expected) << '"' << c.text << '"';
    // Kept out of the table because NaN is unequal to itself.
    EXPECT_TRUE(std::isnan(*TryParseDouble("NaN")));
    // -0 equals 0 in a comparison, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(*TryParseDouble("-0")));
    EXPECT_EQ(ParseDoubleOrZero("not a number"), 0.0);
    EXPECT_EQ(ParseDoubleOrZero("\t-2.25\r\n"), -2.25);
}

// An entry's comma is a thousands separator only where it groups the whole part in threes; the
// rule sees the number the parser reads, blanks around it included.
TEST(NetParse, CommasThatGroupThousands) {
    struct Case {
        const char* text;
        bool groups;
    };
    // Each comma needs one to three digits before the first and exactly three after each: 1234,567
    // fails on the first count and 1,2345 on the second. 0,500 has groups of the right length and
    // fails on its leading zero. Commas after the point or in the exponent fail too, and a number
    // without commas passes.
    const Case cases[] = {
        {"1000", true},     {"1,000", true},       {"-12,345.5", true}, {"+999,999,999", true},
        {"\n1,000", true},  {"\v1,000\f", true},   {" 1,000\r\n", true},
        {"12,5", false},    {"0,1", false},        {"0,500", false},    {"00,500", false},
        {"012,345", false}, {"-0,100", false},     {"1,2345", false},   {"1234,567", false},
        {",500", false},    {"1,000,", false},     {"1.5,0", false},    {"1,000e1,000", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CommasGroupThousands(c.text), c.groups) << '"' << c.text << '"';
    // With a trailing NUL, as TryParseDouble reads it.
    EXPECT_TRUE(CommasGroupThousands(std::string_view("1,000\0", 6)));
    // The explicit length of 7 takes in the NUL, where a view made from the literal alone would
    // stop before it; the leading zeros still decide.
    EXPECT_FALSE(CommasGroupThousands(std::string_view("00,500\0", 7)));
    // Where it holds, the parser reads the grouped number.
    EXPECT_EQ(TryParseDouble("\n1,000"), 1000.0);
}
