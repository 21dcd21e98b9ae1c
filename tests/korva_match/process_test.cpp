// korva-match as a process, where the process is what is tested: a TMPDIR that cannot hold its
// scratch folder is an error, a file-size limit fails the write instead of ending the program,
// so do few file descriptors and little memory, each said as such; a program stopped by a signal
// leaves neither output, temporary file nor scratch folder, nor its output open, and puts its
// outputs in place together or not at all, while a signal it was started with ignored stays
// ignored; what a killed run left goes with the next run, and nothing else does; what a run made
// in an output folder it renames and removes there, wherever the folder went; one file is never
// both outputs; results that cannot reach standard output (or outputs that would replace it)
// fail the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "korva_match/cleanup.h"
#include "korva_match/match_fixture.h"
#include "korva_match/output.h"
#include "support/sanitizers.h"

extern char** environ;

namespace korva::match::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ProcessRun {
    bool finished = false;
    int code = -1;    // exit code when it exited
    int signal = 0;   // the signal that ended it
    bool triggered = false;
    bool outEnded = false;  // with Stdout::kPipeRead: the pipe reached its end after the program ended
    std::string err;
    Clock::duration took{};
};

// Where the program's standard output goes.
enum class Stdout {
    kNull,         // /dev/null
    kFull,         // /dev/full: every write fails
    kClosed,       // not open at all
    kPipeClosed,   // a pipe whose reader has gone, SIGPIPE at its default
    kPipeIgnored,  // the same with SIGPIPE ignored
    kFile,         // the file `outFile`
    kPipeRead,     // a pipe read to its end, as a caller reading the output does
};

struct Launch {
    Launch(std::vector<std::string> a, std::string t, fs::path e, Stdout o = Stdout::kNull, fs::path f = {})
        : args(std::move(a)), tmpdir(std::move(t)), errFile(std::move(e)), out(o), outFile(std::move(f)) {}
    std::vector<std::string> args;
    std::string tmpdir;
    fs::path errFile;            // the program's standard error
    Stdout out = Stdout::kNull;
    fs::path outFile;            // with Stdout::kFile
    rlim_t fileSize = 0;         // a file-size limit (bytes), 0 none
    rlim_t files = 0;            // a limit of open file descriptors, 0 none
    rlim_t addressSpace = 0;     // a limit of the address space (bytes), 0 none
    std::function<bool()> trigger;  // when it holds, `sig` is sent once
    int sig = 0;
    std::vector<int> ignored;    // signals the program is started with ignored
    fs::path cwd;                // its working folder, when not this process's
    std::chrono::seconds limit{10};  // then the program is ended
};

