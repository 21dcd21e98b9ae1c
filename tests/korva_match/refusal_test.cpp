// korva-match refuses input that cannot give a result, with its exit code and a message that says
// what is wrong and where, and leaves nothing behind: no output file, no temporary file, no
// scratch folder. Each case runs the published build-up of the demo, or a copy of it changed to
// show one fault.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "korva_match/match_fixture.h"
#include "korva_match/synthetic.h"
#include "support/fifo_guard.h"
#include "support/sanitizers.h"
#include "support/scoped_env.h"

namespace korva::match::test {
namespace {

namespace fs = std::filesystem;

// Built on the KORVA_SOURCE_DIR macro, which the build must define as a string. The cases and the
// row builders below read the same shipped example through it, so the numbers in the expected
// messages, such as 18.04 h and 2235.2797 psi, follow from that file's content.
std::string ExampleFile(const std::string& name) { return (fs::path(KORVA_SOURCE_DIR) / "examples" / name).string(); }

// The rows of the published build-up (time h, pressure psi, rate STB/d) rewritten one by one.
std::string BourdetRows(const std::function<std::string(double t, double p, double q)>& row,
                        std::size_t most = std::string::npos, const std::string& header = "time_h,pressure_psi,rate_stbd") {
    std::ifstream in(ExampleFile("Bourdet_1983_2.csv"));
    std::string line, out = header + "\n";
    // Counts the rows kept, not the lines read, so that most = 2 gives two data rows however many
    // comment or blank lines stand before them.
    std::size_t n = 0;
    while (std::getline(in, line) && n < most) {
        double t = 0, p = 0, q = 0;
        // Only a line that gives three numbers is a row. Comment lines, blank lines and a header
        // of words all fail this and are dropped, so the header of the output is the one passed in
        // and stands once.
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &p, &q) != 3) continue;
        out += row(t, p, q) + "\n";
        ++n;
    }
    return out;
}
// Ten significant digits without trailing zeros, so 18.04 is written as "18.04". The columns in
// the expected messages depend on these lengths: in "18.04,2235.2797,1e+308" the pressure starts
// at character 7 and the rate at 17, hence data.csv:2:7 and data.csv:2:17.
std::string Row(double t, double p, double q) {
    // One number takes at most 17 characters in this format (sign, digit, point, nine digits,
    // e+308), so three with their commas and the terminator need 54 bytes. snprintf would cut a
    // longer text, not write past the end.
    char b[96];
    std::snprintf(b, sizeof b, "%.10g,%.10g,%.10g", t, p, q);
    return b;
}

// The published build-up's times and pressures alone, for a rate history given apart.
std::string BourdetPressures() {
    // Takes the row walk of BourdetRows and ignores the rate, so the times and pressures are the
    // same as in the three-column files of the other cases.
    const std::string all = BourdetRows([](double t, double p, double) {
        char b[64];
        std::snprintf(b, sizeof b, "%.10g,%.10g", t, p);
        // The explicit string matters: the lambda's return type is deduced, and a plain "return b"
        // would hand back a pointer to an array that is gone once the lambda returns.
        return std::string(b);
    });
    // BourdetRows has put its three-column header in front, which would promise a rate column the
    // rows lack. Everything up to and including the first newline is cut and the two-column header
    // takes its place.
    return "time_h,pressure_psi\n" + all.substr(all.find('\n') + 1);
}

using korva::test::ScopedEnv;

// What a file of a case is: its text, or one of these.
const std::string kFifo = "\x01" "fifo";
// The literal is split after \x01 because a hex escape takes every hex digit that follows, and the
// f of "folder" is one. The leading control byte keeps the marker apart from the texts the cases
// write, since SetUp tells them apart by comparing the whole string.
const std::string kFolder = "\x01" "folder";
// SetUp points the link at /dev/full, a Linux device on which every write fails for lack of space.
// The case that uses it expects the refusal to name a device, not to report a failed write.
const std::string kLinkToDevFull = "\x01" "link";  // a symbolic link to a device

