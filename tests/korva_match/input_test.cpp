// The input side of korva-match: bad files are refused with their place and exit code 2 and leave
// no output file; the rate history read in its three forms, date-times and metric values give
// the same analysis as the oilfield file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "korva_match/input.h"
#include "korva_match/match_fixture.h"
#include "korva_match/printable.h"
#include "platform/utils/CKorUtils.h"
#include "support/missing_value.h"

namespace korva::match::test {
namespace {

// A small build-up in the row convention: 10 h at 500 STB/d, then a shut-in.
const char* kGoodRows =
    "# a comment\n"
    "time_h,pressure_psi,rate_stbd\n"
    "10.0,3000.0,500\n"
    "10.01,3010.0,0\n"
    "10.1,3050.0,0\n"
    "11.0,3090.0,0\n"
    "12.0,3100.0,0\n"
    "14.0,3106.0,0\n";

struct BadCase {
    const char* name;
    std::string csv;
    std::vector<std::string> extra;
    std::string expected;  // in the error text, after the file name
    std::vector<std::pair<std::string, std::string>> files = {};  // more files of the folder: name, text
};

class BadInputTest : public MatchProgramTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, NamesThePlaceExitsTwoAndWritesNothing) {
    const BadCase& c = GetParam();
    const std::string data = Write("data.csv", c.csv);
    for (const auto& [name, text] : c.files) Write(name, text);
    std::vector<std::string> args{data, "--png", File("out.png").string(), "--loglog-csv", File("out.csv").string()};
    for (std::string a : c.extra) {
        if (a.rfind("@", 0) == 0) a = File(a.substr(1)).string();
        args.push_back(a);
    }
    const auto before = Files();
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, kExitBadInput) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(Files(), before) << "an output file was left";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadCase{"NotANumber", "time_h,pressure_psi,rate_stbd\n1,3000,500\n2,30x0,0\n3,3010,0\n", {},
                "data.csv:3:3: the pressure '30x0' is not a number"},
        BadCase{"TimeBackwards", "time_h,pressure_psi,rate_stbd\n1,3000,500\n2,3005,0\n1.5,3010,0\n", {},
                "data.csv:4:1: time 1.5 h does not rise after 2 h on line 3"},
        BadCase{"Empty", "# only comments\ntime_h,pressure_psi,rate_stbd\n", {}, "data.csv: the file has no data rows"},
        BadCase{"NothingButBlankLines", "\n \r\n# a comment\n", {}, "data.csv: the file has no data rows"},
        BadCase{"OneRow", "time_h,pressure_psi,rate_stbd\n1,3000,500\n", {}, "data.csv:2: the file has one data row"},
        BadCase{"MissingRate", "time_h,pressure_psi,rate_stbd\n1,3000,500\n2,3005,\n3,3010,0\n", {},
                "data.csv:3:8: the rate is missing"},
        BadCase{"PressuresAllMissing", "time_h,pressure_psi,rate_stbd\n1,,500\n2, ,0\n3,\"\",0\n", {},
                "data.csv:1:8: the pressure column holds no value"},
        BadCase{"NoRateAnywhere", "time_h,pressure_psi\n1,3000\n2,3005\n3,3010\n", {}, "no rate column and no rate history"},
        BadCase{"DateAfterHours", "time_h,pressure_psi,rate_stbd\n1,3000,500\n2024-01-01 00:00,3005,0\n", {},
                "data.csv:3:1: times mix hours and date-times"},
        BadCase{"UnknownColumn", kGoodRows, {"--pressure-column", "bhp"}, "no column named 'bhp' for the pressure"},
        BadCase{"MissingFile", kGoodRows, {"--rates", "@absent.csv"}, "absent.csv"},
        BadCase{"PeriodNotInData", kGoodRows, {"--period", "3"}, "test period 3 is not in the data (it has 2)"},
        BadCase{"BadMatchPoint", kGoodRows,
                {"--pressure-match", "0.1", "--h", "73", "--phi", "0.25", "--B", "1.3", "--mu", "0.5", "--ct", "1e-5", "--rw",
                 "0.401"},
                "moves along time: give its time match or x shift"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows of kGoodRows without their rates.
const char* kBareRows = "time_h,pressure_psi\n10.0,3000.0\n10.01,3010.0\n10.1,3050.0\n11.0,3090.0\n12.0,3100.0\n";

// kGoodRows with one line (1-based, counting the comment and the header) replaced.
std::string GoodRowsWith(int line, const std::string& text) {
    std::string out, l;
    std::istringstream in(kGoodRows);
    for (int n = 1; std::getline(in, l); ++n) out += (n == line ? text : l) + "\n";
    return out;
}
// kGoodRows under another header.
std::string GoodRowsUnder(const std::string& header) { return GoodRowsWith(2, header); }

// Columns and cells: every faulty file is refused (exit 2) with its place, and what a fault of
// its kind is said with; nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Cells, BadInputTest,
    ::testing::Values(
        // Fields as RFC 4180 splits them, as many in every row as in the header.
        BadCase{"DecimalCommaSplitsTheRow", GoodRowsWith(5, "10.1,3050,5,0"), {},
                "data.csv:5: the row has 4 fields, the header (line 2) has 3 (a comma inside a number"},
        BadCase{"ThousandsSeparatorInARate", GoodRowsWith(3, "10.0,3000.0,1,500"), {},
                "data.csv:3: the row has 4 fields, the header (line 2) has 3"},
        BadCase{"RowOfMoreFieldsWithoutAHeader", "1,3000,500\n2,3010,0\n3,3020,0,7\n", {},
                "data.csv:3: the row has 4 fields, the first row (line 1) has 3"},
        BadCase{"DelimiterAtTheEndOfTheRowsOnly", GoodRowsWith(3, "10.0,3000.0,500,"), {},
                "data.csv:3: the row has 4 fields, the header (line 2) has 3 (the fields after its last one are empty"},
        BadCase{"RowShortOfAField", GoodRowsWith(6, "11.0,3090.0"), {}, "data.csv:6: the row has 2 fields, the header (line 2) has 3"},
        // Past the first rows, where rows of plain numbers are taken without being made rows:
        // a line that is not one is read as any row is, at its own line.
        BadCase{"NulAmongTheRows", GoodRowsWith(6, std::string("11.0,3090.0\0,0", 14)), {}, "data.csv:6: a NUL character"},
        BadCase{"TimeBackwardsAmongTheRows", GoodRowsWith(7, "10.5,3100.0,0"), {},
                "data.csv:7:1: time 10.5 h does not rise after 11 h on line 6"},
        BadCase{"DateAmongHours", GoodRowsWith(6, "2024-01-01 00:00,3090.0,0"), {}, "data.csv:6:1: times mix hours and date-times"},
        BadCase{"FaultAfterACommentAmongTheRows", GoodRowsWith(6, "# gauge moved\n\n11.0,30x0,0"), {},
                "data.csv:8:6: the pressure '30x0' is not a number"},
        BadCase{"QuotedFaultAmongTheRows", GoodRowsWith(7, "12.0,\"31,00\",0"), {},
                "data.csv:7:6: the pressure '31,00' is not a number"},
        BadCase{"QuotedThousandsSeparator", GoodRowsWith(4, "10.01,\"2,321.0697\",0"), {},
                "data.csv:4:7: the pressure '2,321.0697' is not a number (a decimal comma or a thousands separator?"},
        BadCase{"DecimalCommaInASemicolonFile", "t;p;q\n1;3000;500\n2;3010,5;0\n3;3020;0\n", {},
                "data.csv:3:3: the pressure '3010,5' is not a number (a decimal comma"},
        BadCase{"ThousandsPointInASemicolonFile", "t;p;q\n1;3000;1.500\n2;3010;0\n3;3020;0\n", {},
                "data.csv:2:8: the rate '1.500', in a file separated by semicolons, may be 1.500 (a decimal point) or 1500 "
                "(a thousands point)"},
        BadCase{"DecimalCommaInATime", "t;p;q\n1;3000;500\n2,5;3010;0\n3;3020;0\n", {},
                "data.csv:3:1: the time '2,5' is not a number of hours or a date-time (a decimal comma"},
        BadCase{"QuoteInsideAField", GoodRowsWith(4, "10.01,30\"10,0"), {}, "data.csv:4:9: a quote in the middle of a field"},
        BadCase{"TextAfterAClosingQuote", GoodRowsWith(4, "10.01,\"3010\"x,0"), {}, "data.csv:4:13: a quote in the middle of a field"},
        BadCase{"QuoteNeverClosed", GoodRowsWith(4, "10.01,\"3010,0"), {},
                "data.csv:4: a quoted field that opens on this line is not closed by a quote"},
        BadCase{"RowOf100000Fields", "time,pressure,rate\n" + std::string(200000, ',') + "\n", {},
                "data.csv:2: a row of more than 1000 fields"},
        BadCase{"Utf16File", std::string("\xFF\xFEt\0,\0p\0\n\0", 10), {}, "data.csv:1: the file is UTF-16 text"},
        // Missing values and pressures no reservoir has: never read as pressures.
        BadCase{"NullOfGaugeExports", GoodRowsWith(5, "10.1,-999.25,0"), {},
                "data.csv:5:6: the pressure -999.25 psi is not above 0 psi (a null value such as -999.25 marks a missing "
                "pressure: leave the cell empty instead)"},
        BadCase{"ZeroInABuildUp", GoodRowsWith(6, "11.0,0,0"), {}, "data.csv:6:6: the pressure 0 psi is not above 0 psi"},
        BadCase{"PressureOf1e30", GoodRowsWith(5, "10.1,1e30,0"), {},
                "data.csv:5:6: the pressure 1e30 psi lies beyond any reservoir's (at most 1000000 psi)"},
        BadCase{"PressureOf1e308", GoodRowsWith(5, "10.1,1e308,0"), {}, "data.csv:5:6: the pressure 1e308 psi lies beyond"},
        BadCase{"MissingMarker", GoodRowsWith(5, "10.1,-3.5e38,0"), {}, "data.csv:5:6: the pressure -3.5e38 psi is not above 0"},
        BadCase{"NaN", GoodRowsWith(5, "10.1,NaN,0"), {}, "data.csv:5:6: the pressure 'NaN' marks a missing value"},
        BadCase{"nan", GoodRowsWith(5, "10.1,nan,0"), {}, "data.csv:5:6: the pressure 'nan' marks a missing value"},
        BadCase{"SpreadsheetNA", GoodRowsWith(5, "10.1,#N/A,0"), {}, "data.csv:5:6: the pressure '#N/A' marks a missing value"},
        BadCase{"NULL", GoodRowsWith(5, "10.1,NULL,0"), {}, "data.csv:5:6: the pressure 'NULL' marks a missing value"},
        BadCase{"PressureInfinite", GoodRowsWith(5, "10.1,inf,0"), {}, "data.csv:5:6: the pressure 'inf' marks a missing value"},
        BadCase{"RateOf1e300InAShutIn", GoodRowsWith(6, "11.0,3090.0,1e300"), {},
                "data.csv:6:13: the rate 1e300 STB/d lies beyond any well's (at most 1000000 STB/d, produced or injected)"},
        BadCase{"InjectionBeyondAnyWell", GoodRowsWith(3, "10.0,3000.0,-2e6"), {},
                "data.csv:3:13: the rate -2e6 STB/d lies beyond any well's"},
        BadCase{"RateNULL", GoodRowsWith(6, "11.0,3090.0,NULL"), {}, "data.csv:6:13: the rate 'NULL' marks a missing value"},
        BadCase{"TimeNaN", GoodRowsWith(6, "NaN,3090.0,0"), {}, "data.csv:6:1: the time 'NaN' marks a missing value"},
        // One column for each quantity.
        BadCase{"TwoPressureGauges",
                "time_h,pressure_upper_psi,pressure_lower_psi,rate_stbd\n10,3000,3001,500\n10.5,3010,3011,0\n11,3020,3021,0\n", {},
                "data.csv:1: two columns fit the pressure: 'pressure_upper_psi' (column 2) and 'pressure_lower_psi' (column "
                "3); choose one with --pressure-column"},
        BadCase{"TwoRates", "time_h,pressure_psi,rate_oil_stbd,rate_water_stbd\n10,3000,500,10\n10.5,3010,0,0\n", {},
                "two columns fit the rate: 'rate_oil_stbd' (column 3) and 'rate_water_stbd' (column 4); choose one with "
                "--rate-column"},
        BadCase{"TwoTimes", "time_h,elapsed_h,pressure_psi,rate_stbd\n10,0,3000,500\n10.5,0.5,3010,0\n", {},
                "two columns fit the time: 'time_h' (column 1) and 'elapsed_h' (column 2); choose one with --time-column"},
        BadCase{"ChosenNameTwice", "time_h,p,p,rate_stbd\n10,3000,3001,500\n10.5,3010,3011,0\n", {"--pressure-column", "p"},
                "data.csv:1: two columns are named 'p' (columns 2 and 3): choose one by its position with --pressure-column"},
        BadCase{"ChosenPositionBeyondTheColumns", kGoodRows, {"--pressure-column", "9"},
                "--pressure-column 9: the file has 3 columns"},
        // Units in headers: a unit the units database has for the quantity, or a refusal.
        BadCase{"TimeInSeconds", GoodRowsUnder("Time (s),Pressure (psi),Rate (STB/d)"), {},
                "data.csv:2:1: the header 'Time (s)' gives the unit 's', which the units database does not have for time "
                "(the units database has hr)"},
        BadCase{"PressureInBar", GoodRowsUnder("time_h,Pressure [bar],rate_stbd"), {},
                "data.csv:2:8: the header 'Pressure [bar]' gives the unit 'bar', which the units database does not have for "
                "pressure (the units database has psi or kPa)"},
        BadCase{"GaugePressure", GoodRowsUnder("time_h,pressure_psig,rate_stbd"), {},
                "the header 'pressure_psig' gives the unit 'psig', which the units database does not have for pressure"},
        BadCase{"LengthAsAPressure", GoodRowsUnder("time_h,pressure_ft,rate_stbd"), {},
                "the header 'pressure_ft' gives the unit 'ft', which is not a unit of pressure (the units database has psi "
                "or kPa)"},
        BadCase{"GasRateAsAnOilRate", GoodRowsUnder("time_h,pressure_psi,rate_mscfd"), {},
                "the header 'rate_mscfd' gives the unit 'mscfd', which is not a unit of rate (the units database has STB/d "
                "or m3/d)"},
        BadCase{"WordInParentheses", GoodRowsUnder("time_h,Pressure (upper),rate_stbd"), {},
                "the header 'Pressure (upper)' gives the unit 'upper', which is not a unit of pressure"},
        BadCase{"BarAfterASpace", GoodRowsUnder("time_h,Pressure bar,rate_stbd"), {},
                "data.csv:2:8: the header 'Pressure bar' gives the unit 'bar', which the units database does not have for "
                "pressure"},
        BadCase{"MinutesInWords", GoodRowsUnder("Time in minutes,pressure_psi,rate_stbd"), {},
                "data.csv:2:1: the header 'Time in minutes' gives the unit 'minutes', which the units database does not "
                "have for time"},
        // A rate next to nothing is the noise of a shut-in, not a flow period of its own.
        BadCase{"RateOfRoundingNoiseInAShutIn", GoodRowsWith(6, "11.0,3090.0,1e-4"), {},
                "data.csv:6:13: the rate 1e-4 STB/d is not 0, yet a millionth or less of the largest rate (500 STB/d)"},
        BadCase{"RateBelowAnyWellsFlow", GoodRowsWith(3, "10.0,3000.0,1e-30"), {},
                "data.csv:3:13: the rate 1e-30 STB/d is not 0, yet less than any well's flow (at least 1E-05 STB/d)"},
        // Times a thousand years or more from t = 0: seconds, or dates as numbers, in an hours column.
        BadCase{"TimeBeyondAThousandYears", GoodRowsWith(8, "1.7e9,3106.0,0"), {},
                "data.csv:8:1: the time 1.7e9 h lies beyond any test (at most 1E+07 h"},
        BadCase{"DateBeyondAThousandYears",
                "Date,pressure_psi,rate_stbd\n2024-03-01 00:00,3000,0\n2024-03-01 01:00,3010,0\n3224-03-01 02:00,3020,0\n",
                {}, "data.csv:4:1: the time 3224-03-01 02:00 lies 1.051899E+07 h from t = 0, beyond any test"},
        BadCase{"DateOfDayNumbers", "Date,pressure_psi,rate_stbd\n45352.25,3000,0\n45352.5,3010,0\n", {},
                "data.csv:2:1: the date column 'Date' holds the number 45352.25, not a date-time: dates are read as "
                "date-times such as 2024-03-01 06:30:00"},
        // The rate history file is read by the same rules.
        BadCase{"RatesRowOfMoreFields", kBareRows, {"--rates", "@rates.csv"}, "rates.csv:3: the row has 3 fields",
                {{"rates.csv", "time_h,rate_stbd\n0,500\n10,1,500\n"}}},
        BadCase{"RatesOf1e300", kBareRows, {"--rates", "@rates.csv"},
                "rates.csv:3:4: the rate 1e300 STB/d lies beyond any well's", {{"rates.csv", "time_h,rate_stbd\n0,500\n10,1e300\n"}}},
        BadCase{"RatesQuotedThousands", kBareRows, {"--rates", "@rates.csv"},
                "rates.csv:2:3: the rate '1,500' is not a number (a decimal comma or a thousands separator?",
                {{"rates.csv", "time_h,rate_stbd\n0,\"1,500\"\n10,0\n"}}},
        BadCase{"RatesOfRoundingNoise", kBareRows, {"--rates", "@rates.csv"},
                "rates.csv:3:4: the rate 1e-4 STB/d is not 0, yet a millionth or less of the largest rate (500 STB/d)",
                {{"rates.csv", "time_h,rate_stbd\n0,500\n10,1e-4\n"}}},
        BadCase{"RatesAreTheData", kGoodRows, {"--rates", "@data.csv"},
                "data.csv: the same file as DATA; a rate history gives the rate from each of its times on"},
        BadCase{"RatesInMinutes", kBareRows, {"--rates", "@rates.csv"},
                "rates.csv:1:1: the header 'time_min' gives the unit 'min', which the units database does not have for time",
                {{"rates.csv", "time_min,rate_stbd\n0,500\n600,0\n"}}},
        BadCase{"RatesOfTwoColumns", kBareRows, {"--rates", "@rates.csv"},
                "rates.csv:1: two columns fit the rate: 'rate_stbd' (column 2) and 'rate_water_stbd' (column 3); a rate "
                "history has one time and one rate column",
                {{"rates.csv", "time_h,rate_stbd,rate_water_stbd\n0,500,0\n10,0,0\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// kGoodRows rewritten: each line through `line`, then joined with `end`.
std::string GoodRowsAs(const std::function<std::string(const std::string&)>& line, const std::string& end = "\n") {
    std::string out, l;
    std::istringstream in(kGoodRows);
    while (std::getline(in, l)) out += line(l) + end;
    return out;
}
std::string Replaced(std::string s, char from, const std::string& to) {
    std::string out;
    for (char c : s) out += c == from ? to : std::string(1, c);
    return out;
}
// A data line of kGoodRows with its pressure in kPa.
std::string PressureInKPa(const std::string& l) {
    if (l.empty() || !std::isdigit(static_cast<unsigned char>(l[0]))) return l;
    double t = 0, p = 0, q = 0;
    std::sscanf(l.c_str(), "%lf,%lf,%lf", &t, &p, &q);
    char b[96];
    std::snprintf(b, sizeof b, "%.10g,%.15g,%.10g", t, p * 6.894757293168361, q);
    return b;
}

// A file of the build-up written another way, as exports write it: the same analysis.
struct Variant {
    const char* name;
    std::string csv;
    std::vector<std::string> extra;
    std::string err;              // in what is printed on stderr; empty: nothing is
    double pressureScale = 1.0;   // of the log-log table's pressures against the oilfield file's
};

class AcceptedVariantTest : public MatchProgramTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(AcceptedVariantTest, GivesTheLogLogTableOfThePlainFile) {
    const Variant& v = GetParam();
    const RunResult plain = Run({Write("plain.csv", kGoodRows), "--loglog-csv", File("plain.ll.csv").string()});
    ASSERT_EQ(plain.code, 0) << plain.err;
    std::vector<std::string> args{Write("data.csv", v.csv), "--loglog-csv", File("out.csv").string()};
    args.insert(args.end(), v.extra.begin(), v.extra.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    if (v.err.empty()) EXPECT_EQ(r.err, "");
    else EXPECT_NE(r.err.find(v.err), std::string::npos) << r.err;
    const auto want = CsvNumbers(Read(File("plain.ll.csv"))), got = CsvNumbers(Read(File("out.csv")));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << i;
        EXPECT_NEAR(got[i][0], want[i][0], 1e-9 * want[i][0]) << i;
        for (std::size_t c = 1; c < want[i].size(); ++c)
            if (!std::isnan(want[i][c])) {
                const double w = want[i][c] * v.pressureScale;
                EXPECT_NEAR(got[i][c], w, 1e-7 * std::fabs(w)) << i;
            }
    }
}

constexpr double kKPa = 6.894757293168361;

INSTANTIATE_TEST_SUITE_P(
    Exports, AcceptedVariantTest,
    ::testing::Values(
        Variant{"CrLf", GoodRowsAs([](const std::string& l) { return l; }, "\r\n"), {}, ""},
        Variant{"CrOnly", GoodRowsAs([](const std::string& l) { return l; }, "\r"), {}, ""},
        Variant{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF" + GoodRowsAs([](const std::string& l) { return l; }, "\r\n"), {}, ""},
        Variant{"Semicolons", GoodRowsAs([](const std::string& l) { return Replaced(l, ',', ";"); }), {}, ""},
        Variant{"Tabs", GoodRowsAs([](const std::string& l) { return Replaced(l, ',', "\t"); }), {}, ""},
        Variant{"SemicolonsAndTimesOfThreeDecimals",
                "time_h;pressure_psi;rate_stbd\n10.000;3000.0;500\n10.010;3010.0;0\n10.100;3050.0;0\n11.000;3090.0;0\n"
                "12.000;3100.0;0\n14.000;3106.0;0\n",
                {}, ""},
        Variant{"SepLine", "sep=;\n" + GoodRowsAs([](const std::string& l) { return Replaced(l, ',', ";"); }), {}, ""},
        Variant{"SepLineOfATab", "sep=\t\r\n" + GoodRowsAs([](const std::string& l) { return Replaced(l, ',', "\t"); }), {},
                ""},
        Variant{"SepLineOfAPipe", "SEP=|\n" + GoodRowsAs([](const std::string& l) { return Replaced(l, ',', "|"); }), {}, ""},
        Variant{"EveryFieldQuoted",
                GoodRowsAs([](const std::string& l) { return l[0] == '#' ? l : "\"" + Replaced(l, ',', "\",\"") + "\""; }), {}, ""},
        Variant{"SpacesAroundFields", GoodRowsAs([](const std::string& l) { return " " + Replaced(l, ',', " ,\t") + " "; }), {}, ""},
        // A column of notes beside the numbers: plain, quoted with a comma, blank.
        Variant{"TextColumnBesideTheNumbers", GoodRowsAs([](const std::string& l) {
                    if (l[0] == '#') return l;
                    const std::size_t c = l.find(',');
                    const std::string note = l.rfind("time", 0) == 0   ? "note"
                                             : l.rfind("10.1,", 0) == 0 ? "\"moved, 2 m\""
                                             : l.rfind("11.0,", 0) == 0 ? " "
                                                                        : "gauge 1";
                    return l.substr(0, c) + "," + note + l.substr(c);
                }), {}, ""},
        Variant{"QuotedHeaderOverTwoLines", GoodRowsWith(2, "\"Time\n(h)\",\"Pressure\n(psi)\",rate_stbd"), {}, ""},
        Variant{"CommentsBlankLinesAndEmptyRows", GoodRowsWith(5, "# gauge moved\n\n10.1,3050.0,0\n,,") + ",,\n", {}, ""},
        Variant{"EmptyRowBeforeTheHeader", GoodRowsWith(1, ",,"), {}, ""},
        Variant{"NoHeader", GoodRowsWith(2, "# time, pressure and rate by their places"), {}, ""},
        Variant{"UnitsInParentheses", GoodRowsUnder("Time (hr),Pressure (psia),Rate (STB/d)"), {}, ""},
        Variant{"UnitsInBrackets", GoodRowsUnder("T [h],P [psi],Q [bbl/d]"), {}, ""},
        Variant{"UnitsInNestedParentheses", GoodRowsUnder("Time (h),Pressure (psi(a)),Rate (bbl/day)"), {}, ""},
        Variant{"NoUnitsInTheHeader", GoodRowsUnder("Time,Pressure,Rate"), {}, ""},
        Variant{"DepthInTheHeaderIsNoUnit", GoodRowsUnder("time_h,Pressure at 3000 ft,rate_stbd"), {}, ""},
        // The header's unit over --units: psi and STB/d read as such under metric (the table in kPa).
        Variant{"OilfieldHeadersUnderMetric", kGoodRows, {"--units", "metric"}, "", kKPa},
        Variant{"KiloPascalUnderOilfield", GoodRowsAs([](const std::string& l) {
                    return l.rfind("time_h", 0) == 0 ? "time_h,Pressure (kPa),rate_stbd" : PressureInKPa(l);
                }), {}, ""},
        Variant{"KiloPascalHeaderUnderOilfield", GoodRowsUnder("time_h,Pressure (kPa),rate_stbd"), {}, "", 1.0 / kKPa},
        // A unit after a space, slash, colon or the word "in", in braces, or in brackets inside
        // the header is a unit as well.
        Variant{"KiloPascalAfterASpace", GoodRowsUnder("Time h,Pressure kPa,Rate STB/d"), {}, "", 1.0 / kKPa},
        Variant{"KiloPascalInWords", GoodRowsUnder("Time in hours,Pressure in kPa,Rate in bbl/d"), {}, "", 1.0 / kKPa},
        Variant{"KiloPascalAfterSlashesAndColons", GoodRowsUnder("time/h,Pressure: kPa,rate/stbd"), {}, "", 1.0 / kKPa},
        Variant{"KiloPascalInBraces", GoodRowsUnder("Time {h},Pressure {kPa},Rate {STB/d}"), {}, "", 1.0 / kKPa},
        Variant{"KiloPascalInsideTheHeader", GoodRowsUnder("Time (h),Pressure (kPa) gauge 1,rate_stb_d"), {}, "", 1.0 / kKPa},
        // An empty pressure cell: the row's time and rate count, its pressure is left out, and
        // the user is told (the pressure of this row is the one the table does not need).
        Variant{"EmptyPressureCell", GoodRowsWith(3, "10.0,3000.0,500") + "15.0,,0\n", {},
                "data.csv:9: 1 row has no pressure (an empty cell): its time and rate count, its pressure is left out"},
        Variant{"ManyEmptyPressureCells", std::string(kGoodRows) + "15,,0\n16,,0\n17,,0\n18,,0\n19,,0\n20,,0\n21,,0\n22,,0\n", {},
                "data.csv:9: 8 rows have no pressure (an empty cell), lines 9, 10, 11, 12, 13 and 3 more: their times and "
                "rates count, their pressures are left out"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is read in blocks: a CRLF split between two of them is one line end, and the lines
// are counted as an editor counts them.
TEST_F(MatchProgramTest, CrLfAcrossTheReadBlocksIsOneLineEnd) {
    constexpr std::size_t kBlock = std::size_t{1} << 18;  // the reader's
    const std::string header = "time_h,pressure_psi,rate_stbd\r\n";
    auto row = [](int n) {
        char b[32];
        std::snprintf(b, sizeof b, "%08d,%09.3f,0\r\n", n + 1, 3000.0 + n * 0.001);  // 22 characters
        return std::string(b);
    };
    // a comment long enough that the CR of a row is the last character of the first block
    const std::size_t width = row(0).size(), lead = 2 + header.size() + 2;  // "# " ... "\r\n"
    std::size_t pad = 0;
    while ((lead + pad + width - 2) % width != (kBlock - 1) % width) ++pad;
    std::string csv = "# " + std::string(pad, '.') + "\r\n" + header;
    int rows = 0;
    while (csv.size() < 2 * kBlock) csv += row(rows++);
    ASSERT_EQ(csv[kBlock - 1], '\r');
    ASSERT_EQ(csv[kBlock], '\n');
    csv += "00999999,-1,0\r\n";
    const RunResult r = Run({Write("data.csv", csv)});
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("data.csv:" + std::to_string(rows + 3) + ":10: the pressure -1 psi is not above 0"),
              std::string::npos)
        << r.err;
}

// The reader takes plain numbers on a fast path: every form of a number gives what ParseNumber
// gives it (in the rate column, which takes any sign); an empty pressure cell is a missing value.
TEST_F(MatchProgramTest, EveryFormOfANumberReadsAsParseNumberReadsIt) {
    const std::vector<std::string> forms{"3000",   "3.0e3", "3E+3", ".3e4",  "3000.",      "+3000",   " 3000 ",
                                         "\"3000.5\"", "-0.0",  "1e-300", "2999.9999999999999999", "3e3 ",
                                         "0.000",  "-0e-5", "0e400", "4.9406564584124654e-3"};
    std::string csv = "time_h;pressure_psi;rate_stbd\n";
    int row = 0;
    for (const auto& f : forms) {
        ++row;
        csv += std::to_string(row) + ";" + (row == 3 ? "" : "3000") + ";" + f + "\n";
    }
    auto utils = std::make_shared<CKorUtils>();
    const UserUnits units(*utils, 0);
    const MeasuredTest m = ReadMeasuredTest(Write("forms.csv", csv), ColumnChoice{}, units);
    ASSERT_EQ(m.q.size(), forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const auto want = ParseNumber(forms[i].front() == '"' ? forms[i].substr(1, forms[i].size() - 2) : forms[i]);
        ASSERT_TRUE(want) << forms[i];
        EXPECT_EQ(m.q[i], *want) << forms[i];
        EXPECT_EQ(std::signbit(m.q[i]), std::signbit(*want)) << forms[i];
        EXPECT_EQ(IsMissing(m.p[i]), i == 2) << i;
    }
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_NE(m.warnings[0].find("forms.csv:4: 1 row has no pressure (an empty cell)"), std::string::npos)
        << m.warnings[0];
}

// An INI file is read alike with LF, CRLF and lone CR line ends; a fault names its own line.
TEST_F(MatchProgramTest, IniLineEndsOfEverySystemReadAlike) {
    auto utils = std::make_shared<CKorUtils>();
    AddFluidTitles(*utils);
    const UserUnits units(*utils, 0);
    const std::string lines[] = {"[well]", "rw = 0.401", "; a comment", "[layer]", "h = 73", "phi = 0.25",
                                 "[rates]", "step1 = 0, 500", "step2 = 10, 0"};
    auto joined = [&](const std::string& end) {
        std::string t;
        for (const auto& l : lines) t += l + end;
        return t;
    };
    const IniInput lf = ReadIniFile(Write("lf.ini", joined("\n")), units);
    for (const std::string end : {"\r\n", "\r"}) {
        const IniInput other = ReadIniFile(Write("other.ini", joined(end)), units);
        EXPECT_EQ(other.well.rw, lf.well.rw);
        EXPECT_EQ(other.well.h, lf.well.h);
        EXPECT_EQ(other.well.phi, lf.well.phi);
        ASSERT_EQ(other.rates.size(), 2u);
        EXPECT_EQ(other.rates[1].t, 10.0);
    }
    EXPECT_EQ(lf.well.rw, 0.401);
    try {
        ReadIniFile(Write("bad.ini", "[well]\rrw = 0.401\r[layer]\rh = x\r"), units);
        ADD_FAILURE() << "a bad value was read";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.ini:4:5: [layer] h = 'x' is not a number"), std::string::npos) << e.what();
    }
}

TEST_F(MatchProgramTest, BadIniValueNamesItsLineAndColumn) {
    const std::string data = Write("data.csv", kGoodRows);
    const std::string ini = Write("well.ini", "[well]\nrw = 0.3\n[layer]\nh = 50\nphi =  0.2x\n");
    const RunResult r = Run({data, "--ini", ini, "--loglog-csv", File("out.csv").string()});
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("well.ini:5:8: [layer] phi = '0.2x' is not a number"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("out.csv")));
}

// A rate step within a millisecond of a row (or of t = 0) takes its time; one further off, or one
// that would no longer follow the step before, keeps its own.
TEST(AlignRateStepsTest, StepsWithinAMillisecondOfARowTakeItsTime) {
    const std::vector<double> rows{0.5, 18.04, 18.0400005, 30.0};
    struct Case {
        const char* what;
        std::vector<RateStep> steps;
        std::vector<double> times;  // after
    };
    const std::vector<Case> cases = {
        {"18:02:24 from date-times", {{0.0, 1500.0}, {18.039999999920838, 0.0}}, {0.0, 18.04}},
        {"t = 0 from date-times", {{-2e-11, 1500.0}, {29.9999999999, 0.0}}, {0.0, 30.0}},
        {"the nearer of two rows", {{0.0, 1500.0}, {18.0400004, 0.0}}, {0.0, 18.0400005}},
        {"7 ms off a row", {{0.0, 1500.0}, {18.04 + 2e-6, 0.0}}, {0.0, 18.04 + 2e-6}},
        {"two steps within a millisecond of one row", {{0.0, 1500.0}, {18.0399999, 500.0}, {18.04000001, 0.0}},
         {0.0, 18.04, 18.04000001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RateStep> steps = c.steps;
        AlignRateSteps(steps, rows);
        ASSERT_EQ(steps.size(), c.times.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].t, c.times[i]) << i;
            EXPECT_EQ(steps[i].q, c.steps[i].q) << i;
        }
    }
}

// The build-up analysed from the rows' rates, from a rate history file and from the INI file's
// steps is one and the same log-log table.
TEST_F(MatchProgramTest, RateHistoryInItsThreeFormsGivesOneAnalysis) {
    const std::string rows = Write("rows.csv", kGoodRows);
    std::string noRate = "time_h,pressure_psi\n";
    for (const char* l : {"10.0,3000.0", "10.01,3010.0", "10.1,3050.0", "11.0,3090.0", "12.0,3100.0", "14.0,3106.0"})
        noRate += std::string(l) + "\n";
    const std::string bare = Write("bare.csv", noRate);
    const std::string rates = Write("rates.csv", "# from this time on\ntime_h,rate_stbd\n0,500\n10.0,0\n");
    const std::string ini = Write("well.ini", "[rates]\nstep1 = 0, 500\nstep2 = 10, 0\n");

    // A history that repeats a rate (as a daily record does) has the periods of one that does not.
    const std::string repeats = Write("repeats.csv", "time_h,rate_stbd\n0,500\n5,500\n10.0,0\n11.5,0\n");
    const std::string iniRepeats = Write("repeats.ini", "[rates]\nstep1 = 0, 500\nstep2 = 10, 0\nstep3 = 12.5, 0\n");

    const RunResult a = Run({rows, "--loglog-csv", File("a.csv").string()});
    const RunResult b = Run({bare, "--rates", rates, "--loglog-csv", File("b.csv").string()});
    const RunResult c = Run({bare, "--ini", ini, "--loglog-csv", File("c.csv").string()});
    const RunResult d = Run({bare, "--rates", repeats, "--loglog-csv", File("d.csv").string()});
    const RunResult e = Run({bare, "--ini", iniRepeats, "--loglog-csv", File("e.csv").string()});
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    ASSERT_EQ(c.code, 0) << c.err;
    ASSERT_EQ(d.code, 0) << d.err;
    ASSERT_EQ(e.code, 0) << e.err;
    for (const RunResult* r : {&d, &e}) EXPECT_NE(r->out.find("test period 2 (build-up)"), std::string::npos) << r->out;
    EXPECT_EQ(Read(File("d.csv")), Read(File("a.csv")));
    EXPECT_EQ(Read(File("e.csv")), Read(File("a.csv")));
    EXPECT_NE(a.out.find("test period 2 (build-up)"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("tp = 10 hr"), std::string::npos) << a.out;
    const auto la = CsvNumbers(Read(File("a.csv")));
    ASSERT_EQ(la.size(), 5u);
    // Agarwal time of the first shut-in row and its pressure change.
    EXPECT_NEAR(la[0][0], 10.0 * 0.01 / 10.01, 1e-9);
    EXPECT_NEAR(la[0][1], 10.0, 1e-9);
    EXPECT_EQ(Read(File("b.csv")), Read(File("a.csv")));
    EXPECT_EQ(Read(File("c.csv")), Read(File("a.csv")));
}

// A rate step between two measured rows starts its flow period at its own time, not at a row.
TEST_F(MatchProgramTest, RateStepBetweenRowsKeepsItsTime) {
    const std::string bare = Write("bare.csv", "t,p\n9.0,2990\n10.5,3040\n11.0,3090\n12.0,3100\n");
    const std::string rates = Write("rates.csv", "time,rate\n0,500\n10.0,0\n");
    const RunResult r = Run({bare, "--rates", rates, "--loglog-csv", File("o.csv").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("tp = 10 hr"), std::string::npos) << r.out;
    const auto rows = CsvNumbers(Read(File("o.csv")));
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows[0][0], 10.0 * 0.5 / 10.5, 1e-9);
}

// A rate history whose first step comes after the first row: the rows before it are at rest, and
// its steps keep their times (the producing time is that of its steps, not of rows).
TEST_F(MatchProgramTest, RateHistoryAfterTheFirstRowKeepsItsStepTimes) {
    const std::string bare = Write("bare.csv", "t,p\n9.0,2990\n10.5,3040\n11.0,3090\n12.0,3100\n");
    const std::string rates = Write("rates.csv", "time,rate\n9.5,500\n10.0,0\n");
    const RunResult r = Run({bare, "--rates", rates, "--loglog-csv", File("o.csv").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("test period 3 (build-up)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tp = 0.5 hr"), std::string::npos) << r.out;
    const auto rows = CsvNumbers(Read(File("o.csv")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0][0], 0.5 * 0.5 / 1.0, 1e-9);
    EXPECT_NEAR(rows[0][1], 50.0, 1e-9);
}

// Bourdet's test given in metric units gives the oilfield log-log table converted.
TEST_F(MatchProgramTest, MetricInputGivesTheOilfieldAnalysisConverted) {
    constexpr double kPa = 6.894757293168361, m3 = 0.158987294928;
    std::ifstream in(Example("Bourdet_1983_2.csv"));
    std::string line, metric = "time_h,pressure_kpa,rate_m3d\n";
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == 't') continue;
        double t = 0, p = 0, q = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &p, &q), 3) << line;
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.10g,%.12g,%.12g\n", t, p * kPa, q * m3);
        metric += buf;
    }
    const std::string file = Write("metric.csv", metric);
    const RunResult a = Run({Example("Bourdet_1983_2.csv"), "--loglog-csv", File("a.csv").string()});
    const RunResult b = Run({file, "--units", "metric", "--loglog-csv", File("b.csv").string()});
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_NE(b.out.find("q = " + std::string("238.481") + " m3/d"), std::string::npos) << b.out;
    const auto la = CsvNumbers(Read(File("a.csv"))), lb = CsvNumbers(Read(File("b.csv")));
    ASSERT_EQ(la.size(), 103u);
    ASSERT_EQ(lb.size(), la.size());
    for (std::size_t i = 0; i < la.size(); ++i) {
        EXPECT_NEAR(lb[i][0], la[i][0], 1e-9 * la[i][0]) << i;
        EXPECT_NEAR(lb[i][1] / kPa, la[i][1], 1e-6 * la[i][1]) << i;
        if (!std::isnan(la[i][2])) {
            EXPECT_NEAR(lb[i][2] / kPa, la[i][2], 1e-6 * std::fabs(la[i][2])) << i;
        }
    }
}

TEST_F(MatchProgramTest, PeriodChosenByNumber) {
    // The drawdown needs a pressure at its start (0 h) to refer its pressure change to.
    const std::string data = Write("data.csv",
                                   "time_h,pressure_psi,rate_stbd\n0.0,3200.0,0\n5.0,3050.0,500\n"
                                   "10.0,3000.0,500\n10.01,3010.0,0\n11.0,3090.0,0\n");
    const RunResult r = Run({data, "--period", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("test period 1 (drawdown)"), std::string::npos) << r.out;
}

// A name as printed: control characters (C0, DEL and C1) and bytes that are not UTF-8 escaped,
// the rest of the text, UTF-8 of other scripts included, as it stands.
TEST(PrintableTextTest, EscapesWhatATerminalWouldObey) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain/data set_1.csv", "plain/data set_1.csv"},
        {"bad\x1b[2J\x1b[31mRED.csv", "bad\\x1b[2J\\x1b[31mRED.csv"},
        {"two\nlines\r\tand\x7f", "two\\nlines\\r\\tand\\x7f"},
        {"d\xc3\xa9" "bit \xe6\xb5\x8b\xe8\xaf\x95.csv", "d\xc3\xa9" "bit \xe6\xb5\x8b\xe8\xaf\x95.csv"},
        {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},        // U+009B, the one-character CSI
        {"latin1\x9b\xe9.csv", "latin1\\x9b\\xe9.csv"},  // not UTF-8
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
    };
    for (const auto& [name, printed] : cases) EXPECT_EQ(PrintableName(name), printed) << printed;
    EXPECT_EQ(PrintableMessage("line 1\n  line\x1b 2"), "line 1\n  line\\x1b 2");
}

// Every file name the user gives is printed with its control characters escaped, in the faults
// of the file, of an output and in the report.
TEST_F(MatchProgramTest, FileNamesArePrintedWithTheirControlCharactersEscaped) {
    const std::string name = "bad\x1b[2J\x1b[31mRED.csv", shown = "bad\\x1b[2J\\x1b[31mRED.csv";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err, out;  // parts of what is printed
    };
    const std::string data = Write(name, kGoodRows), faulty = Write("f" + name, GoodRowsWith(4, "10.01,30x0,0"));
    const std::string missingFolder = File("no\x1b]0;title\x07").string();
    const Case cases[] = {
        {{faulty}, kExitBadInput, "f" + shown + ":4:7: the pressure '30x0' is not a number", ""},
        {{data, "--rates", File("rates\n" + name).string()}, kExitBadInput, "rates\\n" + shown + ": no such file", ""},
        {{data, "--png", missingFolder + "/out.png"}, kExitBadInput,
         "--png " + PrintableName(missingFolder) + "/out.png: the folder " + PrintableName(missingFolder) + " does not exist",
         ""},
        {{data, "--loglog-csv", File("out" + name).string()}, kExitOk, "", "of " + PrintableName(File(name).string())},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        for (const std::string& printed : {r.err, r.out})
            EXPECT_EQ(printed.find_first_of("\x1b\x07\r"), std::string::npos) << PrintableMessage(printed);
    }
}

}  // namespace
}  // namespace korva::match::test
