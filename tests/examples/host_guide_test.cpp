// The host guide and its examples: the guide holds the example files unchanged, only code that
// an example or a test compiles and only signatures the headers declare; the first example, built
// as a host builds it, loads a published build-up from its CSV file, builds the log-log plot and
// writes a PNG that shows the data, and reports bad files and the engine's refusals; the matching
// example gives korva-match's results.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CKorvaGlobalData.h"
#include "core/host_constants.h"
#include "platform/drawing/Bitmap.h"
#include "platform/plot/CHeadlessPlot.h"
#include "laplace.h"
#include "solutions.h"
#include "support/fifo_guard.h"
#include "support/scoped_env.h"
#include "support/utils_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KORVA_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The C++ block that follows a level-2 heading of the guide.
std::string BlockAfter(const std::string& guide, const std::string& heading) {
    const auto h = guide.find("\n## " + heading + "\n");
    if (h == std::string::npos) return {};
    const auto open = guide.find("```cpp\n", h);
    const auto close = guide.find("\n```\n", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return guide.substr(open + 7, close + 1 - (open + 7));
}

std::string Squeeze(const std::string& s) { return std::regex_replace(s, std::regex("\\s+"), " "); }

struct ExampleRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

ExampleRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = "'" + program + "'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>&1";
    ExampleRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.output.append(buf, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

ExampleRun RunExample(const std::vector<std::string>& args) { return RunProgram(KORVA_HOST_GUIDE_EXE, args); }

TEST(HostGuide, HoldsTheExampleFilesUnchanged) {
    const std::string guide = ReadFile(kSource / "docs/host-guide.md");
    for (const auto& [heading, file] : {std::pair{"The complete example", "examples/host_guide.cpp"},
                                        std::pair{"The complete matching example", "examples/host_match.cpp"},
                                        std::pair{"The complete two-stage example", "examples/host_match_stages.cpp"}}) {
        const std::string example = ReadFile(kSource / file);
        ASSERT_FALSE(example.empty()) << file;
        EXPECT_TRUE(BlockAfter(guide, heading) == example)
            << "the code block under \"" << heading << "\" differs from " << file;
    }
}

// Every other code block of the guide is code that an example or a test compiles: it stands, up
// to white space, in one of their sources.
TEST(HostGuide, QuotesOnlyCodeThatIsCompiled) {
    std::string sources;
    for (const char* folder : {"examples", "tests/examples"})
        for (const auto& entry : fs::directory_iterator(kSource / folder))
            if (entry.path().extension() == ".cpp") sources += Squeeze(ReadFile(entry.path())) + "\n";
    std::istringstream lines(ReadFile(kSource / "docs/host-guide.md"));
    std::string line, heading;
    std::vector<std::string> quoting;  // the headings of the blocks checked
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) == 0) heading = line.substr(3);
        if (line != "```cpp") continue;
        std::string block;
        while (std::getline(lines, line) && line != "```") block += line + "\n";
        if (heading.rfind("Signatures of the calls", 0) == 0) continue;  // checked against the headers
        const std::string code = std::regex_replace(Squeeze(block), std::regex("^ | $"), "");
        EXPECT_NE(sources.find(code), std::string::npos) << "under \"" << heading << "\", not in a source:\n" << block;
        quoting.push_back(heading);
    }
    for (const char* heading : {"Several stages: Next and Back", "A double-porosity build-up", "The McKinley method",
                                "A radial composite drawdown", "The data's colours in the match window"})
        EXPECT_NE(std::find(quoting.begin(), quoting.end(), heading), quoting.end()) << heading;
}