// Runs the program as launched; ends it after the time limit.
ProcessRun RunProgram(const Launch& l) {
    std::vector<std::string> env{"TMPDIR=" + l.tmpdir};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{KORVA_MATCH_PROGRAM};
    all.insert(all.end(), l.args.begin(), l.args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (l.out == Stdout::kPipeClosed || l.out == Stdout::kPipeIgnored || l.out == Stdout::kPipeRead) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
        if (l.out != Stdout::kPipeRead) ::close(pipeFds[0]);  // the reader has gone before the program writes
        else ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    }
    ProcessRun run;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(l.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        int out = -1;
        switch (l.out) {
            case Stdout::kNull: out = ::open("/dev/null", O_WRONLY); break;
            case Stdout::kFull: out = ::open("/dev/full", O_WRONLY); break;
            case Stdout::kClosed: break;
            case Stdout::kPipeClosed:
            case Stdout::kPipeIgnored:
            case Stdout::kPipeRead: out = pipeFds[1]; break;
            case Stdout::kFile: out = ::open(l.outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600); break;
        }
        if (out >= 0) ::dup2(out, 1);
        else ::close(1);
        ::signal(SIGPIPE, l.out == Stdout::kPipeIgnored ? SIG_IGN : SIG_DFL);
        for (int sig : l.ignored) ::signal(sig, SIG_IGN);
        if (!l.cwd.empty() && ::chdir(l.cwd.c_str()) != 0) ::_exit(126);
        ::close_range(3, ~0U, 0);  // the program starts with its standard streams only
        for (const auto& [resource, value] :
             {std::pair{RLIMIT_FSIZE, l.fileSize}, std::pair{RLIMIT_NOFILE, l.files}, std::pair{RLIMIT_AS, l.addressSpace}})
            if (value > 0) {
                const rlimit limit{value, value};
                ::setrlimit(resource, &limit);
            }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    const int reader = l.out == Stdout::kPipeRead ? pipeFds[0] : -1;
    // What the program prints is read as it comes; true at the end of the pipe.
    auto drain = [reader] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n == 0) return true;
            if (n < 0) return false;
        }
    };
    int status = 0;
    while (Clock::now() - start < l.limit) {
        if (reader >= 0) drain();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.finished = true;
            break;
        }
        if (l.sig && !run.triggered && l.trigger && l.trigger()) {
            run.triggered = true;
            ::kill(pid, l.sig);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.took = Clock::now() - start;
    if (!run.finished) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (reader >= 0) {
        for (const auto until = Clock::now() + std::chrono::seconds(3); !run.outEnded && Clock::now() < until;) {
            run.outEnded = drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(reader);
    }
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::ifstream in(l.errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

bool HasEntryStarting(const fs::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

bool IsEmpty(const fs::path& folder) { return fs::is_empty(folder); }

// The entries under a folder with their contents, for "left as it was" checks.
std::vector<std::string> Snapshot(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::string entry = fs::relative(e.path(), folder).string();
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            entry += ": " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The id of a process that has ended (a child that was waited for).
pid_t EndedPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A child that has ended and is not waited for while the object lasts: a zombie, whose id a
// process still holds.
class Zombie {
public:
    Zombie() : pid_(::fork()) {
        if (pid_ == 0) ::_exit(0);
        // ended once /proc says so
        for (int i = 0; i < 1000 && State() != 'Z'; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Zombie() { ::waitpid(pid_, nullptr, 0); }
    Zombie(const Zombie&) = delete;
    Zombie& operator=(const Zombie&) = delete;
    pid_t Pid() const { return pid_; }
    char State() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const auto end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
    }

private:
    pid_t pid_;
};

class ProcessTest : public MatchProgramTest {
protected:
    void SetUp() override {
        fs::create_directory(File("tmp"));
        fs::create_directory(File("out"));
    }
    std::vector<std::string> MatchArgs() const {
        return {Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini"), "--pressure-match", "0.0114",
                "--time-match", "12.0", "--png", File("out/match.png").string(), "--loglog-csv",
                File("out/match.csv").string()};
    }
    korva::test::UtilsTempFolder logs;  // the program's errors, outside the folders checked
};

TEST_F(ProcessTest, TmpdirThatIsNoFolderIsAnError) {
    Write("a-file", "x");
    // Within a second of what the program takes to start and end (much more under a sanitizer).
    const Clock::duration start = RunProgram(Launch({"--version"}, File("tmp").string(), logs.Path() / "err.txt")).took;
    for (const fs::path& tmpdir : {File("none"), File("a-file")}) {
        const ProcessRun r = RunProgram(Launch(MatchArgs(), tmpdir.string(), logs.Path() / "err.txt"));
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.code, kExitBadInput) << r.err;
        EXPECT_NE(r.err.find("TMPDIR: '" + tmpdir.string() + "' is not a folder"), std::string::npos) << r.err;
        EXPECT_LT(r.took, start + std::chrono::seconds(1));
        EXPECT_TRUE(IsEmpty(File("out")));
    }
}

// A write past the file-size limit fails that output; the program says so and ends normally.
TEST_F(ProcessTest, FileSizeLimitFailsTheWriteNotTheProgram) {
    Launch l{MatchArgs(), File("tmp").string(), logs.Path() / "err.txt"};
    l.fileSize = 40 * 1024;
    const ProcessRun r = RunProgram(l);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.code, kExitBadInput) << r.err;
    EXPECT_NE(r.err.find("--png " + File("out/match.png").string() + ": cannot be written"), std::string::npos) << r.err;
    EXPECT_TRUE(IsEmpty(File("out")));
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

// Stopped while its scratch folder or a temporary output exists: both go, the program ends by
// the signal, and a caller reading its output sees the end of it then (nothing the cleanup
// starts holds it open).
TEST_F(ProcessTest, StoppedBySignalLeavesNothing) {
    struct Case {
        int sig;
        std::function<bool()> when;
    };
    const fs::path tmp = File("tmp"), out = File("out");
    const Case cases[] = {
        {SIGTERM, [&] { return HasEntryStarting(out, ".match.png.korva-match-tmp-"); }},
        // while the picture writer's own temporary of the PNG's temporary exists
        {SIGTERM, [&] { return HasEntryStarting(out, "..match.png.korva-match-tmp-"); }},
        {SIGINT, [&] { return HasEntryStarting(tmp, "korva-match-"); }},
        {SIGHUP, [&] { return HasEntryStarting(tmp, "korva-match-"); }},
        {SIGPIPE, [&] { return HasEntryStarting(out, ".match.csv.korva-match-tmp-"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.sig));
        ProcessRun r;
        // The run may end before the moment is seen, or before the signal arrives; then it is
        // tried again.
        for (int attempt = 0; attempt < 5 && !(r.triggered && r.signal); ++attempt) {
            fs::remove_all(out);
            fs::create_directory(out);
            Launch l{MatchArgs(), tmp.string(), logs.Path() / "err.txt", Stdout::kPipeRead};
            l.trigger = c.when;
            l.sig = c.sig;
            r = RunProgram(l);
        }
        ASSERT_TRUE(r.triggered) << "the moment to stop the program was never seen";
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.signal, c.sig) << r.err;
        EXPECT_TRUE(r.outEnded) << "standard output stayed open after the program ended";
        // What the run made again while it was being stopped goes just after it.
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (!(IsEmpty(tmp) && IsEmpty(out)) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const fs::path& f : {tmp, out})
            for (const auto& e : fs::recursive_directory_iterator(f)) ADD_FAILURE() << "left: " << e.path();
    }
}

// A signal the program was started with ignored (nohup, a shell's background job, trap '' TERM)
// does not stop it: the run ends as it would have, its outputs in place. A signal that was not
// ignored still stops it, and it leaves nothing.
TEST_F(ProcessTest, SignalIgnoredOnEntryStaysIgnored) {
    struct Case {
        std::vector<int> ignored;
        int sent;
        bool bStops;
    };
    const Case cases[] = {{{SIGHUP}, SIGHUP, false},
                          {{SIGINT}, SIGINT, false},
                          {{SIGTERM}, SIGTERM, false},
                          {{SIGHUP, SIGINT, SIGTERM}, SIGTERM, false},
                          {{SIGHUP}, SIGTERM, true}};
    const fs::path tmp = File("tmp"), out = File("out");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sent)) + (c.bStops ? " not ignored" : " ignored"));
        ProcessRun r;
        // The run may end before the moment is seen; then it is tried again.
        for (int attempt = 0; attempt < 5 && !r.triggered; ++attempt) {
            fs::remove_all(out);
            fs::create_directory(out);
            Launch l{MatchArgs(), tmp.string(), logs.Path() / "err.txt"};
            l.ignored = c.ignored;
            l.sig = c.sent;
            l.trigger = [&] { return HasEntryStarting(tmp, "korva-match-"); };  // while the run is under way
            r = RunProgram(l);
        }
        ASSERT_TRUE(r.triggered) << "the moment to send the signal was never seen";
        ASSERT_TRUE(r.finished);
        if (c.bStops) {
            EXPECT_EQ(r.signal, c.sent) << r.err;
            EXPECT_FALSE(fs::exists(out / "match.png") || fs::exists(out / "match.csv"));
        } else {
            EXPECT_EQ(r.signal, 0) << r.err;
            EXPECT_EQ(r.code, kExitOk) << r.err;
            EXPECT_TRUE(fs::exists(out / "match.png") && fs::exists(out / "match.csv"));
        }
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (!IsEmpty(tmp) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(IsEmpty(tmp));
    }
}

// One file given as both outputs is refused before the match however it is spelt (a dot folder,
// doubled slashes, an absolute name against a relative one, a way through another folder or a
// link to the folder), whether the file is new or there already; nothing is written.
TEST_F(ProcessTest, OneFileAsBothOutputsIsRefusedHoweverSpelt) {
    const fs::path out = File("out");
    fs::create_directory(out / "sub");
    fs::create_directory_symlink(out, File("link"));
    const std::pair<std::string, std::string> spellings[] = {
        {"a.png", "./a.png"}, {"a.png", ".//a.png"},           {"a.png", (out / "a.png").string()},
        {"a.png", "sub/../a.png"}, {"a.png", (File("link") / "a.png").string()}, {"./a.png", "a.png"}};
    for (const bool bExists : {false, true}) {
        if (bExists) Write("out/a.png", "kept");
        for (const auto& [png, csv] : spellings) {
            SCOPED_TRACE(png + " and " + csv + (bExists ? ", there already" : ", new"));
            const auto before = Snapshot(out);
            Launch l{{Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini"), "--pressure-match", "0.0114",
                      "--time-match", "12.0", "--png", png, "--loglog-csv", csv},
                     File("tmp").string(), logs.Path() / "err.txt"};
            l.cwd = out;
            const ProcessRun r = RunProgram(l);
            ASSERT_TRUE(r.finished);
            EXPECT_EQ(r.code, kExitBadInput) << r.err;
            EXPECT_NE(r.err.find("--loglog-csv " + csv + ": the same file as --png"), std::string::npos) << r.err;
            EXPECT_EQ(Snapshot(out), before);
        }
    }
}

// The output folder moved away and replaced by a link to another folder while the run waits to
// put its outputs in place: what the run made is what it renames and removes, in the folder it
// made them in, wherever that is now; it says where the files went. Nothing of the run stays
// there beside them, and nothing comes into the folder the link leads to.
TEST_F(ProcessTest, OutputFolderReplacedByALinkMidRunKeepsToTheFolderItWroteIn) {
    const fs::path out = File("out"), moved = File("moved"), elsewhere = File("elsewhere");
    fs::create_directory(elsewhere);
    // Held, as another run putting its outputs in place would: the run waits with its outputs written.
    const int folder = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    Launch l{MatchArgs(), File("tmp").string(), logs.Path() / "err.txt", Stdout::kFile, logs.Path() / "printed.txt"};
    bool bSwapped = false;
    l.trigger = [&] {
        std::error_code ec;
        if (bSwapped || !(fs::file_size(logs.Path() / "printed.txt", ec) > 0 && !ec)) return false;
        fs::rename(out, moved);
        fs::create_directory_symlink(elsewhere, out);
        bSwapped = true;
        ::flock(folder, LOCK_UN);
        return false;
    };
    l.sig = SIGTERM;  // never sent: the trigger only watches
    const ProcessRun r = RunProgram(l);
    ::close(folder);
    ASSERT_TRUE(r.finished);
    ASSERT_TRUE(bSwapped) << "the results were never seen printed";
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.err.find("its folder " + out.string() + " was moved or replaced while the run ran"), std::string::npos)
        << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(moved)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"match.csv", "match.png"}));
    EXPECT_TRUE(IsEmpty(elsewhere));
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

