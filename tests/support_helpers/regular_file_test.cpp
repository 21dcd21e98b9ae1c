// Data files are opened only when they are regular files, and read with a bound on a line.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>

#include "support/fifo_guard.h"
#include "support/regular_file.h"
#include "support/utils_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

TEST(RegularFile, ReadsLinesAndRefusesALineBeyondTheBound) {
    test::UtilsTempFolder folder;
    const fs::path file = folder.Path() / "lines.txt";
    std::ofstream(file, std::ios::binary) << "first\r\n\nthird without end";
    CRegularFile in(file);
    ASSERT_EQ(in.State(), FileRead::Read);
    std::vector<std::string> lines;
    for (std::string line; in.ReadLine(line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first\r", "", "third without end"}));
    EXPECT_FALSE(in.Failed());

    // A line of 40000 characters is read whole; one longer than the bound fails the file.
    std::ofstream(file, std::ios::binary) << "a\n" << std::string(40000, 'x') << "\nb\n" << std::string(40001, 'y') << "\nc\n";
    in.Open(file);
    std::string line;
    ASSERT_TRUE(in.ReadLine(line, 40000));
    ASSERT_TRUE(in.ReadLine(line, 40000));
    EXPECT_EQ(line.size(), 40000u);
    ASSERT_TRUE(in.ReadLine(line, 40000));
    EXPECT_FALSE(in.ReadLine(line, 40000));
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Problem(), "a line longer than 40000 characters");

    std::string text, problem;
    EXPECT_EQ(ReadRegularFile(file, text, 40000, &problem), FileRead::Unreadable);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(problem, "a line longer than 40000 characters");
    EXPECT_EQ(ReadRegularFile(file, text, 0), FileRead::Read);  // no bound: a binary file
    EXPECT_EQ(text.size(), 80009u);
}

TEST(RegularFile, AnythingElseOfThatNameIsNeverOpened) {
    test::UtilsTempFolder folder;
    test::FifoGuard fifo(folder.Path() / "fifo");
    ASSERT_TRUE(fifo.Made());
    fs::create_directory(folder.Path() / "folder");
    struct Case {
        fs::path path;
        FileRead state;
        const char* problem;
    };
    const Case cases[] = {
        {folder.Path() / "absent", FileRead::Absent, "no such file"},
        {folder.Path() / "absent" / "below", FileRead::Absent, "no such file"},
        {fifo.Path(), FileRead::Unreadable, "a FIFO, not a regular file"},
        {folder.Path() / "folder", FileRead::Unreadable, "a folder, not a regular file"},
        {"/dev/zero", FileRead::Unreadable, "a device, not a regular file"},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        CRegularFile in(c.path);
        EXPECT_EQ(in.State(), c.state) << c.path;
        EXPECT_EQ(in.Problem(), c.problem) << c.path;
        std::string text = "kept?", problem = "stale";
        EXPECT_EQ(ReadRegularFile(c.path, text, kMaxTextLineLength, &problem), c.state) << c.path;
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(problem, c.problem) << c.path;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(fifo.HadToUnblock());
}

// Out of file descriptors, the read says so, in its reason and errno: both are the failed open's
// own, taken when it failed (a later open may find a descriptor free and nothing wrong with the file).
TEST(RegularFile, ReadOutOfDescriptorsSaysSo) {
    test::UtilsTempFolder folder;
    const fs::path file = folder.Path() / "quantities.tsv";
    std::ofstream(file) << "Quantity\n";
    const pid_t child = ::fork();
    if (child == 0) {
        // Every descriptor the limit allows is taken; then the read is tried.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::dup(0) >= 0) {
        }
        std::string text, problem;
        const FileRead state = ReadRegularFile(file, text, kMaxTextLineLength, &problem);
        const int err = errno;
        ::_exit(state == FileRead::Unreadable && err == EMFILE && problem == FileErrorText(EMFILE) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // With descriptors to spare, the same file reads, and says nothing.
    std::string text, problem = "stale";
    EXPECT_EQ(ReadRegularFile(file, text, kMaxTextLineLength, &problem), FileRead::Read);
    EXPECT_EQ(text, "Quantity\n");
    EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace korva
