// Every "ST_" key literal in the engine's sources must have a text in some string table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/utils/StringTables.h"
#include "support/utils_fixture.h"

namespace fs = std::filesystem;

TEST(UtilsStringKeys, EveryKeyInTheSourcesHasAText) {
    const fs::path src = fs::path(KORVA_SOURCE_DIR) / "src";
    // The group captures the key without its quotes. A literal counts only when the key fills it
    // from quote to quote, so "ST_A" matches and "ST_A=x" does not.
    const std::regex literal("\"(ST_[A-Za-z0-9_]+)\"");
    std::map<std::string, std::string> usedAt;  // key -> first file using it
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // The iterators point into s, so s has to outlive the loop. A key used in several files
        // keeps the first file met, since emplace leaves an existing entry alone.
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it)
            usedAt.emplace((*it)[1].str(), fs::relative(e.path(), src).string());
    }
    // An empty scan would let the final loop pass without checking a single key.
    ASSERT_FALSE(usedAt.empty());

    korva::CStringTables tables(korva::test::UtilsSourceResources() / "strings");
    std::set<std::string> known;
    for (const auto& name : tables.TableNames())
        for (const auto& [key, value] : tables.Table(name))
            if (!value.empty()) known.insert(key);
    // EXPECT, not ASSERT, so that one run lists every missing key.
    for (const auto& [key, file] : usedAt)
        EXPECT_TRUE(known.count(key)) << key << " (used in src/" << file
                                      << ") has no text in resources/strings/";
}

// A key with texts in two files of one table shows whichever file is read first: each key has one owner.
TEST(UtilsStringKeys, NoKeyHasTwoTextsInOneTable) {
    const fs::path root = korva::test::UtilsSourceResources() / "strings";
    for (const auto& table : fs::directory_iterator(root)) {
        // Only the files inside a table's folder are compared; a table file lying directly in
        // strings/ is passed over.
        if (!table.is_directory()) continue;
        std::map<std::string, std::string> definedIn;  // key -> file
        for (const auto& file : fs::directory_iterator(table.path())) {
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);) {
                const auto eq = line.find('=');
                if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
                std::string key = line.substr(0, eq);
                // "ST_A =x" and "ST_A=y" are one key. For a key of blanks alone, npos + 1 wraps to
                // 0 and the whole key is erased.
                key.erase(key.find_last_not_of(" \t") + 1);
                // On a duplicate, emplace returns the earlier entry, so it->second names the file
                // that had the key first. A key repeated within one file is reported too.
                const auto [it, added] = definedIn.emplace(key, file.path().filename().string());
                EXPECT_TRUE(added) << key << " has texts in " << it->second << " and "
                                   << file.path().filename().string() << " of " << table.path().filename().string();
            }
        }
    }
}
