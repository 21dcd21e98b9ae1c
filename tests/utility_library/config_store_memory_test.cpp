// A configuration write where memory runs out part way: it answers false with the no-memory
// message and leaves the file as it was, or stores the value whole; nothing reaches the host as an
// exception, and the process goes on.
#define KORVA_TEST_REPLACE_OPERATOR_NEW
#include "support/allocation_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/utils/CKorUtils.h"
#include "support/utils_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Memory runs out at each allocation of the write in turn, in a folder that also holds the
// temporary of a writer that ended (which the write removes) and files of others (which stay).
TEST(UtilsConfigStoreWithoutMemory, WriteAnswersFalseWithAMessageAndLeavesTheFileAsItWas) {
    test::UtilsFixture fx;
    ASSERT_TRUE(fx.utils->Registry_WriteString("Configuration", "Korva-run", "first"));
    const fs::path folder = fx.configFolder.Path(), file = fx.utils->ConfigFile();
    const std::string before = ReadAll(file);
    const fs::path stale = folder / "Korva2011.ini.korva-tmp-2147483646-0";
    std::set<std::string> others;
    for (int i = 0; i < 32; ++i) {
        const std::string name = "other-" + std::to_string(i) + ".ini";
        std::ofstream(folder / name) << "x";
        others.insert(name);
    }
    int refused = 0;
    for (long long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        std::ofstream(stale) << "half";
        fx.presenter->ClearMessages();
        bool bWritten = true;
        test::AllocationFailure failure(n);
        EXPECT_NO_THROW(bWritten = fx.utils->Registry_WriteString("Configuration", "Korva-run", "second"));
        failure.Stop();
        if (!failure.Failed()) {
            EXPECT_TRUE(bWritten);
            EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "Korva-run"), "second");
            EXPECT_FALSE(fs::exists(stale));
            break;
        }
        if (bWritten) {
            EXPECT_EQ(fx.utils->Registry_GetString("Configuration", "Korva-run"), "second");
            ASSERT_TRUE(fx.utils->Registry_WriteString("Configuration", "Korva-run", "first"));
        } else {
            ++refused;
            EXPECT_EQ(ReadAll(file), before);
            EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_COMMAND_ERROR1"));
        }
        // Nothing of the write is left beside the file, and the files of others stay.
        std::set<std::string> left;
        for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
        left.erase(stale.filename().string());
        std::set<std::string> expected = others;
        expected.insert({"Korva2011.ini", "Korva2011.ini.lock"});
        EXPECT_EQ(left, expected);
        if (HasFailure()) break;
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace korva
