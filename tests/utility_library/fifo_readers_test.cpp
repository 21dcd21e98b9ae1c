// Data files replaced by FIFOs (or folders): reported as unreadable, never waited on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/utils/CKorUtils.h"
#include "platform/utils/IniStore.h"
#include "platform/utils/StringTables.h"
#include "platform/utils/UnitsDatabase.h"
#include "support/utils_fixture.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

void MakeFifo(const fs::path& p) {
    fs::create_directories(p.parent_path());
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
}

// Runs fn; false when it is still running after a few seconds, after which every FIFO is opened
// for writing once so that a reader blocked on one gets its end of file and the test can end.
template <class Fn>
bool FinishesPromptly(Fn fn, const std::vector<fs::path>& fifos) {
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const auto& f : fifos) {
            const int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    return false;
}

}  // namespace

TEST(UtilsFifoReaders, EachReaderReportsAFifoAsUnreadable) {
    test::UtilsTempFolder folder;
    const fs::path table = folder.Path() / "Main.txt", part = folder.Path() / "Main" / "a.txt";
    const fs::path units = folder.Path() / "units.tsv", ini = folder.Path() / "Korva2011.ini";
    for (const auto& p : {table, part, units, ini}) MakeFifo(p);
    std::ofstream(folder.Path() / "Main" / "b.txt") << "ST_B=from b\n";
    EXPECT_TRUE(FinishesPromptly(
        [&] {
            std::map<std::string, std::string> texts;
            EXPECT_FALSE(CStringTables::ReadFile(table, texts));
            CStringTables tables(folder.Path());
            EXPECT_EQ(tables.Find("Main", "ST_B"), "from b");  // the readable file of the table still counts
            CUnitsDatabase db;
            EXPECT_EQ(db.LoadFile(units), -1);
            EXPECT_EQ(db.LoadFolder(folder.Path()), 0);
            CIniStore store(ini);
            EXPECT_EQ(store.Get("Configuration", "UnitSystem"), std::nullopt);
            EXPECT_FALSE(store.Set("Configuration", "UnitSystem", "Metric"));  // never replaced
        },
        {table, part, units, ini}));
    EXPECT_TRUE(fs::is_fifo(ini));
}

TEST(UtilsFifoReaders, StartUpWithFifosInPlaceOfEveryDataFile) {
    test::UtilsTempFolder resources, config;
    const std::vector<fs::path> fifos{resources.Path() / "strings" / (std::string(kKorvaStringTable) + ".txt"),
                                      resources.Path() / "units" / "titles.tsv",
                                      config.Path() / kKorvaIniFile};
    for (const auto& p : fifos) MakeFifo(p);
    EXPECT_TRUE(FinishesPromptly(
        [&] {
            CKorUtilsOptions o;
            o.szResourceFolder = resources.Path().string();
            o.szConfigFolder = config.Path().string();
            CKorUtils utils(o);
            EXPECT_EQ(utils.szLoadString("ST_UTILS_CAPTION_ERROR"), "");
            sTitleData title;
            EXPECT_FALSE(utils.bGetTitleData(11, title));
            EXPECT_EQ(utils.Registry_GetInt(kConfigSection, kUnitSystemValue), 0);
            EXPECT_FALSE(utils.Registry_WriteString(kConfigSection, kUnitSystemValue, "Metric"));
        },
        fifos));
}
