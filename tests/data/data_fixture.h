// Shared set-up of the data-store tests: an engine whose paging folder lives in a fresh
// temporary folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"

namespace korva::testing {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korva-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        char* made = ::mkdtemp(buf.data());
        if (made) path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Paging files of a table.
inline std::filesystem::path DataFileOf(const TPR_DATA& t) { return t.szTPRFileName + ".rdf"; }
inline std::filesystem::path FlagFileOf(const TPR_DATA& t) { return t.szTPRFileName + ".dfl"; }

class DataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(base.path().empty());
        engine.szPageBasePath = base.path().string();
    }

    // A table of `rows` x `cols` whose cell (r, c) holds r * 10 + c.
    TPRPtr MakeFilled(int rows, int cols, bool inMem) {
        TPRPtr t;
        EXPECT_TRUE(engine.bCreateTPR(t, rows, cols, inMem));
        std::vector<double> v;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) v.push_back(r * 10.0 + c);
        if (rows > 0) {
            EXPECT_TRUE(engine.bPutRowData(*t, 0, rows - 1, -1, {}, v));
        }
        return t;
    }

    std::vector<double> Column(TPR_DATA& t, int col) {
        std::vector<double> v(static_cast<std::size_t>(t.lNoOfDataRows));
        if (!v.empty()) {
            EXPECT_TRUE(engine.bGetRowData(t, 0, t.lNoOfDataRows - 1, 1, col, v));
        }
        return v;
    }

    TempFolder base;
    CKorvaGlobalData engine;
};

}  // namespace korva::testing
