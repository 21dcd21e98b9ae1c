// Utility object for the plot-record tests: texts are their keys, messages are recorded, and the
// units database knows a plain unit (1), a scaled unit (2: x10) and a shifted unit (3: x2, +5).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/utils/IKorUtils.h"

namespace korva::test {

// Keeps its state in two public members, so a test can read the messages in the order they came or
// change a unit before a call. The overrides that play no part give a fixed answer: registry reads
// come back empty or 0, writes and validation succeed, and reading parameter values fails.
class PlotRecFakeUtils : public IKorUtils {
public:
    std::vector<std::pair<int, std::string>> messages;
    std::map<int, sTitleData> titles{
        {1, {}},
        {2, {"", "", "", "", 10.0, 0.0, 0, 0, 0, 0}},
        {3, {"", "", "", "", 2.0, 5.0, 0, 0, 0, 0}},
    };

    std::string szLoadString(const std::string& key, const std::string&, const void*) override { return key; }
    void LoadResourceString(forms::Control&, const std::string&, const void*) override {}
    // Stores kind and key before returning false, so a test can compare both exactly.
    bool bHandleError(int kind, const std::string& key) override {
        messages.emplace_back(kind, key);
        return false;
    }
    void SetMessagePresenter(std::shared_ptr<IMessagePresenter>) override {}
    std::string Registry_GetString(const std::string&, const std::string&) override { return {}; }
    int Registry_GetInt(const std::string&, const std::string&) override { return 0; }
    bool Registry_WriteString(const std::string&, const std::string&, const std::string&) override { return true; }
    bool Registry_WriteInt(const std::string&, const std::string&, int) override { return true; }
    // An id outside the map returns false and leaves t as the caller had it.
    bool bGetTitleData(int id, sTitleData& t) override {
        auto it = titles.find(id);
        if (it == titles.end()) return false;
        t = it->second;
        return true;
    }
    // The shift is added before the factor: unit 3 turns 10 into 2 * (10 + 5) = 30, and the
    // inverse gives 30 / 2 - 5 = 10.
    double fConvertInternalToUserUnit(const sTitleData& t, double v) override { return t.dMultiply * (v + t.dShift); }
    double fConvertUserToInternalUnit(const sTitleData& t, double v) override { return v / t.dMultiply - t.dShift; }
    // A difference takes the factor alone, because the shift cancels between its two ends: 10
    // becomes 20 in unit 3.
    double fConvertInternalToUserDelta(const sTitleData& t, double v) override { return t.dMultiply * v; }
    double fConvertUserToInternalDelta(const sTitleData& t, double v) override { return v / t.dMultiply; }
    void DisplayParameterValues(int, forms::Control&, forms::Control&, double) override {}
    bool ReadParameterValues(int, const forms::Control&, double&) override { return false; }
    bool bValidateTitleValue(int, double, std::string&, int) override { return true; }
    bool bScreenValidateType(std::span<const double>, std::span<const int>, int) override { return true; }
    // std::stod throws when the text does not begin with a number.
    double fConvertToDouble(const std::string& s) override { return std::stod(s); }
    bool bIsProgressbarClosed() const override { return false; }
    void SetProgressbarClosed(bool) override {}
};

}  // namespace korva::test
