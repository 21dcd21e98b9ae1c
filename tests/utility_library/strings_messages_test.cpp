/*
 * Checks how CKorUtils finds text for a key and how it hands messages to a presenter. The string
 * tests write their own small tables to a temporary folder before building the object, so each
 * expected text can be traced to a line in SetUp. The message tests run on shared resources
 * instead, and compare most captions and texts with what szLoadString returns, so rewording a
 * table does not break them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/utils/CKorUtils.h"
#include "support/utils_fixture.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as given, which matters for the byte order mark and the "\r\n"
// ending written below.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A resources folder of its own: string tables written by the test.
struct StringsFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the fixture lets go of utils before the folders
    // it was given.
    test::UtilsTempFolder resources;
    test::UtilsTempFolder config;
    std::shared_ptr<CKorUtils> utils;

    void SetUp() override {
        const fs::path s = resources.Path() / "strings";
        // In the file, ST_LINES holds backslash escapes, not line breaks, because "\\n" in C++
        // source writes a backslash and an n.
        WriteFile(s / "Main.txt", "\xEF\xBB\xBF# comment\nST_A=Text of A\n  ST_B = spaced text  \nno equals sign\n"
                                  "ST_LINES=first\\nsecond\\r\\nthird\\\\n\r\n=no key\n");
        // Written before a_area.txt, so taking the files in order of creation would wrongly give
        // "from b" for ST_C.
        WriteFile(s / "Main" / "b_area.txt", "ST_A=ignored: the table file comes first\nST_C=from b\n");
        WriteFile(s / "Main" / "a_area.txt", "ST_C=from a\nST_D=from a\n");
        WriteFile(s / "Main" / "notes.md", "ST_E=not a table file\n");
        WriteFile(s / "CFrmDemo.txt", "CFrmDemo.Text=Demo caption\nbtnOK.Text=OK\n");
        CKorUtilsOptions o;
        o.szResourceFolder = resources.Path().string();
        o.szConfigFolder = config.Path().string();
        utils = std::make_shared<CKorUtils>(o);
    }
};

}  // namespace

TEST_F(StringsFixture, TablesFromFileAndFolder) {
    EXPECT_EQ(utils->szLoadString("ST_A", "Main"), "Text of A");
    EXPECT_EQ(utils->szLoadString("ST_B", "Main"), "spaced text");
    // Escapes are read from left to right: the final \\n is an escaped backslash followed by a
    // plain n, not a line break. The "\r" that ends the line in the file is not part of the text.
    EXPECT_EQ(utils->szLoadString("ST_LINES", "Main"), "first\nsecond\r\nthird\\n");
    EXPECT_EQ(utils->szLoadString("ST_C", "Main"), "from a");  // folder files in name order, first wins
    EXPECT_EQ(utils->szLoadString("ST_D", "Main"), "from a");
    EXPECT_EQ(utils->szLoadString("ST_E", "Main"), "");
    EXPECT_EQ(utils->szLoadString("ST_MISSING", "Main"), "");
    EXPECT_EQ(utils->szLoadString("ST_A", "NoSuchTable"), "");
    // The path would lead to the existing Main.txt, so the empty result comes from refusing the
    // name and not from a missing file.
    EXPECT_EQ(utils->szLoadString("ST_A", "../strings/Main"), "");  // a table name is never a path
    EXPECT_EQ(utils->szLoadString("CFrmDemo.Text", "CFrmDemo"), "Demo caption");
}

TEST_F(StringsFixture, LocalisesControlsAndKeepsTextWithoutEntry) {
    forms::Control ok("btnOK"), cancel("btnCancel");
    ok.SetText("old");
    cancel.SetText("Cancel");
    // The key is the control's name plus ".Text", looked up in the table named by the second
    // argument.
    utils->LoadResourceString(ok, "CFrmDemo");
    utils->LoadResourceString(cancel, "CFrmDemo");
    EXPECT_EQ(ok.GetText(), "OK");
    EXPECT_EQ(cancel.GetText(), "Cancel");
}

TEST(UtilsMessages, RoutedByKindWithScriptedAnswers) {
    test::UtilsFixture fx;
    fx.presenter->ScriptAnswers({true});
    EXPECT_TRUE(fx.utils->bHandleError(kMsgQuestion, "ST_TC_ERROR1"));   // scripted Yes
    EXPECT_FALSE(fx.utils->bHandleError(kMsgQuestion2, "ST_TC_ERROR1"));  // script used up: No
    fx.utils->bHandleError(kMsgError, "ST_TC_ERROR6");
    fx.utils->bHandleError(kMsgNotice, "ST_NO_SUCH_KEY_FOR_TEST");
    auto m = fx.presenter->Messages();
    // ASSERT, because the lines below index up to m[3].
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].kind, kMsgQuestion);
    EXPECT_EQ(m[0].caption, fx.utils->szLoadString("ST_UTILS_CAPTION_QUESTION"));
    EXPECT_EQ(m[1].kind, kMsgQuestion2);
    EXPECT_EQ(m[2].kind, kMsgError);
    EXPECT_EQ(m[2].caption, fx.utils->szLoadString("ST_UTILS_CAPTION_ERROR"));
    EXPECT_EQ(m[2].text, fx.utils->szLoadString("ST_TC_ERROR6"));
    EXPECT_FALSE(m[2].text.empty());
    EXPECT_EQ(m[3].kind, kMsgNotice);
    EXPECT_EQ(m[3].text, "ST_NO_SUCH_KEY_FOR_TEST");  // a key without text is shown as the key
    // Kind and key must both match: the same key counts as shown as an error but not as a notice.
    EXPECT_TRUE(fx.HasMessage(kMsgError, "ST_TC_ERROR6"));
    EXPECT_FALSE(fx.HasMessage(kMsgNotice, "ST_TC_ERROR6"));
}

TEST(UtilsMessages, DefaultPresenterRecordsAndAnswersNo) {
    test::UtilsTempFolder config;
    CKorUtilsOptions o;
    o.szResourceFolder = test::UtilsSourceResources().string();
    o.szConfigFolder = config.Path().string();
    CKorUtils utils(o);
    ASSERT_NE(utils.RecordingPresenter(), nullptr);
    EXPECT_FALSE(utils.bHandleError(kMsgQuestion, "ST_TC_ERROR1"));
    EXPECT_EQ(utils.RecordingPresenter()->Messages().size(), 1u);

    // A host presenter replaces it.
    struct Host : IMessagePresenter {
        int shown = 0;
        // The count is at least 1 after the increment, so this host answers Yes to each question,
        // unlike the recording presenter it replaces.
        bool ShowMessage(int, const std::string&, const std::string&) override { return ++shown > 0; }
    };
    auto host = std::make_shared<Host>();
    utils.SetMessagePresenter(host);
    // Once a host is set this is null, so code that reads recorded messages must check the pointer
    // first.
    EXPECT_EQ(utils.RecordingPresenter(), nullptr);
    EXPECT_TRUE(utils.bHandleError(kMsgQuestion2, "ST_TC_ERROR1"));
    EXPECT_EQ(host->shown, 1);
}