TEST(HostGuide, ListsOnlySignaturesTheHeadersDeclare) {
    const std::string guide = ReadFile(kSource / "docs/host-guide.md");
    for (const char* heading : {"Signatures of the calls used here", "Signatures of the calls used in matching"}) {
        SCOPED_TRACE(heading);
        const std::string block = BlockAfter(guide, heading);
        ASSERT_FALSE(block.empty());
        std::istringstream lines(block);
        std::string line, header;
        int checked = 0;
        const std::regex headerLine(R"(^// <korva/(.+)>$)");
        for (std::smatch m; std::getline(lines, line);) {
            if (std::regex_match(line, m, headerLine)) {
                header = Squeeze(ReadFile(kSource / "src" / m[1].str()));
                EXPECT_FALSE(header.empty()) << m[1];
                continue;
            }
            if (line.empty()) continue;
            std::string decl = line.back() == ';' ? line.substr(0, line.size() - 1) : line;
            EXPECT_NE(header.find(Squeeze(decl)), std::string::npos) << "not in its header: " << line;
            ++checked;
        }
        EXPECT_GE(checked, 10);
    }
}

// The guide passes its column constants to bGetRowData as they stand.
TEST(HostGuide, ColumnConstantsPassToTheRowReader) {
    const test::UtilsFixture fx;
    CKorvaGlobalData engine(fx.utils);
    TPRPtr table;
    ASSERT_TRUE(engine.bCreateTPR(table, 2, kLogLogColumnCount, true));
    std::vector<double> rows;
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < kLogLogColumnCount; ++c) rows.push_back(r * std::pow(10.0, c));
    ASSERT_TRUE(engine.bPutRowData(*table, 0, 1, -1, {}, rows));
    std::vector<double> dp(2);
    ASSERT_TRUE(engine.bGetRowData(*table, 0, 1, 1, kLogLogPressureChangeColumn, dp));
    EXPECT_EQ(dp, (std::vector<double>{10.0, 20.0}));
    double derivative = 0.0;
    ASSERT_TRUE(engine.bGetRowData(*table, 1, 1, 1, kLogLogDerivativeColumn, derivative));
    EXPECT_EQ(derivative, 20000.0);
    // An empty column list still reads every column.
    std::vector<double> all(rows.size());
    ASSERT_TRUE(engine.bGetRowData(*table, 0, 1, -1, {}, all));
    EXPECT_EQ(all, rows);
}