// A writer that runs out of memory (an allocation that fails, or ENOMEM from below it, as the
// picture's pixels and deflate give) is said as memory, not as a file that cannot be written;
// another failure is not; nothing of the output stays either way.
TEST_F(ProcessTest, OutputWriterOutOfMemoryIsSaidAsMemory) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        bool bMemory;
    };
    const Case cases[] = {
        {"an allocation fails", [](const std::string&) -> bool { throw std::bad_alloc(); }, true},
        {"after part of the file", [](const std::string& tmp) -> bool { std::ofstream(tmp) << "part"; throw std::bad_alloc(); }, true},
        {"ENOMEM", [](const std::string&) { errno = ENOMEM; return false; }, true},
        {"EIO", [](const std::string&) { errno = EIO; return false; }, false},
        {"another exception", [](const std::string&) -> bool { throw std::runtime_error("no"); }, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFiles files;
        const auto failure = files.Add("--png", File("out/a.png").string(), c.write);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->bMemory, c.bMemory);
        EXPECT_EQ(failure->problem.find("memory ran out") != std::string::npos, c.bMemory) << failure->problem;
        EXPECT_TRUE(IsEmpty(File("out")));
    }
}

// Where the results go: a result that cannot be printed fails the run and writes no output; an
// output that is standard output (or would replace the file it goes to) is refused; a closed
// pipe under the default SIGPIPE ends the program by that signal, silently and cleanly.
struct WhereCase {
    const char* name;
    std::vector<std::string> args;  // "%match": the demo's match with both outputs in out/
    Stdout out;
    int code;        // exit code, or -1 when the program ends by SIGPIPE
    std::string message;  // part of standard error; "" when the program may print nothing there
    bool bOutputs = false;  // both outputs written
};