// One run and what it must end in. The cases fill this by position, so the order of the fields is
// part of their meaning, and a new field belongs at the end with a default. A case that sets quick
// but replaces no resource has to pass {} for resource first.
struct Case {
    // Also the last part of the GoogleTest name, so it must be unique among the cases and hold
    // only letters, digits and underscores once the name generator below has turned each '-' into
    // '_'.
    const char* name;
    // Pairs of a name and a content. The content is written as a text unless it equals one of the
    // three markers above.
    std::vector<std::pair<std::string, std::string>> files;  // made in the folder before the run
    std::vector<std::string> args;  // "@name": that file of the folder; "%data", "%ini": the example
    int code;
    // Looked for as a part of the error output, not compared with the whole. A case can therefore
    // stop short of a text that varies, as "(family file " does before the path, or start after
    // the test folder's own path.
    std::string message;
    // A resource file replaced for the run ("rules/korva_rules1.bin"), by what; "*" drops all.
    std::pair<std::string, std::string> resource{};
    // The clock runs around the call of Run alone, without the set-up of files and resources. A
    // thread sanitizer build gets a longer limit.
    bool quick = false;  // must end within a second
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as the raw bytes of the struct instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The example matched at the demo's match point, with more arguments.
std::vector<std::string> Match(std::vector<std::string> extra, const std::string& data = "%data",
                               const std::string& ini = "%ini") {
    std::vector<std::string> a{data};
    // An empty name leaves --ini out altogether, which is how a case shows what the match lacks
    // without an INI file. Passing the option with an empty value would be a different fault.
    if (!ini.empty()) a.insert(a.end(), {"--ini", ini});
    // The match point is put in every time, so a case that wants a faulty one, shifts instead, or
    // none at all spells its arguments out and does not call this; otherwise the run would get
    // both.
    a.insert(a.end(), {"--pressure-match", "0.0114", "--time-match", "12.0"});
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}
// Faults in the measured data: the case's own data.csv with the example's INI file. The case must
// list data.csv among its files, for nothing here makes it.
std::vector<std::string> MatchRows(const std::vector<std::string>& extra = {}) { return Match(extra, "@data.csv"); }
// The counterpart for faults in the INI file: the example's data with the case's own well.ini,
// which the case must list among its files.
std::vector<std::string> MatchIni(const std::vector<std::string>& extra = {}) { return Match(extra, "%data", "@well.ini"); }

// Used to make a name too long as a whole without any long part: 2100 times "./" is 4200 bytes,
// above the 4096 of a Linux path, while each component stays at one character and the path still
// leads to the same folder.
std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// The example's INI file with one line changed.
std::string IniWith(const std::string& from, const std::string& to) {
    std::ifstream in(ExampleFile("Bourdet_1983_2.ini"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // With an empty from the text comes back unchanged, for cases that copy the file or append to
    // it. Otherwise the first occurrence is replaced; if there is none, replace throws
    // std::out_of_range, so a case cannot go on with an unchanged file. A newline in the new text
    // moves the later lines down: after "phi = 0.25\npi = 1e7" the value of pi stands at 11:6.
    if (!from.empty()) text.replace(text.find(from), from.size(), to);
    return text;
}

// The shipped titles of the units database without the title of one ID.
std::string TitlesWithout(int id) {
    std::ifstream in(fs::path(KORVA_SOURCE_DIR) / "resources" / "units" / "titles.tsv");
    std::string text, line;
    // The tab after the number is part of what is compared, so leaving out 13 does not also drop
    // an ID such as 130. rfind from position 0 can match only at the start of the line, so the
    // number may occur elsewhere in a title.
    while (std::getline(in, line))
        if (line.rfind(std::to_string(id) + "\t", 0) != 0) text += line + "\n";
    return text;
}

// A radial family of one curve over four points with lines (counted from 1, the header) replaced.
std::string SmallFamily(const std::vector<std::pair<std::size_t, std::string>>& replaced) {
    std::vector<std::string> lines{"1 1 4 0 2 CDe2S 1,1", "0.01", "0.1", "1", "10", "1", "0.01", "0.1",
                                   "1",                   "10",   "1",   "0.5", "0.5", "0.5", "0.5"};
    for (const auto& [line, text] : replaced) lines[line - 1] = text;
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Prepares the world of one Case before the run. Everything a case needs is made in SetUp, since
// the test body lists the folder just before it starts the program and takes any later difference
// as something the program did.
class RefusalTest : public MatchProgramTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        // The test body makes this folder the TMPDIR of the run. It must exist before the first
        // listing, both to be usable and so that it does not count as a change itself.
        fs::create_directory(File("tmp"));
        for (const auto& [name, content] : GetParam().files) {
            // The markers are tested before the plain text; a content that matches none of them,
            // an empty one included, is written to the file as it stands.
            if (content == kFifo) {
                fifos_.push_back(std::make_unique<korva::test::FifoGuard>(File(name)));
                // A fatal failure in SetUp keeps GoogleTest from running the test body, so a FIFO
                // that could not be made shows as that and not as a wrong message from the
                // program.
                ASSERT_TRUE(fifos_.back()->Made());
            } else if (content == kFolder) {
                fs::create_directory(File(name));
            } else if (content == kLinkToDevFull) {
                // The link itself is what the listing records, so an output that put a regular
                // file in its place would show as a changed kind.
                fs::create_symlink("/dev/full", File(name));
            } else {
                Write(name, content);
            }
        }
        const auto& [resource, replacement] = GetParam().resource;
        // An empty name leaves the shipped resources in use. For "*" nothing is mirrored either:
        // the test body then names a folder that is never made.
        if (!resource.empty() && resource != "*") MirrorResources(resource, replacement);
    }

    // The resources as links, but one file replaced (a FIFO, a folder or a text).
    void MirrorResources(const std::string& replaced, const std::string& by) {
        const fs::path source = fs::path(KORVA_SOURCE_DIR) / "resources";
        // The walk gives a folder before its contents, so the folder on the mirror's side is there
        // by the time the links of its files are made.
        for (const auto& e : fs::recursive_directory_iterator(source)) {
            const fs::path to = File("res") / fs::relative(e.path(), source);
            // Folders are made for real and only files become links. The replacement can then be
            // put into a mirrored folder without adding anything to the source tree.
            if (e.is_directory()) fs::create_directories(to);
            else if (fs::relative(e.path(), source) != replaced) fs::create_symlink(e.path(), to);
        }
        // The loop has left this one name free, and that is essential: had it been linked like the
        // rest, writing a text here would go through the link into the shipped resource, and
        // making a FIFO or folder would fail because the name exists. Its parent folder comes from
        // the loop, so the replaced name must lie in a folder the resources have.
        const fs::path target = File("res") / replaced;
        if (by == kFifo) fifos_.push_back(std::make_unique<korva::test::FifoGuard>(target));
        else if (by == kFolder) fs::create_directory(target);
        else std::ofstream(target, std::ios::binary) << by;
    }

    // Kept until the fixture goes, since the test body asks each guard after the run whether the
    // program had waited on its FIFO. Filled from both the case's files and a replaced resource.
    std::vector<std::unique_ptr<korva::test::FifoGuard>> fifos_;
};

// The entries of a folder with their kind: a FIFO or link replaced by a file shows.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    // Recursive, so what a run leaves in the tmp folder is seen as well as what it leaves beside
    // the inputs.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(e.path(), folder).string() + " " +
                      std::to_string(static_cast<int>(fs::symlink_status(e.path()).type())));
    // The order of a directory walk is not specified, and two walks of the same folder may differ.
    // Sorted, two listings are equal exactly when the same names have the same kinds.
    std::sort(out.begin(), out.end());
    return out;
}

