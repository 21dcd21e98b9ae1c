// The utility library the engine calls: string tables, messages, the configuration store,
// the units database and the parameter entry helpers.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../forms/control_base.h"
#include "../../support/multicast_event.h"

namespace korva {

// Title record of the units database: names and conversion of one parameter or result.
struct sTitleData {
    std::string szTitleName;
    std::string szTitleSymbol;
    std::string szUnitName;
    std::string szExpFormat;
    double dMultiply = 1.0;
    double dShift = 0.0;
    double dLower = 0.0;
    double dUpper = 0.0;
    int iReserved1 = 0;
    int iReserved2 = 0;
};

// Message box kinds of bHandleError.
enum : int {
    kMsgNotice = 100,
    kMsgError = 101,
    kMsgQuestion = 102,
    kMsgQuestion2 = 104,
};

inline constexpr const char* kKorvaStringTable = "BRMKorUtils.Korvane40";
inline constexpr const char* kKorvaPathTable = "BRMKorUtils.KorvanePath";

// Shows a message box and returns its answer (true for Yes/OK on questions).
class IMessagePresenter {
public:
    virtual ~IMessagePresenter() = default;
    virtual bool ShowMessage(int kind, const std::string& caption, const std::string& text) = 0;
};

class IKorUtils {
public:
    virtual ~IKorUtils() = default;

    // String tables.
    virtual std::string szLoadString(const std::string& key, const std::string& table = kKorvaStringTable,
                                     const void* module = nullptr) = 0;
    virtual void LoadResourceString(forms::Control& control, const std::string& dialogName,
                                    const void* module = nullptr) = 0;

    // Messages. Kinds 102 and 104 are questions: the answer is returned.
    virtual bool bHandleError(int kind, const std::string& key) = 0;
    // The same message with the placeholders {0}, {1} ... of the key's text filled with `args`
    // (row numbers, test periods). An implementation without formatting shows the key's message.
    virtual bool bHandleErrorArgs(int kind, const std::string& key, const std::vector<std::string>& args) {
        (void)args;
        return bHandleError(kind, key);
    }
    virtual void SetMessagePresenter(std::shared_ptr<IMessagePresenter> presenter) = 0;

    // Configuration store.
    virtual std::string Registry_GetString(const std::string& section, const std::string& name) = 0;
    virtual int Registry_GetInt(const std::string& section, const std::string& name) = 0;
    virtual bool Registry_WriteString(const std::string& section, const std::string& name,
                                      const std::string& value) = 0;
    virtual bool Registry_WriteInt(const std::string& section, const std::string& name, int value) = 0;

    // Units database.
    virtual bool bGetTitleData(int iTitleID, sTitleData& title) = 0;
    virtual double fConvertInternalToUserUnit(const sTitleData& title, double value) = 0;
    virtual double fConvertUserToInternalUnit(const sTitleData& title, double value) = 0;
    // Differences (delta units) and log-axis values: the factor alone.
    virtual double fConvertInternalToUserDelta(const sTitleData& title, double value) = 0;
    virtual double fConvertUserToInternalDelta(const sTitleData& title, double value) = 0;

    // Parameter entry.
    virtual void DisplayParameterValues(int iTitleID, forms::Control& box, forms::Control& unitLabel,
                                        double internalValue) = 0;
    virtual bool ReadParameterValues(int iTitleID, const forms::Control& box, double& internalValue) = 0;
    virtual bool bValidateTitleValue(int iTitleID, double value, std::string& message, int mode) = 0;
    virtual bool bScreenValidateType(std::span<const double> values, std::span<const int> titleIDs,
                                     int count) = 0;
    virtual double fConvertToDouble(const std::string& text) = 0;

    // Progress-bar cancel flag.
    virtual bool bIsProgressbarClosed() const = 0;
    virtual void SetProgressbarClosed(bool closed) = 0;

    // Multiphase conversion and shift of a result by title ID; each utility object has its own pair.
    MulticastEvent<double(const void* sender, int iTitleData)> MultiphaseConversionEvent;
    MulticastEvent<double(const void* sender, int iTitleData)> MultiphaseShiftEvent;

    // The factor and the shift of a result for a multiphase analysis, as the subscribed engine
    // answers; 1.0 and 0.0 when nobody answers.
    double dMultiphaseConversionFactor(int iTitleData) const {
        return MultiphaseConversionEvent.Raise(this, iTitleData).value_or(1.0);
    }
    double dMultiphaseShiftValue(int iTitleData) const {
        return MultiphaseShiftEvent.Raise(this, iTitleData).value_or(0.0);
    }

    // Why the units database or the engine's string tables cannot serve, naming the file or folder
    // at fault; empty when they can (and for an implementation without such files).
    virtual std::string szDataFilesProblem() { return {}; }

    // Folders and the user unit system. An implementation that cannot change them ignores the
    // setters (their result says whether the change was made).
    virtual bool SetConfigFolder(const std::string& /*folder*/) { return false; }
    virtual std::string szGetConfigFolder() const { return {}; }
    virtual std::string szGetResourceFolder() const { return {}; }
    // 0 oilfield (the internal units), 1 metric.
    virtual int iGetUnitSystem() const { return 0; }
    virtual bool bSetUnitSystem(int /*system*/) { return false; }
};

}  // namespace korva
