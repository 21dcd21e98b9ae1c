#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "platform/utils/CKorUtils.h"
#include "support/scoped_env.h"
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

using korva::test::ScopedEnv;

}  // namespace

TEST(UtilsConfigStore, RoundTripAcrossObjects) {
    test::UtilsFixture fx;
    EXPECT_TRUE(fx.utils->Registry_WriteString("Description", "prompt1", "Well name"));
    EXPECT_TRUE(fx.utils->Registry_WriteInt("Configuration", "HLLC_K_L", -42));
    EXPECT_TRUE(fx.utils->Registry_WriteString("Configuration", "Korva-data", "/data/wells = north"));
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1"), "Well name");
    EXPECT_EQ(fx.utils->Registry_GetString("description", "PROMPT1"), "Well name");  // names ignore case
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), -42);
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "Korva-data"), "/data/wells = north");
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt2"), "");
    EXPECT_EQ(fx.utils->Registry_GetInt("Description", "prompt1"), 0);  // not a number

    // Another utility object on the same folder sees the values, and its writes keep them.
    CKorUtilsOptions o;
    o.szResourceFolder = test::UtilsSourceResources().string();
    o.szConfigFolder = fx.configFolder.Path().string();
    CKorUtils other(o);
    EXPECT_EQ(other.Registry_GetString("Description", "prompt1"), "Well name");
    EXPECT_TRUE(other.Registry_WriteString("Description", "prompt1", "Field"));
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1"), "Field");
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), -42);
    EXPECT_TRUE(fs::exists(fx.configFolder.Path() / "Korva2011.ini"));

    // Names and values that cannot be stored on one line are refused.
    EXPECT_FALSE(fx.utils->Registry_WriteString("Description", "prompt3", "two\nlines"));
    EXPECT_FALSE(fx.utils->Registry_WriteString("Description", "a=b", "x"));
    EXPECT_FALSE(fx.utils->Registry_WriteString("Sec]tion", "a", "x"));
}

TEST(UtilsConfigStore, DefaultsPointAtTheResources) {
    test::UtilsFixture fx;
    const std::string section = fx.utils->szLoadString("ST_GENERAL_STRING42");
    const std::string data = fx.utils->szLoadString("ST_GENERAL_STRING43");
    const std::string typeCurves = fx.utils->szLoadString("ST_GENERAL_STRING47", kKorvaPathTable);
    EXPECT_EQ(section, "Configuration");
    EXPECT_EQ(fx.utils->Registry_GetString(section, data), test::UtilsSourceResources().string());
    const fs::path tc = fx.utils->Registry_GetString(section, typeCurves);
    EXPECT_TRUE(fs::is_directory(tc)) << tc;
    EXPECT_EQ(tc.string().rfind(test::UtilsSourceResources().string(), 0), 0u);
    // A stored value wins over the default.
    fx.utils->Registry_WriteString(section, data, "/elsewhere");
    EXPECT_EQ(fx.utils->Registry_GetString(section, data), "/elsewhere");
}

TEST(UtilsConfigStore, WriteReplacesTheFileWhole) {
    test::UtilsFixture fx;
    fx.utils->Registry_WriteString("Configuration", "Korva-run", "first");
    const fs::path file = fx.utils->ConfigFile();
    const std::string before = ReadAll(file);
    // A reader that opened the file before a write still reads the old file whole: the write
    // made a new file and renamed it over the old one instead of rewriting it in place.
    std::ifstream reader(file, std::ios::binary);
    ASSERT_TRUE(reader.good());
    for (int i = 0; i < 50; ++i)
        fx.utils->Registry_WriteString("Description", "prompt" + std::to_string(i), std::string(200, 'x'));
    std::stringstream old;
    old << reader.rdbuf();
    EXPECT_EQ(old.str(), before);
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "Korva-run"), "first");
    // No temporary file is left behind: the file and the writers' lock file alone.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(fx.configFolder.Path())) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"Korva2011.ini", "Korva2011.ini.lock"}));
}

TEST(UtilsConfigStore, ConcurrentWritersLoseNothing) {
    test::UtilsFixture fx;
    CKorUtilsOptions o;
    o.szResourceFolder = test::UtilsSourceResources().string();
    o.szConfigFolder = fx.configFolder.Path().string();
    CKorUtils other(o);
    std::thread a([&] {
        for (int i = 0; i < 30; ++i) fx.utils->Registry_WriteInt("A", "v" + std::to_string(i), i);
    });
    std::thread b([&] {
        for (int i = 0; i < 30; ++i) other.Registry_WriteInt("B", "v" + std::to_string(i), i);
    });
    a.join();
    b.join();
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(fx.utils->Registry_GetInt("A", "v" + std::to_string(i)), i);
        EXPECT_EQ(fx.utils->Registry_GetInt("B", "v" + std::to_string(i)), i);
    }
}

