// Data files replaced by FIFOs (or folders): reported as unreadable, never waited on; a data file
// whose read fails is reported with the reason that read found.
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
#include "support/regular_file.h"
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

// The reason given is the failed read's own: a file that opens but holds a line too long to read
// is said to hold one, not to be a file that "cannot be read" (which a second open finds nothing
// wrong with).
TEST(UtilsFifoReaders, UnreadableDataFileIsReportedWithTheReasonOfItsRead) {
    test::UtilsTempFolder folder;
    const fs::path units = folder.Path() / "units", strings = folder.Path() / "strings";
    fs::create_directories(units);
    fs::create_directories(strings / "Main");
    const std::string longLine(kMaxTextLineLength + 1, 'x');
    const std::string why = ": a line longer than " + std::to_string(kMaxTextLineLength) + " characters";
    std::ofstream(units / "quantities.tsv") << "Quantity\tOilfield\tMetric\nPressure\tpsi\tkPa\n" << longLine << "\n";
    std::ofstream(units / "titles.tsv") << "ID\tName\tQuantity\n11\tPermeability\tPermeability\n";
    std::ofstream(strings / "Main" / "a.txt") << "ST_A=a\n" << longLine << "\n";
    std::ofstream(strings / "Main" / "b.txt") << "ST_B=b\n";
    CUnitsDatabase db;
    db.LoadFolder(units);
    EXPECT_EQ(db.Problem(), (units / "quantities.tsv").string() + why);
    std::string problem;
    EXPECT_EQ(db.LoadFile(units / "quantities.tsv", &problem), -1);
    EXPECT_EQ(problem, why.substr(2));
    CStringTables tables(strings);
    EXPECT_EQ(tables.Find("Main", "ST_B"), "b");
    EXPECT_EQ(tables.Problem("Main"), (strings / "Main" / "a.txt").string() + why);
}
