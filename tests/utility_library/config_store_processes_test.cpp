// The configuration store shared by several processes, killed writers, and hand-edited files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/utils/IniStore.h"
#include "support/utils_fixture.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `fn` in a child process; the child's exit code is 0 when fn returned true.
template <class Fn>
pid_t Spawn(Fn fn) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn() ? 0 : 1);
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(UtilsConfigStoreProcesses, TwoProcessesWritingAtOnceKeepEveryValue) {
    test::UtilsTempFolder folder;
    const fs::path file = folder.Path() / "Korva2011.ini";
    constexpr int kValues = 300;
    auto writer = [&](const std::string& section) {
        return [&file, section] {
            CIniStore store(file);
            for (int i = 0; i < kValues; ++i)
                if (!store.Set(section, "v" + std::to_string(i), std::to_string(i * 7))) return false;
            return true;
        };
    };
    const pid_t a = Spawn(writer("Host"));
    const pid_t b = Spawn(writer("Tool"));
    EXPECT_EQ(ExitCode(a), 0);
    EXPECT_EQ(ExitCode(b), 0);
    CIniStore store(file);
    int kept = 0;
    for (const char* section : {"Host", "Tool"})
        for (int i = 0; i < kValues; ++i)
            kept += store.Get(section, "v" + std::to_string(i)) == std::to_string(i * 7);
    EXPECT_EQ(kept, 2 * kValues);
}

TEST(UtilsConfigStoreProcesses, KilledWritersLeaveNoTemporaryFileAfterTheNextWrite) {
    test::UtilsTempFolder folder;
    const fs::path file = folder.Path() / "Korva2011.ini";
    CIniStore store(file);
    ASSERT_TRUE(store.Set("Configuration", "Korva-run", "1"));
    // writers killed at random points of their writes
    for (int k = 0; k < 12; ++k) {
        const pid_t pid = Spawn([&] {
            CIniStore s(file);
            for (int i = 0;; ++i) s.Set("Description", "prompt" + std::to_string(i % 50), std::string(4000, 'x'));
            return true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 3 * k));
        ::kill(pid, SIGKILL);
        ExitCode(pid);
    }
    // and what such a writer leaves, for certain: a process that has ended, and one of ours, under
    // the name writers give them and the one earlier versions gave them
    const pid_t dead = Spawn([] { return true; });
    ExitCode(dead);
    std::ofstream(folder.Path() / ("Korva2011.ini.korva-tmp-" + std::to_string(dead) + "-3")) << "[Half";
    std::ofstream(folder.Path() / ("Korva2011.ini.tmp." + std::to_string(dead) + ".3")) << "[Half";
    std::ofstream(folder.Path() / ("Korva2011.ini.tmp." + std::to_string(::getpid()) + ".99999")) << "[Half";
    std::ofstream(folder.Path() / "notes.txt") << "not the store's";

    ASSERT_TRUE(store.Set("Configuration", "Korva-run", "2"));
    EXPECT_EQ(FolderNames(folder.Path()),
              (std::vector<std::string>{"Korva2011.ini", "Korva2011.ini.lock", "notes.txt"}));
    EXPECT_EQ(store.Get("Configuration", "Korva-run"), "2");
}

// Beside the store's file, only the temporaries the store makes, of processes that have ended, are
// its to remove: a file of the user's whose name merely starts like one stays, and so does a
// temporary of a process that still runs.
TEST(UtilsConfigStoreProcesses, FilesTheStoreDidNotMakeStay) {
    test::UtilsTempFolder folder;
    const fs::path file = folder.Path() / "Korva2011.ini";
    const pid_t ended = Spawn([] { return true; });
    ExitCode(ended);
    const std::string dead = std::to_string(ended), live = std::to_string(::getppid());
    const std::vector<std::string> kept{
        "Korva2011.ini.tmp.my-notes",
        "Korva2011.ini.tmp.",
        "Korva2011.ini.tmp." + dead,
        "Korva2011.ini.tmp." + dead + ".3.bak",
        "Korva2011.ini.tmp." + dead + ".x",
        "Korva2011.ini.tmp.-" + dead + ".3",
        "Korva2011.ini.korva-tmp-" + dead + "-3~",
        "Korva2011.ini.korva-tmp-" + dead,
        "Korva2011.ini.korva-tmp-9999999999-3",  // beyond any process id
        "Korva2011.ini.korva-tmp-" + live + "-3",
        "Korva2011.ini.tmp." + live + ".3",
        "Korva2011.ini.tmpnotes",
        "Other.ini.korva-tmp-" + dead + "-3",
    };
    for (const auto& name : kept) std::ofstream(folder.Path() / name) << "mine";
    fs::create_directory(folder.Path() / ("Korva2011.ini.korva-tmp-" + dead + "-4"));  // nor a folder
    CIniStore store(file);
    ASSERT_TRUE(store.Set("Configuration", "k", "9"));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"Korva2011.ini", "Korva2011.ini.korva-tmp-" + dead + "-4", "Korva2011.ini.lock"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(folder.Path()), expected);
    for (const auto& name : kept) EXPECT_EQ(ReadAll(folder.Path() / name), "mine") << name;
}

TEST(UtilsConfigStoreProcesses, WriteKeepsCommentsAndUnreadLinesInPlace) {
    test::UtilsTempFolder folder;
    const fs::path file = folder.Path() / "Korva2011.ini";
    const std::string hand =
        "\xEF\xBB\xBF; written by hand\n"
        "orphan=before any section\n"
        "\n"
        "[Configuration]\r\n"
        "# the user's note on units\r\n"
        "UnitSystem = Metric \r\n"
        "garbage line\r\n"
        "[Broken\n"
        "lost=under a broken header\n"
        "[Description]\n"
        "prompt1=Well\n"
        "; trailing comment\n"
        "[configuration]\n"
        "Korva-run=1\n"
        "\n";
    std::ofstream(file, std::ios::binary) << hand;
    CIniStore store(file);
    ASSERT_TRUE(store.Set("Configuration", "UNITSYSTEM", "Oilfield"));  // changed where it stands
    ASSERT_TRUE(store.Set("Configuration", "Korva-run", "2"));          // its last line counts
    ASSERT_TRUE(store.Set("Description", "prompt2", "Field"));          // new: after the last value
    ASSERT_TRUE(store.Set("Well", "Name", "A-1"));                      // new section at the end
    EXPECT_EQ(ReadAll(file),
              "\xEF\xBB\xBF; written by hand\n"
              "orphan=before any section\n"
              "\n"
              "[Configuration]\r\n"
              "# the user's note on units\r\n"
              "UNITSYSTEM=Oilfield\r\n"
              "garbage line\r\n"
              "[Broken\n"
              "lost=under a broken header\n"
              "[Description]\n"
              "prompt1=Well\n"
              "prompt2=Field\n"
              "; trailing comment\n"
              "[configuration]\n"
              "Korva-run=2\n"
              "\n"
              "[Well]\n"
              "Name=A-1\n");
    EXPECT_EQ(store.Get("configuration", "unitsystem"), "Oilfield");
    EXPECT_EQ(store.Get("Configuration", "lost"), std::nullopt);
    EXPECT_EQ(store.Get("Configuration", "orphan"), std::nullopt);
}