TEST(UtilsConfigStore, MalformedFileIsReadAroundItsBadLines) {
    test::UtilsFixture fx;
    std::ofstream(fx.configFolder.Path() / "Korva2011.ini", std::ios::binary)
        << "orphan=before any section\n"
           "[Configuration\n"
           "broken=header\n"
           "[Configuration]\r\n"
           "garbage line without equals\n"
           "=no name\n"
           "; comment=1\n"
           "HLLC_K_L = 7 \r\n"
           "\x01\x02\xff\xfe\n"
           "[Description]\n"
           "prompt1=Well\n";
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 7);
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1"), "Well");
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "broken"), "");
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "orphan"), "");
    // The default still applies for a value the file lacks.
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "Korva-data"), test::UtilsSourceResources().string());
    // A write keeps the readable values.
    EXPECT_TRUE(fx.utils->Registry_WriteString("Description", "prompt2", "Field"));
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 7);
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1"), "Well");
}

// A file with lone CR line ends (an old Mac editor's) is read line by line, and a write keeps them.
TEST(UtilsConfigStore, CrLineEndsAreLineEnds) {
    test::UtilsFixture fx;
    const fs::path file = fx.configFolder.Path() / "Korva2011.ini";
    std::ofstream(file, std::ios::binary) << "[Configuration]\rHLLC_K_L = 7\r[Description]\rprompt1=Well\r";
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 7);
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1"), "Well");
    EXPECT_TRUE(fx.utils->Registry_WriteString("Description", "prompt2", "Field"));
    EXPECT_EQ(ReadAll(file), "[Configuration]\rHLLC_K_L = 7\r[Description]\rprompt1=Well\rprompt2=Field\r");
}

TEST(UtilsConfigStore, UnreadableFileGivesDefaults) {
    test::UtilsFixture fx;
    fs::create_directory(fx.configFolder.Path() / "Korva2011.ini");  // a folder where the file should be
    EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "Korva-data"), test::UtilsSourceResources().string());
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 0);
    EXPECT_FALSE(fx.utils->Registry_WriteString("Configuration", "HLLC_K_L", "1"));
}

TEST(UtilsConfigStore, FileWithoutReadPermissionIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser from reading";
    test::UtilsFixture fx;
    const fs::path file = fx.configFolder.Path() / "Korva2011.ini";
    std::ofstream(file, std::ios::binary) << "[Configuration]\nHLLC_K_L=7\n";
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 0);  // defaults while unreadable
    // A write would replace every value the user has with this one alone.
    EXPECT_FALSE(fx.utils->Registry_WriteString("Description", "prompt1", "Well"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 7);
}

TEST(UtilsConfigStore, FolderChosenByHostThenEnvironment) {
    test::UtilsTempFolder a, b, home;
    {
        ScopedEnv cfg("KORVA_CONFIG_DIR", a.Path().c_str());
        ScopedEnv xdg("XDG_CONFIG_HOME", b.Path().c_str());
        EXPECT_EQ(CKorUtils::DefaultConfigFolder(), a.Path());
    }
    {
        ScopedEnv cfg("KORVA_CONFIG_DIR", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", b.Path().c_str());
        EXPECT_EQ(CKorUtils::DefaultConfigFolder(), b.Path() / "korva");
    }
    {
        ScopedEnv cfg("KORVA_CONFIG_DIR", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv h("HOME", home.Path().c_str());
        EXPECT_EQ(CKorUtils::DefaultConfigFolder(), home.Path() / ".config" / "korva");
        CKorUtils utils;  // everything from the environment
        EXPECT_EQ(fs::path(utils.szGetConfigFolder()), home.Path() / ".config" / "korva");
        EXPECT_TRUE(utils.Registry_WriteString("Configuration", "Korva-run", "1"));
        EXPECT_TRUE(fs::exists(home.Path() / ".config" / "korva" / "Korva2011.ini"));
        // The host's choice wins.
        EXPECT_TRUE(utils.SetConfigFolder(a.Path().string()));
        EXPECT_EQ(utils.Registry_GetString("Configuration", "Korva-run"), "");
        EXPECT_EQ(utils.ConfigFile(), a.Path() / "Korva2011.ini");
    }
}