void PrintTo(const WhereCase& c, std::ostream* os) { *os << c.name; }

class WhereResultsGoTest : public ProcessTest, public ::testing::WithParamInterface<WhereCase> {};

TEST_P(WhereResultsGoTest, FailsWithItsMessageOrWritesEverything) {
    const WhereCase& c = GetParam();
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
        if (a == "%match") {
            const auto m = MatchArgs();
            args.insert(args.end(), m.begin(), m.end());
        } else {
            args.push_back(a == "%data" ? Example("Bourdet_1983_2.csv") : a == "%ini" ? Example("Bourdet_1983_2.ini") : a);
        }
    }
    Write("out/printed.txt", "kept\n");  // standard output with Stdout::kFile
    const auto before = Snapshot(File("out"));
    Launch l{args, File("tmp").string(), logs.Path() / "err.txt", c.out, File("out/printed.txt")};
    const ProcessRun r = RunProgram(l);
    ASSERT_TRUE(r.finished);
    if (c.code < 0) {
        EXPECT_EQ(r.signal, SIGPIPE) << r.err;
    } else {
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.code, c.code) << r.err;
    }
    if (c.message.empty()) EXPECT_EQ(r.err.find("korva-match"), std::string::npos) << r.err;  // (a sanitizer may report)
    else EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.bOutputs) {
        EXPECT_TRUE(fs::exists(File("out/match.png")) && fs::exists(File("out/match.csv")));
    } else {
        EXPECT_EQ(Snapshot(File("out")), before) << "an output was written or a file changed";
    }
    EXPECT_FALSE(fs::exists("-")) << "a file named '-' was written";
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

const std::string kUnprinted = "korva-match: the results cannot be printed on standard output: ";

INSTANTIATE_TEST_SUITE_P(
    Where, WhereResultsGoTest,
    ::testing::Values(
        WhereCase{"StdoutOnAFullDevice", {"%match"}, Stdout::kFull, kExitBadInput, kUnprinted + "No space left on device"},
        WhereCase{"StdoutClosed", {"%match"}, Stdout::kClosed, kExitBadInput, kUnprinted + "Bad file descriptor"},
        WhereCase{"ClosedPipeWithSigpipeIgnored", {"%match"}, Stdout::kPipeIgnored, kExitBadInput, kUnprinted + "Broken pipe"},
        WhereCase{"ClosedPipeEndsBySigpipe", {"%match"}, Stdout::kPipeClosed, -1, ""},
        WhereCase{"ListingIntoAClosedPipe", {"--list-models", "--json"}, Stdout::kPipeClosed, -1, ""},
        WhereCase{"HelpOnAFullDevice", {"--help"}, Stdout::kFull, kExitBadInput, kUnprinted + "No space left on device"},
        WhereCase{"PngDashIsNoFile", {"%data", "--ini", "%ini", "--png", "-"}, Stdout::kNull, kExitBadInput,
                  "--png -: korva-match writes its outputs to files, not to standard output"},
        WhereCase{"LogLogCsvDashIsNoFile", {"%data", "--ini", "%ini", "--loglog-csv", "-"}, Stdout::kNull, kExitBadInput,
                  "--loglog-csv -: korva-match writes its outputs to files"},
        WhereCase{"OutputOnTheFileStdoutGoesTo", {"%data", "--ini", "%ini", "--loglog-csv", "/dev/stdout"}, Stdout::kFile,
                  kExitBadInput, "--loglog-csv /dev/stdout: the file the program's standard output goes to"},
        WhereCase{"OutputOnTheFileStderrGoesTo", {"%data", "--ini", "%ini", "--png", "/dev/stderr"}, Stdout::kNull,
                  kExitBadInput, "--png /dev/stderr: the file the program's standard error goes to"},
        // A repeatable option takes one value each time: the file after it is the data.
        WhereCase{"MoveBeforeTheDataTakesOneValue", {"--move", "0.1,0", "%match"}, Stdout::kNull, kExitOk, "", true},
        WhereCase{"UnexpectedArgumentPointsToHelp", {"%data", "extra", "--ini", "%ini"}, Stdout::kNull, kExitBadInput,
                  "The following argument was not expected: extra (see korva-match --help)"},
        WhereCase{"UnconvertibleValuePointsToHelp", {"%data", "--smoothing", "abc"}, Stdout::kNull, kExitBadInput,
                  "Could not convert: --smoothing = abc (see korva-match --help)"},
        WhereCase{"PrintedResultsPutTheOutputsInPlace", {"%match"}, Stdout::kNull, kExitOk, "", true}),
    [](const ::testing::TestParamInfo<WhereCase>& i) { return std::string(i.param.name); });

