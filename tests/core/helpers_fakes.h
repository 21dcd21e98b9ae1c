// A small utility object for the helper tests: a units database of a few titles (one scaled, one
// shifted), string keys returned as texts, recorded messages and a parameter entry that parses the
// box text.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/utils/IKorUtils.h"

namespace korva::testing {

// Answers IKorUtils calls from maps held in memory, so tests need no resources, registry or
// dialogs. Tests can change titles and strings before a call and read messages after it. The title
// records drive the unit conversions, where user value = dMultiply * (internal value + dShift),
// and parameter entry looks up the same records to turn box text into an internal value.
class HelpersFakeUtils : public IKorUtils {
public:
    HelpersFakeUtils() {
        // Title 11: permeability, user unit scaled by 2. Title 28: temperature, shifted and scaled.
        titles[11] = Title("Permeability", "mD", 2.0, 0.0, 0.0, 1e6);
        // The shift is added before scaling: an internal 212 gives 5/9 * (212 - 32) = 100.
        titles[28] = Title("Temperature", "degC", 5.0 / 9.0, -32.0, -400.0, 1000.0);
        titles[92] = Title("Drainage area", "acres", 1.0, 0.0, 0.0, 1e9);
        // With factor 0.5 an entry of 10 is stored as 20, so a skipped conversion shows up in a
        // test.
        titles[159] = Title("Gauge error", "psi", 0.5, 0.0, 0.0, 100.0);
        titles[25] = Title("Time", "hr", 1.0, 0.0, 0.0, 1e9);
        titles[26] = Title("Rate", "m3/d", 0.159, 0.0, 0.0, 1e9);
        titles[30] = Title("Pressure", "kPa", 6.894757, 0.0, -1e9, 1e9);
    }

    // The factor comes before the shift in the argument list, although the shift is applied first.
    // Fields not set here keep the defaults of sTitleData.
    static sTitleData Title(std::string name, std::string unit, double m, double s, double lo, double hi) {
        sTitleData t;
        t.szTitleName = std::move(name);
        t.szUnitName = std::move(unit);
        t.dMultiply = m;
        t.dShift = s;
        t.dLower = lo;
        t.dUpper = hi;
        return t;
    }

    std::map<int, sTitleData> titles;
    std::map<std::string, std::string> strings;
    std::vector<std::pair<int, std::string>> messages;

    std::string szLoadString(const std::string& key, const std::string& table, const void*) override {
        auto it = strings.find(table + "/" + key);
        if (it != strings.end()) return it->second;
        // A key missing from the main table comes back as its own text, so tests can compare keys
        // directly; in other tables a missing key gives an empty string.
        return table == kKorvaStringTable ? key : std::string{};
    }
    void LoadResourceString(forms::Control& control, const std::string& dialogName, const void*) override {
        // Dialog texts share the strings map under dialog/control.Text. A control without an entry
        // keeps the text it has.
        auto it = strings.find(dialogName + "/" + control.Name() + ".Text");
        if (it != strings.end()) control.SetText(it->second);
    }
    bool bHandleError(int kind, const std::string& key) override {
        // Kept in order of arrival, so a test can check which messages came and in what sequence.
        messages.emplace_back(kind, key);
        return true;
    }
    void SetMessagePresenter(std::shared_ptr<IMessagePresenter>) override {}
    std::string Registry_GetString(const std::string&, const std::string&) override { return {}; }
    int Registry_GetInt(const std::string&, const std::string&) override { return 0; }
    bool Registry_WriteString(const std::string&, const std::string&, const std::string&) override { return true; }
    bool Registry_WriteInt(const std::string&, const std::string&, int) override { return true; }

    bool bGetTitleData(int id, sTitleData& title) override {
        auto it = titles.find(id);
        // An unknown ID leaves the caller's title as it was.
        if (it == titles.end()) return false;
        title = it->second;
        return true;
    }
    double fConvertInternalToUserUnit(const sTitleData& t, double v) override { return t.dMultiply * (v + t.dShift); }
    // Undoes the steps in reverse order: 100 / (5/9) = 180, and 180 + 32 = 212.
    double fConvertUserToInternalUnit(const sTitleData& t, double v) override { return v / t.dMultiply - t.dShift; }
    // The shift cancels in a difference of two values, so only the factor is applied: a step of
    // 180 becomes 100.
    double fConvertInternalToUserDelta(const sTitleData& t, double v) override { return t.dMultiply * v; }
    double fConvertUserToInternalDelta(const sTitleData& t, double v) override { return v / t.dMultiply; }

    void DisplayParameterValues(int, forms::Control&, forms::Control&, double) override {}
    bool ReadParameterValues(int id, const forms::Control& box, double& value) override {
        const std::string text = box.GetText();
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The whole text must be a number: 12a stops at the letter and is refused. Empty text
        // needs its own test, because strtod then stops at the terminator and would pass as 0.
        // Each failure leaves value untouched.
        if (text.empty() || end == nullptr || *end != '\0') return false;
        sTitleData t;
        if (!bGetTitleData(id, t)) return false;
        value = fConvertUserToInternalUnit(t, v);
        return true;
    }
    bool bValidateTitleValue(int id, double value, std::string& message, int) override {
        sTitleData t;
        if (!bGetTitleData(id, t)) return false;
        // The value is compared as given, without conversion, and both limits themselves are
        // accepted. For an unknown ID the method has already returned false with no message.
        if (value < t.dLower || value > t.dUpper) {
            message = t.szTitleName + " out of range";
            return false;
        }
        return true;
    }
    bool bScreenValidateType(std::span<const double>, std::span<const int>, int) override { return true; }
    double fConvertToDouble(const std::string& text) override { return std::strtod(text.c_str(), nullptr); }

    bool bIsProgressbarClosed() const override { return closed_; }
    void SetProgressbarClosed(bool closed) override { closed_ = closed; }

private:
    bool closed_ = false;
};

}  // namespace korva::testing
