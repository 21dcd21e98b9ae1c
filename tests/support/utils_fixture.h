// Test helpers for code that calls the utility library.
//
// UtilsFixture is a plain object (use it as a member of a test fixture or as a local):
//   korva::test::UtilsFixture fx;          // a CKorUtils with a fresh temporary configuration
//                                          // folder (removed with fx), the real resources folder
//                                          // and a recording message presenter
//   auto engine = std::make_shared<korva::CKorvaGlobalData>(fx.utils);
//   fx.presenter->ScriptAnswers({true, false});  // the next two questions: Yes, then No;
//                                                // unscripted questions get No
//   fx.presenter->Messages();              // every message shown: kind, caption, text, answer
//   fx.HasMessage(korva::kMsgError, "ST_TC_ERROR6")  // was the text of that key shown?
//   fx.UseMetricUnits();                   // the user's unit system becomes metric
//   fx.UseTestUnits();                     // adds the scaled and the shifted test titles below
//   fx.OverrideTitle(11, 2.0, 0.0, "mdX"); // makes a real title convert as given
//
// Test titles of UseTestUnits (internal value x, user value u = multiply x (x + shift)):
//   kUtilsScaledTitle  "Scaled test value"  unit "sc"  u = 2.5 x       bounds 0 .. 100
//   kUtilsShiftedTitle "Shifted test value" unit "sh"  u = 2 (x + 10)  bounds -10 .. 1000
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/utils/CKorUtils.h"

namespace korva::test {

inline constexpr int kUtilsScaledTitle = 9001;
inline constexpr int kUtilsShiftedTitle = 9002;

// A fresh empty folder under the system's temporary folder, removed on destruction.
class UtilsTempFolder {
public:
    UtilsTempFolder();
    ~UtilsTempFolder();
    UtilsTempFolder(const UtilsTempFolder&) = delete;
    UtilsTempFolder& operator=(const UtilsTempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The resources folder of the source tree.
std::filesystem::path UtilsSourceResources();

struct UtilsFixture {
    UtilsFixture();

    UtilsTempFolder configFolder;
    std::shared_ptr<CRecordingMessagePresenter> presenter;
    std::shared_ptr<CKorUtils> utils;

    void UseMetricUnits() { utils->bSetUnitSystem(1); }
    void UseOilfieldUnits() { utils->bSetUnitSystem(0); }
    void UseTestUnits();
    // Gives a title its own unit and conversion in both unit systems (names and bounds are kept).
    void OverrideTitle(int titleID, double multiply, double shift, const std::string& unit);

    // True when a message of this kind showed the text of the key (or the key itself).
    bool HasMessage(int kind, const std::string& key) const;
};

}  // namespace korva::test
