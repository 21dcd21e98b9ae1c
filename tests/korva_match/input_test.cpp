// The input side of korva-match: bad files are refused with their place and exit code 2 and leave
// no output file; the rate history read in its three forms, date-times and metric values give
// the same analysis as the oilfield file.
#include <gtest/gtest.h>

#include <cmath>

#include "korva_match/input.h"
#include "korva_match/match_fixture.h"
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
};

class BadInputTest : public MatchProgramTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, NamesThePlaceExitsTwoAndWritesNothing) {
    const BadCase& c = GetParam();
    const std::string data = Write("data.csv", c.csv);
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

// The reader takes plain numbers on a fast path: every form of a number gives what ParseNumber
// gives it (in the rate column, which takes any sign); an empty pressure cell is a missing value.
TEST_F(MatchProgramTest, EveryFormOfANumberReadsAsParseNumberReadsIt) {
    const std::vector<std::string> forms{"3000",   "3.0e3", "3E+3", ".3e4",  "3000.",      "+3000",   " 3000 ",
                                         "\"3000.5\"", "-0.0",  "1e-300", "2999.9999999999999999", "3e3 "};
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
    EXPECT_NE(m.warnings[0].find("forms.csv: 1 row has no pressure (an empty cell), line 4"), std::string::npos)
        << m.warnings[0];
}

TEST_F(MatchProgramTest, BadIniValueNamesItsLineAndColumn) {
    const std::string data = Write("data.csv", kGoodRows);
    const std::string ini = Write("well.ini", "[well]\nrw = 0.3\n[layer]\nh = 50\nphi =  0.2x\n");
    const RunResult r = Run({data, "--ini", ini, "--loglog-csv", File("out.csv").string()});
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("well.ini:5:8: [layer] phi = '0.2x' is not a number"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("out.csv")));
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

    const RunResult a = Run({rows, "--loglog-csv", File("a.csv").string()});
    const RunResult b = Run({bare, "--rates", rates, "--loglog-csv", File("b.csv").string()});
    const RunResult c = Run({bare, "--ini", ini, "--loglog-csv", File("c.csv").string()});
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    ASSERT_EQ(c.code, 0) << c.err;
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

}  // namespace
}  // namespace korva::match::test
