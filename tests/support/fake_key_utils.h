// An in-memory utility object for tests that do not need the real string tables or units
// database:
//   - texts: what SetText gave; otherwise the key itself, in the tables that keyFallback names
//     (every table, the main string table only, or none: then the text is empty);
//     LoadResourceString records each (dialog, control) and sets "<control>.Text" of the dialog's
//     table when one was set;
//   - messages: every bHandleError is recorded as (kind, key) and answered with messageAnswer;
//   - units: the titles map (empty until a test fills it; AddScaledTitle / AddShiftedTitle make
//     the usual scaled and shifted units), user value = multiply x (internal + shift);
//   - parameter entry: ReadParameterValues parses the box text (a number and nothing else) and
//     converts it with the title; bValidateTitleValue checks the title's bounds;
//   - the configuration store is inert (reads give "" and 0, writes succeed), the progress-bar flag
//     is kept.
#pragma once

#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/utils/IKorUtils.h"

namespace korva::test {

class FakeKeyUtils : public IKorUtils {
public:
    // The tables whose unset texts are their keys.
    enum class KeyFallback { kEveryTable, kMainTableOnly, kNone };

    KeyFallback keyFallback = KeyFallback::kEveryTable;
    bool messageAnswer = false;  // what bHandleError returns, for every kind

    std::map<int, sTitleData> titles;
    std::vector<std::pair<int, std::string>> messages;          // (kind, key) of bHandleError
    std::vector<std::pair<std::string, std::string>> localised;  // (dialog, control) of LoadResourceString

    void SetText(const std::string& table, const std::string& key, std::string text) {
        texts_[{table, key}] = std::move(text);
    }
    void ClearText(const std::string& table, const std::string& key) { texts_.erase({table, key}); }

    static sTitleData Title(std::string name, std::string unit, double multiply, double shift,
                            double lower = -std::numeric_limits<double>::max(),
                            double upper = std::numeric_limits<double>::max()) {
        sTitleData t;
        t.szTitleName = std::move(name);
        t.szUnitName = std::move(unit);
        t.dMultiply = multiply;
        t.dShift = shift;
        t.dLower = lower;
        t.dUpper = upper;
        return t;
    }
    void AddPlainTitle(int id) { titles[id] = sTitleData{}; }
    void AddScaledTitle(int id, double multiply) { titles[id] = Title("", "", multiply, 0.0); }
    void AddShiftedTitle(int id, double multiply, double shift) { titles[id] = Title("", "", multiply, shift); }

    std::string szLoadString(const std::string& key, const std::string& table, const void*) override {
        auto it = texts_.find({table, key});
        if (it != texts_.end()) return it->second;
        switch (keyFallback) {
            case KeyFallback::kEveryTable: return key;
            case KeyFallback::kMainTableOnly: return table == kKorvaStringTable ? key : std::string{};
            case KeyFallback::kNone: break;
        }
        return {};
    }
    void LoadResourceString(forms::Control& control, const std::string& dialogName, const void*) override {
        localised.emplace_back(dialogName, control.Name());
        auto it = texts_.find({dialogName, control.Name() + ".Text"});
        if (it != texts_.end()) control.SetText(it->second);
    }

    bool bHandleError(int kind, const std::string& key) override {
        messages.emplace_back(kind, key);
        return messageAnswer;
    }
    void SetMessagePresenter(std::shared_ptr<IMessagePresenter>) override {}

    std::string Registry_GetString(const std::string&, const std::string&) override { return {}; }
    int Registry_GetInt(const std::string&, const std::string&) override { return 0; }
    bool Registry_WriteString(const std::string&, const std::string&, const std::string&) override { return true; }
    bool Registry_WriteInt(const std::string&, const std::string&, int) override { return true; }

    bool bGetTitleData(int id, sTitleData& title) override {
        auto it = titles.find(id);
        if (it == titles.end()) return false;
        title = it->second;
        return true;
    }
    double fConvertInternalToUserUnit(const sTitleData& t, double v) override { return t.dMultiply * (v + t.dShift); }
    double fConvertUserToInternalUnit(const sTitleData& t, double v) override { return v / t.dMultiply - t.dShift; }
    double fConvertInternalToUserDelta(const sTitleData& t, double v) override { return t.dMultiply * v; }
    double fConvertUserToInternalDelta(const sTitleData& t, double v) override { return v / t.dMultiply; }

    void DisplayParameterValues(int, forms::Control&, forms::Control&, double) override {}
    bool ReadParameterValues(int id, const forms::Control& box, double& value) override {
        const std::string text = box.GetText();
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || end == nullptr || *end != '\0') return false;
        sTitleData t;
        if (!bGetTitleData(id, t)) return false;
        value = fConvertUserToInternalUnit(t, v);
        return true;
    }
    bool bValidateTitleValue(int id, double value, std::string& message, int) override {
        sTitleData t;
        if (!bGetTitleData(id, t)) return false;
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
    std::map<std::pair<std::string, std::string>, std::string> texts_;
    bool closed_ = false;
};

}  // namespace korva::test
