// korva-match as a process, where the process is what is tested: a TMPDIR that cannot hold its
// scratch folder is an error, a file-size limit fails the write instead of ending the program,
// and a program stopped by a signal leaves neither output, temporary file nor scratch folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "korva_match/match_fixture.h"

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
    std::string err;
    Clock::duration took{};
};

// Runs the program with TMPDIR set, an optional file-size limit (bytes), and a signal sent once
// `trigger` holds. Ends it after ten seconds.
ProcessRun RunProgram(const std::vector<std::string>& args, const std::string& tmpdir, rlim_t fileSize,
                      const std::function<bool()>& trigger, int sig, const fs::path& errFile) {
    std::vector<std::string> env{"TMPDIR=" + tmpdir};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{KORVA_MATCH_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    ProcessRun run;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open("/dev/null", O_WRONLY), err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (fileSize > 0) {
            const rlimit limit{fileSize, fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.finished = true;
            break;
        }
        if (sig && !run.triggered && trigger && trigger()) {
            run.triggered = true;
            ::kill(pid, sig);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.took = Clock::now() - start;
    if (!run.finished) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::ifstream in(errFile);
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
    const Clock::duration start = RunProgram({"--version"}, File("tmp").string(), 0, {}, 0, logs.Path() / "err.txt").took;
    for (const fs::path& tmpdir : {File("none"), File("a-file")}) {
        const ProcessRun r = RunProgram(MatchArgs(), tmpdir.string(), 0, {}, 0, logs.Path() / "err.txt");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.code, kExitBadInput) << r.err;
        EXPECT_NE(r.err.find("TMPDIR: '" + tmpdir.string() + "' is not a folder"), std::string::npos) << r.err;
        EXPECT_LT(r.took, start + std::chrono::seconds(1));
        EXPECT_TRUE(IsEmpty(File("out")));
    }
}

// A write past the file-size limit fails that output; the program says so and ends normally.
TEST_F(ProcessTest, FileSizeLimitFailsTheWriteNotTheProgram) {
    const ProcessRun r = RunProgram(MatchArgs(), File("tmp").string(), 40 * 1024, {}, 0, logs.Path() / "err.txt");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.code, kExitBadInput) << r.err;
    EXPECT_NE(r.err.find("--png " + File("out/match.png").string() + ": cannot be written"), std::string::npos) << r.err;
    EXPECT_TRUE(IsEmpty(File("out")));
    EXPECT_TRUE(IsEmpty(File("tmp")));
}

// Stopped while its scratch folder or a temporary output exists: both go, and the program ends
// by the signal.
TEST_F(ProcessTest, StoppedBySignalLeavesNothing) {
    struct Case {
        int sig;
        std::function<bool()> when;
    };
    const fs::path tmp = File("tmp"), out = File("out");
    const Case cases[] = {
        {SIGTERM, [&] { return HasEntryStarting(out, ".match.png.tmp-"); }},
        {SIGINT, [&] { return HasEntryStarting(tmp, "korva-match-"); }},
        {SIGHUP, [&] { return HasEntryStarting(tmp, "korva-match-"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.sig));
        ProcessRun r;
        // The run may end before the moment is seen, or before the signal arrives; then it is
        // tried again.
        for (int attempt = 0; attempt < 5 && !(r.triggered && r.signal); ++attempt) {
            fs::remove_all(out);
            fs::create_directory(out);
            r = RunProgram(MatchArgs(), tmp.string(), 0, c.when, c.sig, logs.Path() / "err.txt");
        }
        ASSERT_TRUE(r.triggered) << "the moment to stop the program was never seen";
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.signal, c.sig) << r.err;
        // What the run made again while it was being stopped goes just after it.
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (!(IsEmpty(tmp) && IsEmpty(out)) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const fs::path& f : {tmp, out})
            for (const auto& e : fs::recursive_directory_iterator(f)) ADD_FAILURE() << "left: " << e.path();
    }
}

}  // namespace
}  // namespace korva::match::test