// Turns the case's arguments into real paths, lists the folder, runs the program and then compares
// exit code, message, output and folder. The checks after the run are all EXPECT, so a failing
// case reports every difference at once.
TEST_P(RefusalTest, ExitsWithItsMessageAndLeavesNothing) {
    const Case& c = GetParam();
    std::vector<std::string> args;
    // Resolved here and not in the table, because the table is built before any test has its
    // folder. Only these placeholders are replaced; a path such as /dev/zero passes through as
    // written.
    for (const std::string& a : c.args) {
        if (a == "%data") args.push_back(ExampleFile("Bourdet_1983_2.csv"));
        else if (a == "%ini") args.push_back(ExampleFile("Bourdet_1983_2.ini"));
        else if (a.rfind("@", 0) == 0) args.push_back(File(a.substr(1)).string());
        else args.push_back(a);
    }
    // Both outputs asked for, unless the case asks for them itself.
    for (const auto& [option, name] : {std::pair{"--png", "out.png"}, std::pair{"--loglog-csv", "out.csv"}})
        if (std::find(c.args.begin(), c.args.end(), option) == c.args.end())
            args.insert(args.end(), {option, File(name).string()});
    // Taken after SetUp and before the run, so the case's own files, links and FIFOs belong to the
    // expected state. The names of the default outputs are only passed as arguments, so an out.png
    // or out.csv in the second listing is the program's doing.
    const auto before = Listing(folder.Path());
    // Optional, because most cases must run with the variable as it is. Declared out here so that
    // a value set in one of the branches below still holds during the run.
    std::optional<ScopedEnv> resources;
    // SetUp makes no folder of this name, so the program is sent to resources that do not exist.
    if (c.resource.first == "*") resources.emplace("KORVA_RESOURCE_DIR", File("no-resources").string());
    else if (!c.resource.first.empty()) resources.emplace("KORVA_RESOURCE_DIR", File("res").string());
    // Scratch files of a run would otherwise go to the system's temporary folder, where the second
    // listing could not see them.
    ScopedEnv tmp("TMPDIR", File("tmp").string());

    // The steady clock, since a correction of the system time during the run must not change the
    // measured duration.
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = Run(args);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(r.code, c.code) << r.err << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refusal must not come with a result: an exit code and message that are right are not
    // enough if the results were printed first.
    EXPECT_EQ(r.out.find("Results"), std::string::npos) << r.out;
    // Equality catches both directions, a file left behind and an input removed, as well as an
    // entry whose kind changed.
    EXPECT_EQ(Listing(folder.Path()), before) << "a file was left or removed";
    // Opening a FIFO to read normally blocks until someone opens it to write. The right message
    // alone would not show that the program looked at the kind of the file before opening it, so
    // each guard is asked too.
    for (const auto& f : fifos_) EXPECT_FALSE(f->HadToUnblock()) << "a FIFO was waited on";
    if (c.quick) {
#ifdef KORVA_THREAD_SANITIZER
        // the thread sanitizer's runtime alone makes the font set-up a run waits for take a second
        EXPECT_LT(took, std::chrono::seconds(5));
#else
        EXPECT_LT(took, std::chrono::seconds(1));
#endif
    }
}

