// Our utility library: string tables from resources/strings/, messages through a presenter, the
// configuration store "Korva2011.ini", the units database from resources/units/ and the parameter
// entry helpers.
//
// A host constructs one per engine (or lets the engine make its own), may set the configuration
// folder and a message presenter, and hands it to the engine. Every operation is safe from any
// thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "IKorUtils.h"
#include "IniStore.h"
#include "RecordingMessagePresenter.h"
#include "StringTables.h"
#include "UnitsDatabase.h"

namespace korva {

inline constexpr const char* kKorvaIniFile = "Korva2011.ini";
inline constexpr const char* kConfigSection = "Configuration";
inline constexpr const char* kUnitSystemValue = "UnitSystem";  // "Oilfield" or "Metric"

struct CKorUtilsOptions {
    std::string szResourceFolder;  // empty: ResourceFolder()
    std::string szConfigFolder;    // empty: DefaultConfigFolder()
    std::shared_ptr<IMessagePresenter> presenter;  // null: a CRecordingMessagePresenter
};

class CKorUtils : public IKorUtils {
public:
    CKorUtils();
    explicit CKorUtils(CKorUtilsOptions options);

    // $KORVA_CONFIG_DIR, else $XDG_CONFIG_HOME/korva, else ~/.config/korva.
    static std::filesystem::path DefaultConfigFolder();

    // String tables.
    std::string szLoadString(const std::string& key, const std::string& table = kKorvaStringTable,
                             const void* module = nullptr) override;
    void LoadResourceString(forms::Control& control, const std::string& dialogName,
                            const void* module = nullptr) override;

    // Messages.
    bool bHandleError(int kind, const std::string& key) override;
    bool bHandleErrorArgs(int kind, const std::string& key, const std::vector<std::string>& args) override;
    void SetMessagePresenter(std::shared_ptr<IMessagePresenter> presenter) override;
    std::shared_ptr<IMessagePresenter> MessagePresenter() const;
    // The default presenter, null once the host has set its own.
    std::shared_ptr<CRecordingMessagePresenter> RecordingPresenter() const;
    // Shows a text (not a key) through the presenter.
    bool bShowMessage(int kind, const std::string& text);

    // Configuration store.
    std::string Registry_GetString(const std::string& section, const std::string& name) override;
    int Registry_GetInt(const std::string& section, const std::string& name) override;
    bool Registry_WriteString(const std::string& section, const std::string& name,
                              const std::string& value) override;
    bool Registry_WriteInt(const std::string& section, const std::string& name, int value) override;

    // Units database.
    bool bGetTitleData(int iTitleID, sTitleData& title) override;
    double fConvertInternalToUserUnit(const sTitleData& title, double value) override;
    double fConvertUserToInternalUnit(const sTitleData& title, double value) override;
    double fConvertInternalToUserDelta(const sTitleData& title, double value) override;
    double fConvertUserToInternalDelta(const sTitleData& title, double value) override;
    // The string tables "BRMKorUtils.Korvane40" and "BRMKorUtils.KorvanePath", then the units
    // database as read from resources/units/ at construction.
    std::string szDataFilesProblem() override;
    // The title has a name, a symbol and a quantity the database knows: a value of it can be shown
    // with its name and converted to its unit.
    bool bTitleComplete(int iTitleID) const;
    // Replaces or adds one title (tests and hosts with titles of their own).
    void SetTitleData(int iTitleID, const CUnitsDatabase::Title& title);
    void SetQuantity(const std::string& name, const CUnitsDatabase::Quantity& quantity);

    // Parameter entry.
    void DisplayParameterValues(int iTitleID, forms::Control& box, forms::Control& unitLabel,
                                double internalValue) override;
    bool ReadParameterValues(int iTitleID, const forms::Control& box, double& internalValue) override;
    bool bValidateTitleValue(int iTitleID, double value, std::string& message, int mode) override;
    bool bScreenValidateType(std::span<const double> values, std::span<const int> titleIDs,
                             int count) override;
    double fConvertToDouble(const std::string& text) override;

    bool bIsProgressbarClosed() const override { return progressClosed_.load(); }
    void SetProgressbarClosed(bool closed) override { progressClosed_.store(closed); }

    // Folders and unit system.
    bool SetConfigFolder(const std::string& folder) override;
    std::string szGetConfigFolder() const override;
    std::string szGetResourceFolder() const override { return resourceFolder_.string(); }
    int iGetUnitSystem() const override { return unitSystem_.load(); }
    bool bSetUnitSystem(int system) override;

    std::filesystem::path ConfigFile() const;

private:
    std::string DefaultValue(const std::string& section, const std::string& name);
    void ReadUnitSystem();
    // Tells the user, once, that the configuration file has a line too long to read (0: none).
    void NoteLongLine(const std::filesystem::path& file, std::size_t line);

    const std::filesystem::path resourceFolder_;
    CStringTables strings_;

    mutable std::mutex mutex_;  // presenter and configuration folder
    std::shared_ptr<IMessagePresenter> presenter_;
    std::shared_ptr<CRecordingMessagePresenter> recording_;
    CIniStore store_;
    std::string longLineSaid_;  // the file and line last told of a line too long to read

    mutable std::shared_mutex unitsMutex_;
    CUnitsDatabase units_;
    std::string unitsProblem_;  // of the units database read at construction
    std::atomic<int> unitSystem_{0};

    std::atomic<bool> progressClosed_{false};
};

}  // namespace korva