TEST(HostGuide, ExampleLoadsTheCsvTestAndRendersItsLogLogPlot) {
    const test::UtilsTempFolder scratch;
    const std::string png = (scratch.Path() / "bourdet.png").string();
    const ExampleRun run = RunExample({(kSource / "examples/Bourdet_1983_2.csv").string(), png});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 1500 STB/d for 18.04 h (the rate of the first row's interval, from t = 0), then the build-up.
    EXPECT_NE(run.output.find("test period 1 (index 0): drawdown from 0 h at 1500 STB/d"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("test period 2 (index 1): build-up from 18.04 h at 0 STB/d"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("message (kind 101)"), std::string::npos) << run.output;
    // 104 build-up points with the one at the shut-in, which is the reference; the late-time
    // derivative near the radial-flow level of the published answer, 70.6 q B mu / (k h) with
    // k = 21.5226 md (its last log cycle still holds the tail of the storage hump).
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(test period 2: 103 rows, late-time derivative ([0-9.]+) psi)")))
        << run.output;
    const double radial = 70.6 * 1500.0 * 1.3 * 0.5 / (21.5226 * 73.0);
    EXPECT_NEAR(std::stod(m[1]) / radial, 1.0, 0.05) << m[1];

    // The PNG shows both channels over the plot area: markers of the plot component's first and
    // second default colours, away from the legend at the top left.
    auto image = drawing::Bitmap::LoadPng(png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 800);
    ASSERT_EQ(image->Height(), 600);
    const CHeadlessPlot defaults;
    const int left = CHeadlessPlot::kMarginLeft, top = CHeadlessPlot::kMarginTop;
    const int right = 800 - CHeadlessPlot::kMarginRight, bottom = 600 - CHeadlessPlot::kMarginBottom;
    struct Marks {
        std::vector<std::pair<int, int>> at;
        int xmin = INT_MAX, xmax = -1;
        double MeanY(double fromFraction, double toFraction) const {
            double sum = 0.0;
            int n = 0;
            for (const auto& [x, y] : at) {
                const double f = double(x - xmin) / std::max(1, xmax - xmin);
                if (f >= fromFraction && f <= toFraction) sum += y, ++n;
            }
            return n ? sum / n : 0.0;
        }
    } marks[2];
    for (int c = 0; c < 2; ++c) {
        const drawing::Color colour{defaults.GetObjColorProperties("", c, 0, 0).MarkerColour};
        for (int y = top + 1; y < bottom - 1; ++y)
            for (int x = left + 1; x < right - 1; ++x) {
                if (x < left + 40 && y < top + 50) continue;  // legend
                if (image->GetPixel(x, y) != colour) continue;
                marks[c].at.emplace_back(x, y);
                marks[c].xmin = std::min(marks[c].xmin, x);
                marks[c].xmax = std::max(marks[c].xmax, x);
            }
        SCOPED_TRACE(c == 0 ? "pressure change" : "derivative");
        EXPECT_GT(marks[c].at.size(), 100u);
        EXPECT_GT(marks[c].xmax - marks[c].xmin, (right - left) / 2);
    }
    // The pressure change rises to the right; late on the derivative lies below it.
    EXPECT_LT(marks[0].MeanY(0.75, 1.0), marks[0].MeanY(0.0, 0.25) - 100);
    EXPECT_GT(marks[1].MeanY(0.75, 1.0), marks[0].MeanY(0.75, 1.0) + 40);
}

// The first example shows pressures in the user's unit system: the late-time derivative in psi
// or in kPa, the same pressure.
TEST(HostGuide, ExampleShowsPressuresInTheUsersUnits) {
    const test::UtilsTempFolder scratch;
    std::map<std::string, double> derivative;
    for (const char* system : {"Oilfield", "Metric"}) {
        const fs::path config = scratch.Path() / system;
        fs::create_directories(config);
        std::ofstream(config / "Korva2011.ini") << "[Configuration]\nUnitSystem=" << system << "\n";
        const test::ScopedEnv env("KORVA_CONFIG_DIR", config.string());
        const ExampleRun run = RunExample({(kSource / "examples/Bourdet_1983_2.csv").string(), (scratch.Path() / "p.png").string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(late-time derivative ([0-9.]+) (\S+)\n)"))) << run.output;
        derivative[m[2]] = std::stod(m[1]);
    }
    ASSERT_EQ(derivative.size(), 2u);
    ASSERT_EQ(derivative.count("kPa"), 1u);
    EXPECT_NEAR(derivative["kPa"] / derivative["psi"], 6.894757, 0.005);
}

TEST(HostGuide, ExampleReportsBadFilesAndTheEnginesRefusals) {
    const test::UtilsTempFolder scratch;
    struct Case {
        const char* what;
        const char* csv;  // null: no such file
        int exitCode;
        std::vector<const char*> output;
    };
    const Case cases[] = {
        {"no such file", nullptr, 2, {"cannot be opened"}},
        {"a line that is not three numbers", "time,p,q\n1,5000,100\n2,x,100\n", 2, {"test.csv:3: not three numbers: 2,x,100"}},
        {"times that do not rise", "time,p,q\n1,5000,100\n3,4990,100\n2,4980,100\n", 1,
         {"test data refused", "message (kind 101): The times of the analysis table must rise"}},
        {"Agarwal time on a build-up with nothing produced before it", "time,p,q\n0,5000,0\n1,5001,0\n2,5002,0\n", 1,
         {"no log-log plot", "message (kind 101): Test period 1 has no production before it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path csv = scratch.Path() / "test.csv";
        fs::remove(csv);
        if (c.csv) std::ofstream(csv) << c.csv;
        const fs::path png = scratch.Path() / "plot.png";
        const ExampleRun run = RunExample({csv.string(), png.string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const char* part : c.output) EXPECT_NE(run.output.find(part), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(png));
    }
}

// The picture's name is a FIFO: refused at once with the plot component's reason, never waited on.
TEST(HostGuide, ExampleRefusesAPictureNameThatIsNoFile) {
    const test::UtilsTempFolder scratch;
    test::FifoGuard fifo(scratch.Path() / "plot.png");
    ASSERT_TRUE(fifo.Made());
    const auto start = std::chrono::steady_clock::now();
    const ExampleRun run = RunExample({(kSource / "examples/Bourdet_1983_2.csv").string(), fifo.Path().string()});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("plot.png cannot be written: a FIFO, not a regular file"), std::string::npos) << run.output;
    EXPECT_FALSE(fifo.HadToUnblock());
    EXPECT_TRUE(fs::is_fifo(fifo.Path()));
}

// A result as printed: its name, its value as text and its unit.
struct Printed {
    std::string name, value, unit;
};

// Results lines "name: symbol = value unit" of the example, or "  name   symbol = value unit"
// under korva-match's "Results", by symbol.
std::map<std::string, Printed> Results(const std::string& output, bool bKorvaMatch) {
    std::map<std::string, Printed> out;
    std::istringstream lines(output.substr(bKorvaMatch ? std::min(output.size(), output.find("\nResults\n")) : 0));
    const std::regex line(bKorvaMatch ? R"(^  (.*\S)\s+(\S+) = (\S+)(?: (.+))?$)" : R"(^(.+): (\S+) = (\S+)(?: (.+))?$)");
    std::string text;
    for (std::smatch m; std::getline(lines, text);)
        if (std::regex_match(text, m, line)) out[m[2]] = {m[1].str(), m[3].str(), m[4].str()};
    return out;
}

// The significant digits a number is written with ("1566.95" 6, "0.07713718" 7, "-3.305" 4).
int SignificantDigits(const std::string& number) {
    int digits = 0;
    bool bLeading = true;
    for (char c : number.substr(0, number.find_first_of("eE"))) {
        if (c >= '1' && c <= '9') bLeading = false;
        if (c >= '0' && c <= '9' && !bLeading) ++digits;
    }
    return digits;
}

// The example's results are korva-match's: as many, each with korva-match's name and unit (its
// text `tool`), and its full value (its JSON `toolJson`) rounded to the digits the example prints.
void ExpectResultsOfKorvaMatch(const ExampleRun& host, const ExampleRun& tool, const ExampleRun& toolJson) {
    const auto mine = Results(host.output, false), theirs = Results(tool.output, true);
    EXPECT_EQ(mine.size(), theirs.size()) << host.output << "\n" << tool.output;
    std::map<std::string, double> full;
    // The JSON object alone: the output also holds standard error (a sanitizer's summary).
    const std::size_t open = toolJson.output.find('{'), close = toolJson.output.rfind('}');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && open < close) << toolJson.output;
    const nlohmann::json j = nlohmann::json::parse(toolJson.output.substr(open, close - open + 1));
    for (const auto& r : j["results"]) full[r["symbol"].get<std::string>()] = r["value"].get<double>();
    for (const auto& [symbol, printed] : mine) {
        SCOPED_TRACE(symbol);
        ASSERT_EQ(theirs.count(symbol), 1u) << tool.output;
        EXPECT_EQ(printed.name, theirs.at(symbol).name);
        EXPECT_EQ(printed.unit, theirs.at(symbol).unit);
        ASSERT_EQ(full.count(symbol), 1u) << toolJson.output;
        char rounded[64];
        std::snprintf(rounded, sizeof rounded, "%.*g", SignificantDigits(printed.value), full.at(symbol));
        EXPECT_EQ(std::stod(printed.value), std::stod(rounded)) << printed.value << " against " << full.at(symbol);
    }
}

// The matching example gives korva-match's results, digit for digit, on the demo's build-up and
// on a second published build-up whose family is larger than the window at its match point: the
// names and units of korva-match's text, and its full values (JSON) rounded to the digits the
// example prints.
TEST(HostMatch, GivesTheResultsOfKorvaMatch) {
    struct Case {
        const char* csv;
        std::vector<std::string> well;  // rw h phi B mu ct
        const char* pressureMatch;
        const char* timeMatch;
        const char* curve;  // a half-decade curve of the family, which korva-match must take
    };
    const Case cases[] = {
        {"examples/Bourdet_1983_2.csv", {"0.401", "73", "0.25", "1.3", "0.5", "1e-5"}, "0.0114", "12.0", "3.16228"},
        {"tests/examples/Gringarten_1979.csv", {"0.3", "30", "0.15", "1.25", "1.0", "1e-5"}, "0.0164", "3", "3.16228"},
    };
    const char* names[] = {"--rw", "--h", "--phi", "--B", "--mu", "--ct"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const std::string csv = (kSource / c.csv).string();
        std::vector<std::string> example{csv, c.pressureMatch, c.timeMatch};
        std::vector<std::string> match{csv, "--pressure-match", c.pressureMatch, "--time-match", c.timeMatch};
        for (std::size_t i = 0; i < 6; ++i) {
            example.push_back(c.well[i]);
            match.insert(match.end(), {names[i], c.well[i]});
        }
        const ExampleRun host = RunProgram(KORVA_HOST_MATCH_EXE, example);
        ASSERT_EQ(host.exitCode, 0) << host.output;
        const ExampleRun tool = RunProgram(KORVA_MATCH_PROGRAM, match);
        ASSERT_EQ(tool.exitCode, 0) << tool.output;
        std::vector<std::string> json = match;
        json.push_back("--json");
        const ExampleRun toolJson = RunProgram(KORVA_MATCH_PROGRAM, json);
        ASSERT_EQ(toolJson.exitCode, 0) << toolJson.output;
        // Every curve of the family is read: korva-match takes a half-decade curve.
        std::vector<std::string> chosen = match;
        chosen.insert(chosen.end(), {"--curve", c.curve});
        EXPECT_EQ(RunProgram(KORVA_MATCH_PROGRAM, chosen).exitCode, 0);

        const auto mine = Results(host.output, false);
        for (const char* symbol : {"k", "C", "S"}) EXPECT_EQ(mine.count(symbol), 1u) << symbol << "\n" << host.output;
        ASSERT_NO_FATAL_FAILURE(ExpectResultsOfKorvaMatch(host, tool, toolJson));
        std::smatch curve;
        ASSERT_TRUE(std::regex_search(tool.output, curve, std::regex("closest curve (\\S+)"))) << tool.output;
        EXPECT_NE(host.output.find("closest curve " + curve[1].str() + "\n"), std::string::npos) << host.output;
    }
}

TEST(HostMatch, ReportsBadInputAndTheEnginesRefusals) {
    const test::UtilsTempFolder scratch;
    const fs::path csv = scratch.Path() / "test.csv";
    const std::vector<std::string> well{"0.3", "30", "0.15", "1.25", "1.0", "1e-5"};
    struct Case {
        const char* what;
        const char* csv;
        std::vector<std::string> args;  // after the file
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"a drawdown only", "time,p,q\n0,5000,100\n1,4990,100\n2,4985,100\n", {"0.01", "3"}, 1, "the test has no build-up"},
        {"a match point that is not a number", "time,p,q\n1,5000,100\n", {"x", "3"}, 2, "bad number: x"},
        {"too few arguments", "time,p,q\n1,5000,100\n", {"0.01"}, 2, "usage: host_match"},
        {"a row that is not three numbers", "time,p,q\n1,x,100\n", {"0.01", "3"}, 2, "not a CSV test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(csv) << c.csv;
        std::vector<std::string> args{csv.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args.size() == 2) args.insert(args.end(), well.begin(), well.end());
        const ExampleRun run = RunProgram(KORVA_HOST_MATCH_EXE, args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    }
}


// The two-stage example's test: a drawdown from rest, in metric units, with storage, skin and a
// sealing fault, and the match point its comment gives.
struct FaultedDrawdown {
    std::string csv = (kSource / "examples/fault_drawdown_metric.csv").string();
    std::vector<std::string> well{"0.1", "10", "0.2", "1.2", "1", "1.5e-6"};  // rw h phi B mu ct
    const char* pi = "30000";
    const char* pressureMatch = "0.001785963271";
    const char* timeMatch = "8.93008177";
    const char* faultTimeMatch = "0.002632008598";

    std::vector<std::string> ExampleArgs() const {
        std::vector<std::string> a{csv, pi, pressureMatch, timeMatch, faultTimeMatch};
        a.insert(a.end(), well.begin(), well.end());
        return a;
    }
    std::vector<std::string> KorvaMatchArgs() const {
        std::vector<std::string> a{csv, "--units", "metric", "--initial-pressure", pi, "--pressure-match", pressureMatch,
                                   "--time-match", timeMatch, "--next-stage", std::string("time-match=") + faultTimeMatch};
        const char* names[] = {"--rw", "--h", "--phi", "--B", "--mu", "--ct"};
        for (std::size_t i = 0; i < 6; ++i) a.insert(a.end(), {names[i], well[i]});
        return a;
    }
};

// The file holds what its comment says it was made from: the storage-and-skin solution behind the
// shipped family with a sealing fault as the well's image, at the rows' times, in kPa and m3/d.
TEST(HostMatchStages, TestFileHoldsTheDrawdownItsCommentNames) {
    const double kpa = 6.894757293168361, m = 0.3048, m3 = 0.158987294928;
    const double k = 20.0, h = 10.0 / m, rw = 0.1 / m, phi = 0.2, mu = 1.0, B = 1.2, ct = 1.5e-6 * kpa;
    const double q = 50.0 / m3, pi = 30000.0 / kpa, C = 0.0005 / (m3 / kpa), L = 300.0 / m, CDe2S = 1e4;
    const double tdPerHour = 0.0002637 * k / (phi * mu * ct * rw * rw);
    const double CD = 0.8936 * C / (phi * ct * h * rw * rw), pm = k * h / (141.2 * q * B * mu), ld = L / rw;
    EXPECT_NEAR(pm / kpa, 0.001785963271, 1e-12);
    EXPECT_NEAR(tdPerHour / CD, 8.93008177, 1e-8);
    EXPECT_NEAR(tdPerHour / (ld * ld), 0.002632008598, 1e-12);
    std::istringstream lines(ReadFile(FaultedDrawdown{}.csv));
    std::string line;
    int rows = 0;
    bool header = true;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || std::exchange(header, false)) continue;
        double t = 0.0, p = 0.0, rate = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &p, &rate), 3) << line;
        EXPECT_NEAR(t, std::pow(10.0, -3.0 + rows / 15.0), 1e-9 * t) << line;
        const double td = tdPerHour * t;
        const double pd = tcgen::StorageSkin(td / CD, CDe2S, tcgen::Inversion::Stehfest).pd + 0.5 * tcgen::ExpIntE1(ld * ld / td);
        EXPECT_NEAR(p, (pi - pd / pm) * kpa, 1e-3) << line;
        EXPECT_EQ(rate, 50.0) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 91);
}

// The two-stage example gives korva-match's results of the same match: the names and units of
// its text, its JSON values at the digits the example prints, and the closest curve of each stage.
TEST(HostMatchStages, GivesTheResultsOfKorvaMatch) {
    const FaultedDrawdown test;
    const ExampleRun host = RunProgram(KORVA_HOST_MATCH_STAGES_EXE, test.ExampleArgs());
    ASSERT_EQ(host.exitCode, 0) << host.output;
    const ExampleRun tool = RunProgram(KORVA_MATCH_PROGRAM, test.KorvaMatchArgs());
    ASSERT_EQ(tool.exitCode, 0) << tool.output;
    std::vector<std::string> json = test.KorvaMatchArgs();
    json.push_back("--json");
    const ExampleRun toolJson = RunProgram(KORVA_MATCH_PROGRAM, json);
    ASSERT_EQ(toolJson.exitCode, 0) << toolJson.output;

    const auto mine = Results(host.output, false);
    for (const char* symbol : {"k", "kh", "C", "CD", "S", "L1"}) EXPECT_EQ(mine.count(symbol), 1u) << symbol << "\n" << host.output;
    ASSERT_NO_FATAL_FAILURE(ExpectResultsOfKorvaMatch(host, tool, toolJson));
    // Metric units, and the well's known k, L and S to the pixel of the match.
    EXPECT_EQ(mine.at("kh").unit, "md.m");
    EXPECT_EQ(mine.at("C").unit, "m3/kPa");
    EXPECT_EQ(mine.at("L1").unit, "m");
    EXPECT_NEAR(std::stod(mine.at("k").value), 20.0, 0.1);
    EXPECT_NEAR(std::stod(mine.at("L1").value), 300.0, 1.5);
    EXPECT_NEAR(std::stod(mine.at("S").value), 0.6635, 0.01);

    std::vector<std::string> curves;
    const std::regex curve("closest curve (\\S+)");
    for (auto it = std::sregex_iterator(tool.output.begin(), tool.output.end(), curve); it != std::sregex_iterator(); ++it)
        curves.push_back((*it)[1]);
    ASSERT_EQ(curves.size(), 2u) << tool.output;
    for (std::size_t stage = 0; stage < 2; ++stage)
        EXPECT_NE(host.output.find("stage " + std::to_string(stage) + ": closest curve " + curves[stage] + "\n"),
                  std::string::npos)
            << host.output;
}

// The user's stored unit system is left as it was: the example keeps its own configuration.
TEST(HostMatchStages, LeavesTheUsersUnitSystemAlone) {
    const test::UtilsTempFolder scratch;
    const fs::path ini = scratch.Path() / "Korva2011.ini";
    std::ofstream(ini) << "[Configuration]\nUnitSystem=Oilfield\n";
    const test::ScopedEnv env("KORVA_CONFIG_DIR", scratch.Path().string());
    const ExampleRun run = RunProgram(KORVA_HOST_MATCH_STAGES_EXE, FaultedDrawdown{}.ExampleArgs());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(" m3/kPa\n"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(ini), "[Configuration]\nUnitSystem=Oilfield\n");
}

TEST(HostMatchStages, ReportsBadInputAndTheEnginesRefusals) {
    const test::UtilsTempFolder scratch;
    const fs::path csv = scratch.Path() / "test.csv";
    struct Case {
        const char* what;
        const char* csv;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"a row at t = 0", "t,p,q\n0,30000,50\n1,29990,50\n", 2, "a row at t = 0 already"},
        {"a row that is not three numbers", "t,p,q\n1,x,50\n", 2, "not a CSV test"},
        {"a build-up only", "t,p,q\n1,29990,0\n2,29995,0\n3,29997,0\n", 1, "the test has no drawdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(csv) << c.csv;
        std::vector<std::string> args = FaultedDrawdown{}.ExampleArgs();
        args[0] = csv.string();
        const ExampleRun run = RunProgram(KORVA_HOST_MATCH_STAGES_EXE, args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    }
    const ExampleRun usage = RunProgram(KORVA_HOST_MATCH_STAGES_EXE, {csv.string(), "30000"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.output.find("usage: host_match_stages"), std::string::npos) << usage.output;
}

// No example waits on a FIFO given as its data: each refuses what is not a regular file.
TEST(HostGuide, ExamplesRefuseDataThatIsNoFile) {
    const test::UtilsTempFolder scratch;
    const std::string png = (scratch.Path() / "p.png").string();
    struct Case {
        const char *program, *output;
        std::vector<std::string> rest;
    } cases[] = {
        {KORVA_HOST_GUIDE_EXE, "not a regular file", {png}},
        {KORVA_HOST_MATCH_EXE, "not a CSV test", {"0.0114", "12", "0.29", "16", "0.25", "1.3", "0.5", "4.1e-6"}},
        {KORVA_HOST_MATCH_STAGES_EXE, "not a CSV test", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        test::FifoGuard fifo(scratch.Path() / "data.csv");
        ASSERT_TRUE(fifo.Made());
        std::vector<std::string> args{fifo.Path().string()};
        if (std::string(c.program) == KORVA_HOST_MATCH_STAGES_EXE) {
            args = FaultedDrawdown{}.ExampleArgs();
            args[0] = fifo.Path().string();
        }
        args.insert(args.end(), c.rest.begin(), c.rest.end());
        const ExampleRun run = RunProgram(c.program, args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
        EXPECT_FALSE(fifo.HadToUnblock());
    }
}

}  // namespace
}  // namespace korva