// A run killed mid-write leaves its temporaries and scratch folder; the next run that writes the
// same outputs removes them, and an empty scratch folder without its lock file (a run killed
// before it made the lock), and nothing else: not what a live process holds, not a temporary of
// another output, not a name of another program's (the same shape without korva-match's mark),
// not a locked temporary, not a folder without its lock file that holds anything.
TEST_F(ProcessTest, KilledRunsLeftoversGoWithTheNextRun) {
    const fs::path tmp = File("tmp"), out = File("out");
    ProcessRun killed;
    for (int attempt = 0; attempt < 20 && !(killed.triggered && killed.signal == SIGKILL); ++attempt) {
        fs::remove_all(out);
        fs::create_directory(out);
        Launch l{MatchArgs(), tmp.string(), logs.Path() / "err.txt"};
        l.trigger = [&] { return HasEntryStarting(out, ".match.png.korva-match-tmp-"); };
        l.sig = SIGKILL;
        killed = RunProgram(l);
    }
    ASSERT_TRUE(killed.triggered && killed.signal == SIGKILL) << "the moment to kill the program was never seen";
    ASSERT_TRUE(HasEntryStarting(out, ".match.png.korva-match-tmp-"));
    ASSERT_TRUE(HasEntryStarting(tmp, "korva-match-"));

    const Zombie zombie;
    ASSERT_EQ(zombie.State(), 'Z');
    const std::string live = std::to_string(::getpid()), ended = std::to_string(EndedPid()),
                      dead = std::to_string(zombie.Pid());
    const std::vector<fs::path> kept{out / (".match.png.korva-match-tmp-" + live + "-1"),   // a live process's
                                     out / (".other.png.korva-match-tmp-" + ended + "-1"),  // not this run's output
                                     out / (".notes.tmp-" + ended + "-1"),                  // another program's
                                     out / (".match.png.tmp-" + ended + "-1"),              // without the mark
                                     out / ("match.png.korva-match-tmp-" + ended + "-1"),   // not a temporary's name
                                     out / (".match.csv.korva-match-tmp-" + ended + "-x"),
                                     out / (".match.csv.korva-match-tmp-" + ended + "-2"),  // its lock is held
                                     tmp / ("korva-match-" + ended + "-abcdef"),             // without its lock, not empty
                                     tmp / ("korva-match-" + live + "-abcdef"),              // a live process's, empty
                                     tmp / "korva-match-folder",
                                     // what the picture writer made from a temporary: of a live
                                     // process's, of one whose lock is held, or without its suffix
                                     out / ("..match.png.korva-match-tmp-" + live + "-1." + live + "-0.tmp"),
                                     out / ("..match.csv.korva-match-tmp-" + ended + "-2." + ended + "-0.tmp"),
                                     out / ("..match.png.korva-match-tmp-" + ended + "-5"),
                                     out / ("..other.png.korva-match-tmp-" + ended + "-1." + ended + "-0.tmp")};
    for (const fs::path& k : kept) {
        if (k.parent_path() == tmp) fs::create_directory(k);
        else std::ofstream(k) << "x";
    }
    std::ofstream(kept[7] / "notes") << "x";
    const int held = ::open(kept[6].c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::vector<fs::path> ours{out / (".match.csv.korva-match-tmp-" + ended + "-7"),  // ended, lock free
                               tmp / ("korva-match-" + ended + "-ghijkl"),
                               out / (".match.png.korva-match-tmp-" + dead + "-1"),   // of a zombie
                               tmp / ("korva-match-" + dead + "-mnopqr"),
                               // what the picture writer made from an ended run's temporary
                               out / ("..match.png.korva-match-tmp-" + ended + "-3." + ended + "-0.tmp"),
                               out / ("..match.png.korva-match-tmp-" + dead + "-1." + dead + "-0.tmp")};
    for (const fs::path& o : ours) {
        if (o.parent_path() != tmp) {
            std::ofstream(o) << "x";
            continue;
        }
        fs::create_directory(o);
        std::ofstream(o / "korva-match.lock") << "";
    }
    // Scratch folders of runs killed before they made their lock file: empty.
    for (const fs::path& o : {tmp / ("korva-match-" + ended + "-stuvwx"), tmp / ("korva-match-" + dead + "-yzabcd")}) {
        fs::create_directory(o);
        ours.push_back(o);
    }

    const ProcessRun next = RunProgram(Launch(MatchArgs(), tmp.string(), logs.Path() / "err.txt"));
    ::close(held);
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(next.code, kExitOk) << next.err;
    EXPECT_TRUE(fs::exists(out / "match.png") && fs::exists(out / "match.csv"));
    for (const fs::path& o : ours) EXPECT_FALSE(fs::exists(o)) << o;
    for (const fs::path& k : kept) EXPECT_TRUE(fs::exists(k)) << k;
    std::size_t left = 0;
    for (const fs::path& f : {out, tmp})
        for (const auto& e : fs::directory_iterator(f))
            if (std::find(kept.begin(), kept.end(), e.path()) == kept.end() && e.path().filename() != "match.png" &&
                e.path().filename() != "match.csv")
                ADD_FAILURE() << "left: " << e.path() << " (" << ++left << ")";
}

// The step that puts a run's outputs in place, on its own: all of them, or, when one cannot be
// renamed, none (a replaced target gets its old file back, a new one goes again); no temporary
// stays either way.
TEST_F(ProcessTest, RenameStepPutsEveryOutputInPlaceOrNone) {
    const fs::path out = File("out");
    unsigned serial = 0;
    auto temporary = [&](const std::string& target, const std::string& text) {
        const std::string tmp = CreateRegisteredFile(out.string(), TemporaryName(target, ++serial));
        EXPECT_FALSE(tmp.empty());
        std::ofstream(tmp) << text;
        return PendingRename{tmp, target, out.string()};
    };
    Write("out/table.csv", "old table");
    EXPECT_EQ(RenameRegisteredFiles({temporary("table.csv", "new table"), temporary("picture.png", "new picture")}),
              std::nullopt);
    EXPECT_EQ(Read(out / "table.csv"), "new table");
    EXPECT_EQ(Read(out / "picture.png"), "new picture");

    fs::create_directories(out / "folder.png" / "inside");  // no file can take its name
    const auto failed = RenameRegisteredFiles({temporary("table.csv", "newer table"), temporary("fresh.png", "fresh"),
                                               temporary("folder.png", "never")});
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->index, 2u);
    EXPECT_EQ(Read(out / "table.csv"), "new table");
    EXPECT_EQ(Read(out / "picture.png"), "new picture");
    EXPECT_EQ(Snapshot(out), (std::vector<std::string>{"folder.png", "folder.png/inside", "picture.png: new picture",
                                                       "table.csv: new table"}));
}

