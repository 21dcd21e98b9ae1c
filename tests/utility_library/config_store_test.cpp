#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/utils/CKorUtils.h"
#include "support/net_format.h"
#include "support/regular_file.h"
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

// A configuration file its owner made read-only is the owner's to change: a write is refused and
// leaves it, and its mode, as they were (also to the superuser, and also through a link). Once the
// owner allows writing again, the write goes through.
TEST(UtilsConfigStore, ReadOnlyFileIsNotReplaced) {
    for (const bool bLink : {false, true}) {
        SCOPED_TRACE(bLink ? "through a link" : "the file itself");
        test::UtilsFixture fx;
        test::UtilsTempFolder elsewhere;
        const fs::path name = fx.configFolder.Path() / "Korva2011.ini";
        const fs::path file = bLink ? elsewhere.Path() / "settings.ini" : name;
        const std::string text = "[Configuration]\nk=7\n";
        std::ofstream(file, std::ios::binary) << text;
        if (bLink) fs::create_symlink(file, name);
        const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        fs::permissions(file, readOnly);
        EXPECT_FALSE(fx.utils->Registry_WriteString("Configuration", "k", "9"));
        EXPECT_EQ(ReadAll(file), text);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, readOnly);
        EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "k"), 7);
        EXPECT_EQ(fs::is_symlink(name), bLink);
        fs::permissions(file, fs::perms::owner_write, std::filesystem::perm_options::add);
        EXPECT_TRUE(fx.utils->Registry_WriteString("Configuration", "k", "9"));
        EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "k"), 9);
    }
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

