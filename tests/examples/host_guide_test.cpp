// The host guide and its example: the guide holds the example file unchanged and only signatures
// the headers declare; the example, built as a host builds it, loads a published build-up from
// its CSV file, builds the log-log plot and writes a PNG that shows the data, and reports bad
// files and the engine's refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drawing/Bitmap.h"
#include "platform/plot/CHeadlessPlot.h"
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

ExampleRun RunExample(const std::vector<std::string>& args) {
    std::string command = "'" KORVA_HOST_GUIDE_EXE "'";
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

TEST(HostGuide, HoldsTheExampleFileUnchanged) {
    const std::string guide = ReadFile(kSource / "docs/host-guide.md");
    const std::string example = ReadFile(kSource / "examples/host_guide.cpp");
    ASSERT_FALSE(example.empty());
    EXPECT_TRUE(BlockAfter(guide, "The complete example") == example)
        << "the code block under \"The complete example\" differs from examples/host_guide.cpp";
}

TEST(HostGuide, ListsOnlySignaturesTheHeadersDeclare) {
    const std::string block = BlockAfter(ReadFile(kSource / "docs/host-guide.md"), "Signatures of the calls used here");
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
    EXPECT_GE(checked, 20);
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

}  // namespace
}  // namespace korva