// The temporaries of an output are known by its name however it is spelt: one that starts with a
// dot, one too long to leave room for the temporary's mark in a file name (its temporaries hold a
// shortened form of it, told apart from another's of the same start). What an ended run left of
// them goes; a like name of another output stays.
TEST_F(ProcessTest, LeftoversOfEveryOutputNameAreKnown) {
    const fs::path out = File("out");
    const std::string self = "-" + std::to_string(::getpid()) + "-", ended = "-" + std::to_string(EndedPid()) + "-";
    auto endedName = [&](const std::string& target, unsigned serial) {
        std::string name = TemporaryName(target, serial);
        return name.replace(name.rfind(self), self.size(), ended);
    };
    const std::string longName = std::string(200, 'a') + "\xC3\xA9" + std::string(50, 'b') + ".png";  // 256 bytes
    const std::string longOther = std::string(200, 'a') + "\xC3\xA9" + std::string(50, 'c') + ".png";
    ASSERT_EQ(longName.size(), 256u);
    for (const std::string& target : {longName, longOther}) {
        // room for the picture writer's ".NAME.PID-N.tmp" of it, in a file name of 255 bytes
        EXPECT_LE(TemporaryName(target, 4294967295u).size() + 27, 255u);
    }
    EXPECT_NE(TemporaryName(longName, 1), TemporaryName(longOther, 1));
    for (const std::string& target : {std::string(".hidden.png"), longName}) {
        SCOPED_TRACE(target.substr(0, 20));
        const std::string temporary = endedName(target, 1);
        const std::vector<fs::path> ours{out / temporary, out / ("." + temporary + "." + ended.substr(1) + "0.tmp")};
        const std::vector<fs::path> kept{out / endedName(target == longName ? longOther : "hidden.png", 1)};
        for (const auto& f : {ours, kept})
            for (const fs::path& p : f) std::ofstream(p) << "x";
        PurgeEndedTemporaries(out.string(), target);
        for (const fs::path& o : ours) EXPECT_FALSE(fs::exists(o)) << o;
        for (const fs::path& k : kept) EXPECT_TRUE(fs::exists(k)) << k;
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

// Outputs whose names are as long as a file name may be are written like any other, and leave
// nothing beside them.
TEST_F(ProcessTest, OutputsOfTheLongestNamesAreWritten) {
    const fs::path png = File("out/" + std::string(251, 'p') + ".png"), csv = File("out/" + std::string(251, 'c') + ".csv");
    const std::vector<std::string> args{Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini"),
                                        "--pressure-match", "0.0114", "--time-match", "12.0", "--png", png.string(),
                                        "--loglog-csv", csv.string()};
    const ProcessRun r = RunProgram(Launch(args, File("tmp").string(), logs.Path() / "err.txt"));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(File("out"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{csv.filename().string(), png.filename().string()}));
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

// Runs that write the same outputs put theirs in place one after the other, never interleaved:
// a run whose results are printed waits while another holds the outputs' folder, and then puts
// all of its outputs in place.
TEST_F(ProcessTest, OutputsWaitForTheFolderAnotherRunPutsOutputsIn) {
    const int folder = ::open(File("out").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    Launch l{MatchArgs(), File("tmp").string(), logs.Path() / "err.txt", Stdout::kFile, logs.Path() / "printed.txt"};
    std::optional<Clock::time_point> printed;
    bool inPlaceWhileHeld = false, released = false;
    l.trigger = [&] {
        std::error_code ec;
        if (!printed && fs::file_size(logs.Path() / "printed.txt", ec) > 0 && !ec) printed = Clock::now();
        if (!printed || released) return false;
        inPlaceWhileHeld = inPlaceWhileHeld || fs::exists(File("out/match.png")) || fs::exists(File("out/match.csv"));
        if (Clock::now() - *printed > std::chrono::milliseconds(500)) released = ::flock(folder, LOCK_UN) == 0;
        return false;
    };
    l.sig = SIGTERM;  // never sent: the trigger only watches
    const ProcessRun r = RunProgram(l);
    ::close(folder);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    ASSERT_TRUE(printed.has_value()) << "the results were never seen printed";
    EXPECT_FALSE(inPlaceWhileHeld) << "an output was put in place while another run held the folder";
    EXPECT_TRUE(fs::exists(File("out/match.png")) && fs::exists(File("out/match.csv")));
}

// The inode of a file, 0 when there is none.
ino_t Inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// SIGTERM once the first output is in place and before the second is (the PNG in a folder so
// deep that its rename takes a while): the program puts the second in place before it ends, so
// the outputs are both new, never the new table beside the old picture.
TEST_F(ProcessTest, OutputsArePutInPlaceTogetherAcrossASignal) {
    fs::path deep = File("out");
    for (int level = 0; level < 1500; ++level) fs::create_directory(deep /= "d");
    const fs::path csv = File("out/match.csv"), png = deep / "match.png";
    const std::vector<std::string> args{Example("Bourdet_1983_2.csv"), "--ini", Example("Bourdet_1983_2.ini"),
                                        "--pressure-match", "0.0114", "--time-match", "12.0", "--loglog-csv",
                                        csv.string(), "--png", png.string()};
    int stopped = 0;
    for (int attempt = 0; attempt < 10 && stopped < 3; ++attempt) {
        std::ofstream(csv) << "old table";
        std::ofstream(png) << "old picture";
        const ino_t oldCsv = Inode(csv);
        Launch l{args, File("tmp").string(), logs.Path() / "err.txt"};
        l.trigger = [&] { return Inode(csv) != oldCsv; };
        l.sig = SIGTERM;
        const ProcessRun r = RunProgram(l);
        ASSERT_TRUE(r.finished);
        if (!r.triggered) continue;
        ++stopped;
        EXPECT_NE(Read(csv), "old table");
        EXPECT_NE(Read(png), "old picture") << "the new table stands beside the old picture";
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (!IsEmpty(File("tmp")) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const fs::path& f : {File("out"), deep, File("tmp")})
            for (const auto& e : fs::directory_iterator(f))
                if (e.path() != csv && e.path() != png && e.path() != File("out/d")) ADD_FAILURE() << "left: " << e.path();
    }
    EXPECT_GT(stopped, 0) << "the first output was never seen in place while the program ran";
}

// The sanitizer build (address and undefined behaviour) runs under neither limit: its runtime
// reserves far more address space, and its checks of a pointer open a pipe. The thread
// sanitizer's runtime maps its shadow memory at fixed addresses, which a limit of the address
// space refuses.

// With too few file descriptors for what the run opens (the engine's data files, the units
// database, an output, the paging files of a long record), the run fails saying so, and leaves
// nothing in TMPDIR or beside the outputs.
TEST_F(ProcessTest, FewFileDescriptorsAreSaidAndLeaveNothing) {
#ifdef KORVA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own";
#endif
    const fs::path paged = logs.Path() / "paged.csv";  // rows enough for the engine to page its tables
    {
        std::ofstream f(paged);
        f << "time_h,pressure_psi,rate_stbd\n";
        for (int i = 1; i <= 300'000; ++i) {
            const double t = i * 1e-3;
            f << t << ',' << (t <= 150.0 ? 4000.0 - 0.1 * t : 3985.0 + (t - 150.0) * 1e-2) << ',' << (t <= 150.0 ? 1000 : 0)
              << '\n';
        }
    }
    std::vector<std::string> pagedArgs{paged.string(), "--rw", "0.3", "--h", "50", "--phi", "0.2", "--B", "1.2", "--mu",
                                       "1", "--ct", "1e-5", "--png", File("out/paged.png").string()};
    const std::pair<std::vector<std::string>, rlim_t> cases[] = {
        {MatchArgs(), 4}, {MatchArgs(), 5}, {MatchArgs(), 6}, {pagedArgs, 7}};
    for (const auto& [args, files] : cases) {
        SCOPED_TRACE(args[0] + " under ulimit -n " + std::to_string(files));
        Launch l{args, File("tmp").string(), logs.Path() / "err.txt"};
        l.files = files;
        l.limit = std::chrono::seconds(60);  // the long record takes seconds under the thread sanitizer
        const ProcessRun r = RunProgram(l);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.code, kExitBadInput) << r.err;
        EXPECT_NE(r.err.find("the process is out of file descriptors (EMFILE"), std::string::npos) << r.err;
        EXPECT_TRUE(IsEmpty(File("out")));
        EXPECT_TRUE(IsEmpty(File("tmp")));
    }
    fs::remove(paged);
}

// A record that does not fit the memory the process may have (3 million rows take 72 MB as
// numbers alone): the run says that memory ran out, with the size of the record, and exits 2,
// leaving nothing behind.
TEST_F(ProcessTest, MemoryRunningOutIsSaidWithTheRecordsSize) {
#if defined(KORVA_ADDRESS_SANITIZER) || defined(KORVA_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers do not run under a limit of the address space";
#endif
    const fs::path data = logs.Path() / "rows.csv";
    {
        std::FILE* f = std::fopen(data.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("time_h,pressure_psi,rate_stbd\n", f);
        for (long i = 1; i <= 3'000'000; ++i) {
            const double t = static_cast<double>(i) * 1e-3;  // 2000 h of flow, then the build-up
            std::fprintf(f, "%.3f,%.2f,%d\n", t, t <= 2000.0 ? 4000.0 - 0.01 * t : 3980.0 + (t - 2000.0) * 1e-4,
                         t <= 2000.0 ? 1000 : 0);
        }
        ASSERT_EQ(std::fclose(f), 0);
    }
    Launch l{{data.string(), "--rw", "0.3", "--h", "50", "--phi", "0.2", "--B", "1.2", "--mu", "1", "--ct", "1e-5", "--png",
              File("out/rows.png").string()},
             File("tmp").string(), logs.Path() / "err.txt"};
    l.addressSpace = rlim_t{100} << 20;
    l.limit = std::chrono::seconds(120);
    const ProcessRun r = RunProgram(l);
    fs::remove(data);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, kExitBadInput) << r.err;
    EXPECT_NE(r.err.find("rows.csv: memory ran out reading its 3000001 lines (ulimit -v allows 100 MiB of address "
                         "space); give korva-match more memory or a CSV of fewer rows"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(IsEmpty(File("out")));
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

// Memory running out at any step of the demo's run with both outputs (ulimit -v over a range
// where the engine, the picture or the table runs out first): an output is never blamed as a file
// that cannot be written; where one is named, memory is said; nothing is left behind. (Below the
// range the font library's own set-up runs out first, and may crash in its error path.)
TEST_F(ProcessTest, MemoryRunningOutIsNeverSaidAsAnUnwritableOutput) {
#if defined(KORVA_ADDRESS_SANITIZER) || defined(KORVA_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers do not run under a limit of the address space";
#endif
    const fs::path out = File("out"), tmp = File("tmp");
    for (rlim_t mib = 44; mib <= 100; mib += 2) {
        SCOPED_TRACE("ulimit -v " + std::to_string(mib << 10));
        Launch l{MatchArgs(), tmp.string(), logs.Path() / "err.txt"};
        l.addressSpace = mib << 20;
        const ProcessRun r = RunProgram(l);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.err.find("cannot be written"), std::string::npos) << r.err;
        if (r.err.find("--png ") != std::string::npos || r.err.find("--loglog-csv ") != std::string::npos) {
            EXPECT_NE(r.err.find(": memory ran out writing it"), std::string::npos) << r.err;
        }
        if (r.code == kExitOk) {
            EXPECT_TRUE(fs::exists(out / "match.png") && fs::exists(out / "match.csv"));
        } else {
            EXPECT_TRUE(IsEmpty(out));
        }
        EXPECT_TRUE(IsEmpty(tmp));
        fs::remove_all(out);
        fs::create_directory(out);
    }
}

// A record longer than the engine analyses is refused with what korva-match can do about it,
// not with the hint of a drawdown from rest.
TEST_F(ProcessTest, RecordBeyondTheEnginesRowsSaysWhatToDo) {
    const fs::path data = logs.Path() / "long.csv";
    {
        std::FILE* f = std::fopen(data.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("time_h,pressure_psi,rate_stbd\n", f);
        const long rows = 10'000'000;
        for (long i = 1; i <= rows; ++i) {
            const double t = static_cast<double>(i) * 1e-3;  // hours: 10 h of flow, then the build-up
            std::fprintf(f, "%.3f,%.1f,%d\n", t, t <= 10.0 ? 4000.0 - 10.0 * t : 3900.0 + (t - 10.0) * 1e-4, t <= 10.0 ? 1000 : 0);
        }
        ASSERT_EQ(std::fclose(f), 0);
    }
    const auto before = Snapshot(File("out"));
    Launch l{{data.string(), "--rw", "0.3", "--h", "50", "--phi", "0.2", "--B", "1.2", "--mu", "1", "--ct", "1e-5", "--png",
              File("out/long.png").string()},
             File("tmp").string(), logs.Path() / "err.txt"};
    l.limit = std::chrono::seconds(300);
    const ProcessRun r = RunProgram(l);
    fs::remove(data);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, kExitRefused) << r.err;
    EXPECT_NE(r.err.find("Compress (reduce) its data first"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("long.csv has 10000000 rows; the engine analyses at most 7864200. korva-match does not "
                         "reduce data: give it a CSV of fewer rows (one row in every 2"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("drawdown from rest"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(File("out")), before);
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

}  // namespace
}  // namespace korva::match::test
