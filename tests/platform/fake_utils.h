// A utility object for the forms tests: string tables from a map, every other operation inert.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/utils/IKorUtils.h"

namespace korva::testing_platform {

// Tests fill texts before the code under test runs and read localised afterwards. A missing text
// is no error: szLoadString gives an empty string, and LoadResourceString leaves the control's
// text as it was. Registry reads come back empty or zero, registry writes report false, and both
// validators accept whatever they get.
class FakeUtils : public IKorUtils {
public:
    // "<table>|<key>" -> text; LoadResourceString looks up "<dialog>|<control>.Text".
    std::map<std::string, std::string> texts;
    // Grows by one entry per LoadResourceString call, in call order and with repeats, even when no
    // text was found.
    std::vector<std::pair<std::string, std::string>> localised;  // (dialog, control)

    // The arguments come key first but the map key is table first: key "A" in table "T" is looked
    // up as "T|A".
    std::string szLoadString(const std::string& key, const std::string& table, const void*) override {
        auto it = texts.find(table + "|" + key);
        return it == texts.end() ? std::string{} : it->second;
    }
    void LoadResourceString(forms::Control& control, const std::string& dialogName, const void*) override {
        localised.emplace_back(dialogName, control.Name());
        auto it = texts.find(dialogName + "|" + control.Name() + ".Text");
        if (it != texts.end()) control.SetText(it->second);
    }
    bool bHandleError(int, const std::string&) override { return false; }
    void SetMessagePresenter(std::shared_ptr<IMessagePresenter>) override {}
    std::string Registry_GetString(const std::string&, const std::string&) override { return {}; }
    int Registry_GetInt(const std::string&, const std::string&) override { return 0; }
    bool Registry_WriteString(const std::string&, const std::string&, const std::string&) override { return false; }
    bool Registry_WriteInt(const std::string&, const std::string&, int) override { return false; }
    bool bGetTitleData(int, sTitleData&) override { return false; }
    // All four conversions hand the value back, so internal and user units are equal whatever
    // title is passed.
    double fConvertInternalToUserUnit(const sTitleData&, double v) override { return v; }
    double fConvertUserToInternalUnit(const sTitleData&, double v) override { return v; }
    double fConvertInternalToUserDelta(const sTitleData&, double v) override { return v; }
    double fConvertUserToInternalDelta(const sTitleData&, double v) override { return v; }
    void DisplayParameterValues(int, forms::Control&, forms::Control&, double) override {}
    // Returns false and leaves the output argument untouched.
    bool ReadParameterValues(int, const forms::Control&, double&) override { return false; }
    bool bValidateTitleValue(int, double, std::string&, int) override { return true; }
    bool bScreenValidateType(std::span<const double>, std::span<const int>, int) override { return true; }
    double fConvertToDouble(const std::string&) override { return 0.0; }
    bool bIsProgressbarClosed() const override { return false; }
    void SetProgressbarClosed(bool) override {}
};

}  // namespace korva::testing_platform