// A configuration file reached through symbolic links, or kept private: a write goes to the file
// the links lead to, the links stay links, and the file keeps its mode whatever the umask.
TEST(UtilsConfigStore, WriteGoesThroughLinksAndKeepsTheMode) {
    struct Case {
        const char* what;
        int links;  // 0: the file itself; 1 or 2: that many links before it
        bool relative;
        fs::perms mode;
        mode_t umask;
    };
    const Case cases[] = {
        {"private file", 0, false, fs::perms::owner_read | fs::perms::owner_write, 022},
        {"group-readable file, strict umask", 0, false,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, 077},
        {"absolute link to a private file", 1, false, fs::perms::owner_read | fs::perms::owner_write, 022},
        {"relative link", 1, true, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, 022},
        {"link to a link", 2, true, fs::perms::owner_read | fs::perms::owner_write, 022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::UtilsFixture fx;
        test::UtilsTempFolder elsewhere;
        const fs::path name = fx.configFolder.Path() / "Korva2011.ini";
        const fs::path target = c.links == 0 ? name : elsewhere.Path() / "settings.ini";
        std::ofstream(target, std::ios::binary) << "[Configuration]\nHLLC_K_L=7\n";
        fs::permissions(target, c.mode);
        if (c.links == 2) {
            fs::create_symlink(c.relative ? fs::path("settings.ini") : target, elsewhere.Path() / "current.ini");
            fs::create_symlink(elsewhere.Path() / "current.ini", name);
        } else if (c.links == 1) {
            fs::create_symlink(c.relative ? fs::relative(target, fx.configFolder.Path()) : target, name);
        }
        const mode_t saved = ::umask(c.umask);
        const bool written = fx.utils->Registry_WriteString("Description", "prompt1", "Well");
        ::umask(saved);
        ASSERT_TRUE(written);
        EXPECT_EQ(fs::is_symlink(name), c.links > 0);
        if (c.links == 2) {
            EXPECT_TRUE(fs::is_symlink(elsewhere.Path() / "current.ini"));
        }
        EXPECT_EQ(ReadAll(target), "[Configuration]\nHLLC_K_L=7\n\n[Description]\nprompt1=Well\n");
        EXPECT_EQ(fs::status(target).permissions(), c.mode);
        EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1"), "Well");
        // Beside the target: the file and the lock, no temporary; nothing beside the links.
        std::set<std::string> files;
        for (const auto& e : fs::directory_iterator(target.parent_path())) files.insert(e.path().filename().string());
        std::set<std::string> expected{target.filename().string(), target.filename().string() + ".lock"};
        if (c.links == 2) expected.insert("current.ini");
        EXPECT_EQ(files, expected);
        if (c.links > 0) {
            EXPECT_EQ(std::distance(fs::directory_iterator(fx.configFolder.Path()), fs::directory_iterator{}), 1);
        }
    }
}

// A line too long to read (over 1 MiB) is left out: the other lines keep their values (the unit
// system among them), the user is told once which file and line, and no write replaces the file.
TEST(UtilsConfigStore, LineTooLongToReadIsSkippedAndSaidOnce) {
    const std::string longLine = "junk=" + std::string(kMaxTextLineLength + 10, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;
        int hllc;  // HLLC_K_L as read
    };
    auto file = [&](const std::string& e, bool last) {
        std::string t = "[Configuration]" + e + "UnitSystem=Metric" + e;
        if (last) return t + "HLLC_K_L=7" + e + "[Description]" + e + "prompt1=Well" + e + longLine;
        return t + longLine + e + "HLLC_K_L=7" + e + "[Description]" + e + "prompt1=Well" + e;
    };
    const Case cases[] = {
        {"LF", file("\n", false), 3, 7},
        {"CRLF", file("\r\n", false), 3, 7},
        {"CR", file("\r", false), 3, 7},
        {"last line, no line end", file("\n", true), 6, 7},
        {"the value's own line", "[Configuration]\nUnitSystem=Metric\nHLLC_K_L=7" + std::string(kMaxTextLineLength, '0') +
                                     "\n[Description]\nprompt1=Well\n", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::UtilsFixture fx;
        const fs::path ini = fx.configFolder.Path() / "Korva2011.ini";
        std::ofstream(ini, std::ios::binary) << c.text;
        auto presenter = std::make_shared<CRecordingMessagePresenter>();
        CKorUtilsOptions o;
        o.szResourceFolder = test::UtilsSourceResources().string();
        o.szConfigFolder = fx.configFolder.Path().string();
        o.presenter = presenter;
        CKorUtils utils(o);
        EXPECT_EQ(utils.iGetUnitSystem(), 1);
        EXPECT_EQ(utils.Registry_GetString("Description", "prompt1"), "Well");
        EXPECT_EQ(utils.Registry_GetInt("Configuration", "HLLC_K_L"), c.hllc);
        EXPECT_FALSE(utils.Registry_WriteString("Description", "prompt2", "Field"));
        EXPECT_EQ(ReadAll(ini), c.text);
        const std::string said = FormatArgs(utils.szLoadString("ST_UTILS_INI_LONGLINE"),
                                            {ini.string(), std::to_string(c.line), std::to_string(kMaxTextLineLength)});
        ASSERT_EQ(presenter->Messages().size(), 1u);
        EXPECT_EQ(presenter->Messages()[0].kind, kMsgError);
        EXPECT_EQ(presenter->Messages()[0].text, said);
    }
}

TEST(UtilsConfigStore, LongLineToldAgainOnlyAfterTheFileWasSound) {
    test::UtilsFixture fx;
    const fs::path ini = fx.configFolder.Path() / "Korva2011.ini";
    const std::string broken = "[Configuration]\nHLLC_K_L=7\n" + std::string(kMaxTextLineLength + 1, 'x') + "\n";
    auto told = [&] { return fx.presenter->Messages().size(); };
    std::ofstream(ini, std::ios::binary) << broken;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 7);
    EXPECT_FALSE(fx.utils->Registry_WriteInt("Configuration", "HLLC_K_L", 8));
    EXPECT_EQ(told(), 1u);
    // A host presenter set afterwards hears it too, once.
    auto host = std::make_shared<CRecordingMessagePresenter>();
    fx.utils->SetMessagePresenter(host);
    fx.utils->Registry_GetInt("Configuration", "HLLC_K_L");
    fx.utils->Registry_GetInt("Configuration", "HLLC_K_L");
    EXPECT_EQ(host->Messages().size(), 1u);
    // Mended, written, broken again: told again.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << "[Configuration]\nHLLC_K_L=7\n";
    EXPECT_TRUE(fx.utils->Registry_WriteInt("Configuration", "HLLC_K_L", 8));
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 8);
    EXPECT_EQ(host->Messages().size(), 1u);
    std::ofstream(ini, std::ios::binary | std::ios::app) << std::string(kMaxTextLineLength + 1, 'y');
    EXPECT_EQ(fx.utils->Registry_GetInt("Configuration", "HLLC_K_L"), 8);
    EXPECT_EQ(host->Messages().size(), 2u);

    // A value that would make a line the store cannot read back is refused; the file stays sound.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << "[Configuration]\nHLLC_K_L=8\n";
    EXPECT_FALSE(fx.utils->Registry_WriteString("Description", "prompt1", std::string(kMaxTextLineLength, 'z')));
    EXPECT_EQ(ReadAll(ini), "[Configuration]\nHLLC_K_L=8\n");
    EXPECT_TRUE(fx.utils->Registry_WriteString("Description", "prompt1", std::string(kMaxTextLineLength - 8, 'z')));
    EXPECT_EQ(fx.utils->Registry_GetString("Description", "prompt1").size(), kMaxTextLineLength - 8);
    EXPECT_EQ(host->Messages().size(), 2u);
}