// 3 x 1048576 = 3145728 characters and no newline, three times the longest line the reader
// accepts. It has to give up at its limit rather than collect the line to its end.
const std::string kEndlessLine(3u << 20, '0');

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusalTest,
    ::testing::Values(
        // Never waited on, never read without end.
        Case{"FifoAsData", {{"data.csv", kFifo}}, {"@data.csv"}, 2, "data.csv: a FIFO, not a regular file", {}, true},
        Case{"FifoAsIni", {{"well.ini", kFifo}}, MatchIni(), 2, "well.ini: a FIFO, not a regular file", {}, true},
        Case{"FifoAsRates", {{"rates.csv", kFifo}}, {"%data", "--rates", "@rates.csv"}, 2,
             "rates.csv: a FIFO, not a regular file", {}, true},
        Case{"FifoAsFamilyFile", {}, Match({}), 1,
             "The type curve file could not be opened. (family file ", {"typecurves/radhomog.tch", kFifo}, true},
        Case{"FifoAsRulesFile", {}, Match({}), 1, "korva_rules1.bin: a FIFO, not a regular file)",
             {"rules/korva_rules1.bin", kFifo}, true},
        Case{"DevZeroAsData", {}, {"/dev/zero"}, 2, "/dev/zero: a device, not a regular file", {}, true},
        Case{"DevZeroAsIni", {}, Match({}, "%data", "/dev/zero"), 2, "/dev/zero: a device, not a regular file", {}, true},
        Case{"LineWithoutEnd", {{"data.csv", kEndlessLine}}, {"@data.csv"}, 2,
             "data.csv:1: a line longer than 1048576 characters", {}, true},
        // Results from nothing: the log-log plot has no point, and the message says why.
        Case{"ConstantPressure", {{"data.csv", BourdetRows([](double t, double, double q) { return Row(t, 3000, q); })}},
             MatchRows(), 1, "puts no point on the log-log plot: the pressure stays at the 3000 psi of its start"},
        Case{"NegativePressures", {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t, -p, q); })}},
             MatchRows(), 2, "data.csv:2:7: the pressure -2235.2797 psi is not above 0 psi"},
        Case{"PressureFallingInBuildUp",
             {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t, 5000 - p, q); })}}, MatchRows(), 1,
             "test period 2 (build-up) puts no point on the log-log plot: no pressure change of the right sign"},
        Case{"FallOffOfTheWrongSign", {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t, p, -q); })}},
             MatchRows(), 1,
             "test period 2 (fall-off) puts no point on the log-log plot: no pressure change of the right sign: after a "
             "rise of the rate the pressure must fall below"},
        // A period whose pressure moves the wrong way for its rate change over most of its rows:
        // the build-up's rows under the rate before the shut-in, after a row at rest; with the
        // initial pressure given instead of that row; an injection whose pressure falls.
        Case{"DrawdownWhosePressureRises",
             {{"data.csv", BourdetRows([](double t, double p, double) { return Row(t, p, 1500); }, std::string::npos,
                                       "time_h,pressure_psi,rate_stbd\n0,2540,0")}},
             MatchRows(), 1,
             "test period 1 (drawdown) cannot be matched: the rate rises by 1500 STB/d at its start at 0 h, so its "
             "pressure must fall, yet it rises over most of its rows (2235.28 psi at 18.04 h, 2505.71 psi at 33.9681 h)"},
        Case{"DrawdownWhosePressureRisesWithoutAMatchPoint",
             {{"data.csv", BourdetRows([](double t, double p, double) { return Row(t, p, 1500); }, std::string::npos,
                                       "time_h,pressure_psi,rate_stbd\n0,2540,0")}},
             {"@data.csv"}, 1, "test period 1 (drawdown) cannot be matched: the rate rises by 1500 STB/d"},
        Case{"DrawdownWhosePressureRisesFromTheInitialPressure",
             {{"data.csv", BourdetRows([](double t, double p, double) { return Row(t, p, 1500); })}},
             Match({"--initial-pressure", "2540"}, "@data.csv"), 1,
             "test period 1 (drawdown) cannot be matched: the rate rises by 1500 STB/d at its start at 0 h, so its "
             "pressure must fall, yet it rises over most of its rows"},
        Case{"InjectionWhosePressureFalls",
             {{"data.csv", BourdetRows([](double t, double p, double) { return Row(t, 5000 - p, -1500); }, std::string::npos,
                                       "time_h,pressure_psi,rate_stbd\n0,2000,0")}},
             MatchRows(), 1,
             "test period 1 (injection) cannot be matched: the rate falls by 1500 STB/d at its start at 0 h, so its "
             "pressure must rise, yet it falls over most of its rows"},
        Case{"TimesTimes1e300",
             {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t * 1e300, p, q); })}}, MatchRows(), 2,
             "data.csv:2:1: the time 1.804e+301 h lies beyond any test (at most 1E+07 h"},
        Case{"TimesTimes1e-300",
             {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t * 1e-300, p, q); })}}, MatchRows(),
             1, "its times, pressure changes or rates lie beyond what the plot can hold"},
        Case{"RateOf1e308",
             {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t, p, q > 0 ? 1e308 : 0); })}},
             MatchRows(), 2, "data.csv:2:17: the rate 1e+308 STB/d lies beyond any well's (at most 1000000 STB/d"},
        Case{"ShutInRowWithoutItsPressure",
             {{"data.csv", BourdetRows([](double t, double p, double q) { return t == 18.04 ? "18.04,,1500" : Row(t, p, q); })}},
             MatchRows(), 1, "The rate change at 18.04 h has no measured pressure at or before it (an empty pressure cell"},
        Case{"TwoRows", {{"data.csv", BourdetRows(Row, 2)}}, MatchRows(), 1,
             "test period 2 (build-up) gives 1 point on the log-log plot; a match needs 3 or more"},
        // A period that no rate change starts has no response to match (the engine would take a
        // rate of 1 for it); a rate history after the last row has no rows to match.
        Case{"RateHistoryThatNeverFlows", {{"data.csv", BourdetPressures()}, {"rates.csv", "time,rate\n0,0\n18.04,0\n"}},
             MatchRows({"--rates", "@rates.csv", "--initial-pressure", "2540", "--time-function", "elapsed"}), 1,
             "test period 1 (build-up) cannot be matched: every rate of the rate history is 0"},
        Case{"RestBeforeTheFirstRate",
             {{"data.csv", BourdetRows(Row, std::string::npos, "time_h,pressure_psi,rate_stbd\n0,2540,0\n1,2540,0\n2,2540,0\n3,2540,0")}},
             MatchRows({"--period", "1", "--time-function", "elapsed"}), 1,
             "test period 1 (build-up) cannot be matched: no rate change starts it (it is the rest before the first "
             "rate, from 0 h)"},
        Case{"RateHistoryAfterTheLastRow", {{"data.csv", BourdetPressures()}, {"rates.csv", "time,rate\n100,1500\n200,0\n"}},
             MatchRows({"--rates", "@rates.csv"}), 1,
             "The rate change at 100 h lies after the last measured row, at 33.9681 h"},
        Case{"TimesOfSevenDigitsFallingBack",
             {{"data.csv", "time_h,pressure_psi,rate_stbd\n1234567.1,2000,1500\n1234567.2,2000,1500\n1234567.15,2000,1500\n"}},
             MatchRows(), 2, "data.csv:4:1: time 1234567.15 h does not rise after 1234567.2 h on line 3"},
        Case{"DateTimesFallingBack",
             {{"data.csv", "time,pressure,rate\n2024-03-01 00:00,2540,0\n2024-03-01 00:30,2500,1500\n"
                           "2024-03-01 00:20,2490,1500\n"}},
             MatchRows(), 2, "data.csv:4:1: time '2024-03-01 00:20' does not rise after '2024-03-01 00:30' on line 3"},
        // Well, layer and fluid values in their physical range, named where they are read.
        Case{"NegativeThickness", {{"well.ini", IniWith("h = 73", "h = -73")}}, MatchIni(), 2,
             "well.ini:9:5: [layer] h = '-73': Formation thickness must lie between 1E-06 and 100000 ft."},
        Case{"NegativeViscosity", {}, Match({"--mu", "-0.5"}), 2, "--mu -0.5: Oil viscosity must lie between"},
        Case{"ZeroFormationVolumeFactor", {}, Match({"--B", "0"}), 2,
             "--B 0: Oil formation volume factor must lie between 0.1 and 10 RB/STB."},
        Case{"PorosityAsAPercentage", {}, Match({"--phi", "25"}), 2, "--phi 25: Porosity must lie between 1E-06 and 1."},
        Case{"ZeroPorosity", {}, Match({"--phi", "0"}), 2, "--phi 0: Porosity must lie between"},
        Case{"NegativeWellRadius", {}, Match({"--rw", "-0.4"}), 2, "--rw -0.4: Wellbore radius must lie between"},
        Case{"HugeWellRadius", {}, Match({"--rw", "1e308"}), 2, "--rw 1E+308: Wellbore radius must lie between"},
        Case{"CompressibilityNotANumber", {}, Match({"--ct", "nan"}), 2, "--ct NaN: Total compressibility is not a finite number"},
        Case{"CompressibilityNotANumberInTheIni", {{"well.ini", IniWith("ct = 1.0e-5", "ct = nan")}}, MatchIni(), 2,
             "well.ini:15:6: [fluid] ct = 'nan' is not a number"},
        Case{"MetricValueThatOverflows", {}, Match({"--units", "metric", "--ct", "1e308"}), 2,
             "--ct 1E+308: 1E+308 1/kPa is beyond the range of numbers once converted to the engine's units"},
        Case{"MetricRateThatOverflows",
             {{"data.csv", BourdetRows([](double t, double p, double q) { return Row(t, p * 6.894757, q > 0 ? 1e308 : 0); },
                                       std::string::npos, "time_h,pressure_kpa,rate_m3d")}},
             {"@data.csv", "--units", "metric"}, 2,
             "data.csv:2:19: the rate 1e+308 m3/d is beyond the range of numbers once converted"},
        // A value the match needs and does not have; a typo of the INI file.
        Case{"NoIni", {}, Match({}, "%data", ""), 2,
             "the match needs the wellbore radius rw (rw in [well] of the INI file, or --rw); the net thickness h"},
        Case{"EmptyIni", {{"well.ini", ""}}, MatchIni(), 2, "the match needs the wellbore radius rw"},
        Case{"GarbageIni", {{"well.ini", "\x7f\x45LF\x02\x01\x01\n\x03"}}, MatchIni(), 2,
             "well.ini:1:1: '\x3f" "ELF\x3f\x3f\x3f' is neither a section, a comment nor name = value"},
        Case{"KeyOutsideASection", {{"well.ini", "rw = 0.401\n" + IniWith("", "")}}, MatchIni(), 2,
             "well.ini:1:1: rw = ... stands before any section"},
        Case{"MisspeltSection", {{"well.ini", IniWith("[well]", "[wel]")}}, MatchIni(), 2,
             "well.ini:4:1: unknown section [wel]; the sections are [well], [layer], [fluid] and [rates]"},
        Case{"UnknownName", {{"well.ini", IniWith("h = 73", "hh = 73")}}, MatchIni(), 2,
             "well.ini:9:1: unknown name 'hh' in [layer]; it takes h, phi and pi"},
        Case{"NameGivenTwice", {{"well.ini", IniWith("h = 73", "h = 73\nh = 70")}}, MatchIni(), 2,
             "well.ini:10:1: [layer] h is given twice (first on line 9)"},
        Case{"FluidMissing", {{"well.ini", IniWith("[fluid]\nB = 1.3\nmu = 0.5\nct = 1.0e-5\n", "")}}, MatchIni(), 2,
             "the match needs the formation volume factor B (B in [fluid] of the INI file, or --B); the viscosity mu"},
        Case{"ZeroThickness", {}, Match({"--h", "0"}), 2, "--h 0: Formation thickness must lie between"},
        Case{"InitialPressureBeyondAnyReservoir", {}, Match({"--initial-pressure", "1e300"}), 2,
             "--initial-pressure 1E+300: Pressure lies beyond any reservoir's (at most 1000000 psi)"},
        Case{"InitialPressureBeyondAnyReservoirInTheIni", {{"well.ini", IniWith("phi = 0.25", "phi = 0.25\npi = 1e7")}},
             MatchIni(), 2, "well.ini:11:6: [layer] pi = '1e7': Pressure lies beyond any reservoir's"},
        // Text a terminal would obey, and files that are no UTF-8 text.
        Case{"WellNameWithAnEscape", {}, Match({"--well-name", "a\x1b[2Jb"}), 2,
             "--well-name: the well name holds a control character (code 27)"},
        Case{"WellNameWithAnEscapeInTheIni", {{"well.ini", IniWith("example 2", "example\x1b]0;x\x07 2")}}, MatchIni(), 2,
             "well.ini:5:8: [well] name: the well name holds a control character (code 27)"},
        Case{"Utf16Ini", {{"well.ini", std::string("\xFF\xFE[\0w\0e\0l\0l\0]\0\n\0", 16)}}, MatchIni(), 2,
             "well.ini:1: the file is UTF-16 text"},
        Case{"NulInTheIni", {{"well.ini", IniWith("mu = 0.5", std::string("mu = 0.\0" "5", 9))}}, MatchIni(), 2,
             "well.ini:14: a NUL character"},
        Case{"RateStepBeyondAnyWellInTheIni",
             {{"data.csv", BourdetPressures()}, {"well.ini", IniWith("", "") + "[rates]\nstep1 = 0, 1e9\nstep2 = 18.04, 0\n"}},
             Match({}, "@data.csv", "@well.ini"), 2,
             "well.ini:17:9: [rates] step1: the rate 1e9 STB/d lies beyond any well's (at most 1000000 STB/d"},
        Case{"RateStepTimeBeyondAnyTestInTheIni",
             {{"data.csv", BourdetPressures()}, {"well.ini", IniWith("", "") + "[rates]\nstep1 = -1e300, 1500\nstep2 = 18.04, 0\n"}},
             Match({}, "@data.csv", "@well.ini"), 2,
             "well.ini:17:9: [rates] step1: the time -1e300 h lies beyond any test (at most 1E+07 h"},
        Case{"RateStepOfRoundingNoiseInTheIni", {{"well.ini", IniWith("", "") + "[rates]\nstep1 = 0, 1500\nstep2 = 18.04, 0.001\n"}},
             MatchIni(), 2, "well.ini:18:9: the rate 0.001 STB/d is not 0, yet a millionth or less of the largest rate (1500 STB/d)"},
        // A value given empty is refused, never read as the option left out.
        Case{"EmptyPngName", {}, Match({"--png", ""}), 2, "--png: the value is empty"},
        Case{"EmptyRatesName", {}, Match({"--rates", " "}), 2, "--rates: the value is empty"},
        Case{"EmptyPressureMatch", {}, {"%data", "--ini", "%ini", "--pressure-match", "", "--time-match", "12"}, 2,
             "--pressure-match: the value is empty"},
        Case{"EmptyColumnChoice", {}, Match({"--pressure-column", ""}), 2, "--pressure-column: the value is empty"},
        Case{"PeriodZero", {}, Match({"--period", "0"}), 2, "--period must be 1 or more"},
        // Options the run would not read are refused, never silently left unread.
        Case{"LateCurveOfAStageWithoutOne", {}, Match({"--late-curve", "number:500"}), 2,
             "--late-curve: number:500: stage 0 (Radial homogeneous) has no late curve (only the radial stage of the "
             "double-porosity model 6, method 0, reads the total system's curve)"},
        Case{"ZwdOfAModelWithoutIt", {}, Match({"--zwd", "0.3"}), 2,
             "--zwd: method 0 of model 1 asks for no Zwd (only the horizontal-well families of unknown length"},
        Case{"WellLengthOfAVerticalWell", {}, Match({"--lw", "1000"}), 2,
             "--lw: model 1 has no well length: it is a value of the horizontal-well models 1001 to 1004"},
        Case{"ZwdWithoutAMatchPoint", {}, {"%data", "--ini", "%ini", "--zwd", "0.3"}, 2,
             "--curve, --late-curve, --zwd, --lw, --move, --next-stage, --back, --pext and --selected-point need a "
             "match point"},
        Case{"CurveWithoutAMatchPoint", {}, {"%data", "--ini", "%ini", "--curve", "3.16"}, 2, "need a match point"},
        Case{"TimeZeroOfHours", {}, Match({"--time-zero", "2024-03-01 00:00"}), 2,
             "Bourdet_1983_2.csv are hours from t = 0, not date-times; leave --time-zero out"},
        Case{"ReferenceNameGivenTwice", {}, Match({"--reference", "k=1 k=2"}), 2, "--reference: k is given twice"},
        Case{"ReferenceOfNoResult", {}, Match({"--reference", "k=21.5 x=1"}), 2,
             "--reference: x is no result of this match (its results: k, kh, C, CD, S)"},
        Case{"ReferenceNotANumber", {}, Match({"--reference", "k=nan"}), 2, "--reference: k=nan is not a finite number"},
        Case{"ReferenceBeyondTheNumbers", {}, Match({"--reference", "C=1e999"}), 2,
             "--reference: C=1e999 is not a finite number"},
        Case{"BackThatUndoesTheMatch", {}, Match({"--back", "1"}), 2,
             "--back: 1: the run matched 1 stage, and Back at the starting stage undoes the match"},
        Case{"BackBeyondTheStages", {}, Match({"--next-stage", "time-match=0.02", "--back", "5"}), 2,
             "--back: 5: the run matched 2 stages"},
        Case{"NextStageNameGivenTwice", {}, Match({"--next-stage", "time-match=0.02 time-match=0.03"}), 2,
             "--next-stage 'time-match=0.02 time-match=0.03': time-match is given twice"},
        Case{"ReferenceWithoutAMatchPoint", {}, {"%data", "--ini", "%ini", "--reference", "k=21.5"}, 2,
             "--reference needs a match point"},
        // Numbers of options without group separators: "0,3" is no 3.
        Case{"MoveOfThreeNumbers", {}, Match({"--move", "0.1,0,3"}), 2, "--move '0.1,0,3' must be \"dx,dy\""},
        Case{"ReferenceWithADecimalComma", {}, Match({"--reference", "k=21,5"}), 2, "--reference 'k=21,5' is not a list"},
        Case{"RateStepMissing",
             {{"data.csv", "time_h,pressure_psi\n" + BourdetRows([](double t, double p, double) {
                               // Row writes "18.04,2235.2797,0", and cutting at the last comma
                               // leaves "18.04,2235.2797". The substr that follows removes the
                               // three-column header of BourdetRows by its length, newline
                               // included, because the two-column one is already in front.
                               return Row(t, p, 0).substr(0, Row(t, p, 0).rfind(','));
                           }).substr(std::string("time_h,pressure_psi,rate_stbd\n").size())},
              {"well.ini", IniWith("", "") + "[rates]\nstep1 = 0, 1500\nstep3 = 18.04, 0\nstep4 = 20, 0\n"}},
             Match({}, "@data.csv", "@well.ini"), 2,
             "well.ini:18: [rates] step2 is missing (step3 is given here; steps count from step1 without a gap)"},
        // The match point as asked, or an error.
        Case{"PressureMatchInfinite", {}, {"%data", "--ini", "%ini", "--pressure-match", "inf", "--time-match", "12"}, 2,
             "the match point: the pressure match must be a finite number above 0"},
        Case{"ShiftNotANumber", {}, {"%data", "--ini", "%ini", "--x-shift", "nan", "--y-shift", "1.9"}, 2,
             "the match point: the x shift must be a finite number of decades"},
        Case{"ShiftInfinite", {}, {"%data", "--ini", "%ini", "--x-shift", "-1", "--y-shift", "inf"}, 2,
             "the match point: the y shift must be a finite number of decades"},
        Case{"ShiftOf1e300", {}, {"%data", "--ini", "%ini", "--x-shift", "1e300", "--y-shift", "1.9"}, 2,
             "the match point: the overlay would lie outside the plot"},
        Case{"ShiftsOf50Decades", {}, {"%data", "--ini", "%ini", "--x-shift", "50", "--y-shift", "50"}, 2,
             "the match point: the overlay would lie outside the plot: its curves would span 48 to 55 decades along time"},
        Case{"MoveOf1e300", {}, Match({"--move", "1e300,1e300"}), 2,
             "--move 1e300,1e300: the overlay would lie outside the plot"},
        Case{"MoveNotANumber", {}, Match({"--move", "nan,nan"}), 2, "--move 'nan,nan' must be \"dx,dy\", finite numbers"},
        // Options in their range.
        Case{"NegativeSmoothing", {}, Match({"--smoothing", "-1"}), 2, "--smoothing must be a finite distance of 0 or more"},
        Case{"SmoothingNotANumber", {}, Match({"--smoothing", "nan"}), 2, "--smoothing must be a finite distance of 0 or more"},
        Case{"SmoothingWiderThanTheData", {}, Match({"--smoothing", "1e300"}), 2,
             "--smoothing 1E+300: no point of the log-log plot gets a derivative; the smoothing distance must be below "
             "the span of its times, 10.2106 in ln time"},
        Case{"ProductionDataOfABuildUp", {}, Match({"--production-data", "radial"}), 2,
             "--production-data radial: test period 2 (build-up) is not a drawdown; the production-data curves match a "
             "drawdown at varying rates (choose one with --period)"},
        Case{"ProductionDataOfAnInjection",
             {{"data.csv", BourdetRows([](double t, double p, double) { return Row(t, 5000 - p, -1500); }, std::string::npos,
                                       "time_h,pressure_psi,rate_stbd\n0,2000,0")}},
             {"@data.csv", "--production-data", "fracture"}, 2,
             "--production-data fracture: test period 1 (injection) is not a drawdown"},
        Case{"NegativeStage", {}, Match({"--stage", "-5"}), 2, "--stage: the stage is 0 or more"},
        Case{"StageNotInThePlan", {}, Match({"--stage", "9"}), 2, "--stage: method 0 of model 1 has stages 0 to 1, not 9"},
        Case{"NoSuchModel", {}, Match({"--model", "99"}), 2, "--model: no model 99 can be matched (see --list-models)"},
        // Without a match point the hint reads the data as the model's reservoir.
        Case{"NoSuchModelForTheHint", {}, {"%data", "--ini", "%ini", "--model", "99"}, 2,
             "--model: no model 99 can be matched (see --list-models)"},
        Case{"NoSuchMethod", {}, Match({"--method", "7"}), 2, "--method: model 1 (Radial homogeneous"},
        // Messages that say what failed and where.
        Case{"FamilyFileIsAFolder", {}, Match({}), 1,
             "The type curve file could not be opened. (family file ", {"typecurves/radhomog.tch", kFolder}},
        // A damaged family gives no match: the reader's message names its file and line.
        Case{"InfiniteValueInTheFamily", {}, Match({}), 1, "radhomog.tch holds an infinite value",
             {"typecurves/radhomog.tch", SmallFamily({{8, "1e400"}})}},
        Case{"EveryXEqualInTheFamily", {}, Match({}), 1, "radhomog.tch (lines 2 to 5) are all equal or missing",
             {"typecurves/radhomog.tch", SmallFamily({{3, "0.01"}, {4, "0.01"}, {5, "0.01"}})}},
        Case{"FamilyLongerThanItsHeader", {}, Match({}), 1,
             "radhomog.tch goes on at line 13 after all the values its header announces",
             {"typecurves/radhomog.tch", SmallFamily({{1, "1 1 3 0 2 CDe2S 1,1"}})}},
        // Missing or empty data files: exit 2, the file named, no result printed.
        Case{"NoResources", {}, Match({}), 2,
             "no-resources): The units database or the string tables cannot be read. Check the installation of the data "
             "files. (string table ",
             {"*", ""}},
        Case{"EmptyTitles", {}, Match({"--units", "metric"}), 2, "units/titles.tsv: no records)", {"units/titles.tsv", ""}},
        Case{"TitlesAsAFifo", {}, Match({"--ct", "5", "--phi", "25"}), 2, "units/titles.tsv: a FIFO, not a regular file)",
             {"units/titles.tsv", kFifo}, true},
        Case{"ResultWithoutItsTitle", {}, Match({}), 2, "units: the units database has no name, symbol and unit for result title 13",
             {"units/titles.tsv", TitlesWithout(13)}},
        Case{"EmptyStringTableFile", {}, Match({}), 2, "BRMKorUtils.Korvane40/utils.txt: no texts)",
             {"strings/BRMKorUtils.Korvane40/utils.txt", "# nothing\n"}},
        Case{"GarbageRulesFile", {}, Match({}), 1,
             "The analysis rules tables cannot be read. Check the installation of the data files. (",
             {"rules/korva_rules1.bin", std::string(100, '\xff')}},
        // Outputs: only to a regular file or a new name in a folder that exists, never over an input.
        Case{"PngInAFolderThatDoesNotExist", {}, Match({"--png", "@none/out.png"}), 2, "/none does not exist"},
        Case{"CsvInAFolderThatDoesNotExist", {}, Match({"--loglog-csv", "@none/out.csv"}), 2, "/none does not exist"},
        // Names longer than the system takes, refused with the other output checks before the match.
        Case{"PngNameLongerThanAFileName", {}, Match({"--png", "@" + std::string(256, 'y') + ".png"}), 2,
             std::string(256, 'y') + ".png: the file name is 260 bytes long; the file system takes at most 255 in a name",
             {}, true},
        Case{"CsvInAFolderNameLongerThanAFileName", {}, Match({"--loglog-csv", "@" + std::string(256, 'd') + "/out.csv"}),
             2, "out.csv: the folder name " + std::string(256, 'd') + " is 256 bytes long; the file system takes at most 255",
             {}, true},
        Case{"PngNameLongerThanAPath", {}, Match({"--png", "@" + Repeated("./", 2100) + "out.png"}), 2,
             "out.png: the name is ", {}, true},
        Case{"PngOverAFolder", {{"out.png", kFolder}}, Match({"--png", "@out.png"}), 2, "out.png: a folder, not a regular file"},
        Case{"PngOverAFifo", {{"out.png", kFifo}}, Match({"--png", "@out.png"}), 2, "out.png: a FIFO, not a regular file",
             {}, true},
        Case{"PngOverADevice", {{"out.png", kLinkToDevFull}}, Match({"--png", "@out.png"}), 2,
             "out.png: a device, not a regular file"},
        Case{"PngThatCannotBeWritten", {}, Match({"--png", "/proc/korva-match.png"}), 2,
             "--png /proc/korva-match.png: cannot be written"},
        Case{"CsvNotKeptWhenThePngFails", {}, Match({"--loglog-csv", "@out.csv", "--png", "/proc/korva-match.png"}), 2,
             "--png /proc/korva-match.png: cannot be written"},
        Case{"PngOverTheData", {{"data.csv", BourdetRows(Row)}}, MatchRows({"--png", "@data.csv"}), 2,
             "data.csv: the same file as DATA (the measured test); an output must not replace an input"},
        Case{"CsvOverTheIni", {{"well.ini", IniWith("", "")}}, MatchIni({"--loglog-csv", "@well.ini"}), 2,
             "the same file as --ini; an output must not replace an input or another output"},
        Case{"PngOverTheCsv", {}, Match({"--png", "@out.csv", "--loglog-csv", "@out.csv"}), 2,
             "the same file as --png; an output must not replace an input or another output"}),
    [](const auto& info) {
        // GoogleTest wants a parameter's name to be unique and made of letters, digits and
        // underscores only.
        std::string n = info.param.name;
        // "TimesTimes1e-300" becomes "TimesTimes1e_300", which still differs from
        // "TimesTimes1e300". Two names that differ only in '-' and '_' would clash.
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

// A sound test's pressure may stall or turn for a while: a drawdown that stabilises under a
// gauge's scatter (most of its rows then move either way alike), a build-up whose pressure falls
// back after phase redistribution's hump. Neither is refused.
TEST_F(MatchProgramTest, PressureThatStallsOrTurnsForAWhileIsNotRefused) {
    // Made once, outside the loop, so that each row takes the next value of one sequence; a new
    // object for each row would start over.
    GaugeScatter scatter;
    // The row at rest, 3000 psi and rate 0 at 0 h, gives the drawdown its starting pressure and
    // the rate change that begins it.
    std::string stabilised = "time_h,pressure_psi,rate_stbd\n0,3000,0\n";
    // 10000 rows 0.01 h apart, up to 100 h. The exponential has a time constant of 1 h, so the
    // rows that still fall clearly are a small part of the whole.
    for (int i = 1; i <= 10000; ++i) {
        const double t = 0.01 * i;
        // Without scatter the pressure is 2936.8 psi at 1 h and 2900.7 psi at 5 h, and from there,
        // over 95 of the 100 h, it is within 1 psi of 2900. One step at 5 h lowers it by less than
        // 0.01 psi, so the scatter decides which way neighbouring rows move.
        stabilised += Row(t, 3000.0 - 100.0 * (1.0 - std::exp(-t)) + 0.5 * scatter.Next(), 500) + "\n";
    }
    // Flow at 500 STB/d from 0 to 10 h, with 2700 psi measured at the shut-in. The rows of the
    // loop have rate 0, so a build-up starts at 10 h and 2700 psi is the pressure it rises from.
    std::string humped = "time_h,pressure_psi,rate_stbd\n0,3000,500\n10,2700,500\n";
    // Even steps in log time, 50 rows a decade, from 0.001 h to about 31.6 h after the shut-in.
    for (double e = -3.0; e <= 1.5; e += 0.02) {
        const double dt = std::pow(10.0, e);
        // A bell in log time: 40 psi at 0.1 h after the shut-in (e = -1), and 40/e = 14.7 psi at
        // 0.4 of a decade to either side.
        const double hump = 40.0 * std::exp(-std::pow((e + 1.0) / 0.4, 2.0));
        // The time is written as hours since the start of the test. Row's ten digits are enough to
        // keep the earliest rows apart: 10.001 is followed by 10.00104713.
        humped += Row(10.0 + dt, 2700.0 + 250.0 * dt / (dt + 0.05) + hump + 20.0 * std::log1p(dt), 0) + "\n";
    }
    for (const auto& [name, csv] : {std::pair{"stabilised.csv", stabilised}, std::pair{"humped.csv", humped}}) {
        SCOPED_TRACE(name);
        // The data file is the only argument, with no match point and no well values, so a run
        // that gets through ends after its log-log plot.
        // DrawdownWhosePressureRisesWithoutAMatchPoint makes the same kind of call and must be
        // refused, so the two together fix where the check on the pressure's direction draws its
        // line.
        const RunResult r = Run({Write(name, csv)});
        EXPECT_EQ(r.code, kExitOk) << r.err;
        // The exit code alone would not show that the period was used; this text shows that the
        // run got as far as reporting its plot.
        EXPECT_NE(r.out.find("Log-log plot: "), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace korva::match::test
