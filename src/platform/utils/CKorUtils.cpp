/*
 * Reads and writes settings, looks up texts, shows messages and converts values between internal
 * and user units, passing much of the work to an ini store, string tables and a units database. A
 * message goes from its key through the string tables to the current presenter. The unit system is
 * cached in an atomic, read from the configuration file at construction and after a folder change,
 * and used by title lookups. One mutex guards the presenter and the store, a shared one the units.
 * Code holding the first must not call a method that locks it again, as it is not recursive.
 */
#include "platform/utils/CKorUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string_view>
#include <system_error>

#include "support/ascii_case.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "support/paths.h"
#include "support/regular_file.h"

namespace korva {
namespace fs = std::filesystem;
namespace {

// The unit system a stored value names: "Metric" (any case) or "1", else oilfield.
int UnitSystemOf(std::string_view v) {
    // A blank value has no first non-blank character and becomes empty, so it falls to oilfield; "
    // METRIC\r" is trimmed and matches.
    const auto b = v.find_first_not_of(" \t\r\n");
    v = b == std::string_view::npos ? std::string_view{} : v.substr(b, v.find_last_not_of(" \t\r\n") - b + 1);
    const bool bMetric = v == "1" || EqualsNoCase(v, "metric");
    return static_cast<int>(bMetric ? UnitSystem::Metric : UnitSystem::Oilfield);
}

// The message of an operation that memory ran out for.
constexpr const char* kNoMemoryKey = "ST_COMMAND_ERROR1";

fs::path ChooseResourceFolder(const std::string& given) {
    return given.empty() ? ResourceFolder() : fs::path(given);
}

}  // namespace

CKorUtils::CKorUtils() : CKorUtils(CKorUtilsOptions{}) {}

CKorUtils::CKorUtils(CKorUtilsOptions options)
    : resourceFolder_(ChooseResourceFolder(options.szResourceFolder)), strings_(resourceFolder_ / "strings") {
    if (options.presenter) {
        presenter_ = std::move(options.presenter);
    } else {
        // Both pointers share one object, so a host can fetch the recorded messages through
        // RecordingPresenter().
        recording_ = std::make_shared<CRecordingMessagePresenter>();
        presenter_ = recording_;
    }
    const fs::path config = options.szConfigFolder.empty() ? DefaultConfigFolder() : fs::path(options.szConfigFolder);
    store_.SetFile(config / kKorvaIniFile);
    units_.LoadFolder(resourceFolder_ / "units");
    // Copied once and not written again, so szDataFilesProblem() can read it without the units
    // lock.
    unitsProblem_ = units_.Problem();
    // Must come after the presenter and the store's file are set: it reads that file, and a line
    // too long to read is reported through the presenter.
    ReadUnitSystem();
}

fs::path CKorUtils::DefaultConfigFolder() {
    // A variable that is set but empty counts as unset. This one names the folder itself, while
    // XDG_CONFIG_HOME=/x gives /x/korva.
    if (const char* dir = std::getenv("KORVA_CONFIG_DIR"); dir && *dir) return fs::path(dir);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "korva";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "korva";
    return fs::path(".config") / "korva";
}

// ---------------------------------------------------------------- string tables

std::string CKorUtils::szLoadString(const std::string& key, const std::string& table, const void* /*module*/) {
    // A missing key and an empty text both come back as an empty string, which callers take as "no
    // text".
    return strings_.Find(table.empty() ? std::string(kKorvaStringTable) : table, key).value_or(std::string{});
}

void CKorUtils::LoadResourceString(forms::Control& control, const std::string& dialogName, const void* /*module*/) {
    if (control.Name().empty()) return;
    // A control named "btnOk" takes the text of key "btnOk.Text" from the dialog's table; without
    // one it keeps the text it has.
    std::string text = szLoadString(control.Name() + ".Text", dialogName);
    if (!text.empty()) control.SetText(text);
}

// ---------------------------------------------------------------- messages

void CKorUtils::SetMessagePresenter(std::shared_ptr<IMessagePresenter> presenter) {
    std::lock_guard lock(mutex_);
    if (presenter) {
        presenter_ = std::move(presenter);
        recording_.reset();
    } else {
        recording_ = std::make_shared<CRecordingMessagePresenter>();
        presenter_ = recording_;
    }
    longLineSaid_.clear();  // the new presenter has not been told
}

std::shared_ptr<IMessagePresenter> CKorUtils::MessagePresenter() const {
    // The caller gets its own reference, so a presenter replaced while it is showing a message
    // stays alive until that call ends.
    std::lock_guard lock(mutex_);
    return presenter_;
}

std::shared_ptr<CRecordingMessagePresenter> CKorUtils::RecordingPresenter() const {
    std::lock_guard lock(mutex_);
    return recording_;
}

bool CKorUtils::bShowMessage(int kind, const std::string& text) {
    const char* captionKey = kind == kMsgError                               ? "ST_UTILS_CAPTION_ERROR"
                             : (kind == kMsgQuestion || kind == kMsgQuestion2) ? "ST_UTILS_CAPTION_QUESTION"
                                                                               : "ST_UTILS_CAPTION_NOTICE";
    std::string caption = szLoadString(captionKey);
    // The lock is released before the message is shown, so a presenter may call back into this
    // object without a deadlock.
    auto presenter = MessagePresenter();
    return presenter ? presenter->ShowMessage(kind, caption, text) : false;
}

bool CKorUtils::bHandleError(int kind, const std::string& key) {
    std::string text = szLoadString(key);
    // A key without a text still tells the user which message it was.
    if (text.empty()) text = key;
    return bShowMessage(kind, text);
}

bool CKorUtils::bHandleErrorArgs(int kind, const std::string& key, const std::vector<std::string>& args) {
    std::string text = szLoadString(key);
    // Without a text there are no placeholders to fill, so the key is shown alone and the
    // arguments are dropped.
    if (text.empty()) return bShowMessage(kind, key);
    return bShowMessage(kind, FormatArgs(text, args));
}

// ---------------------------------------------------------------- configuration store

std::string CKorUtils::DefaultValue(const std::string& section, const std::string& name) {
    if (!EqualsNoCase(section, kConfigSection)) return {};
    std::error_code ec;
    if (EqualsNoCase(name, "Korva-data")) return resourceFolder_.string();
    if (EqualsNoCase(name, "Korva-TypeCurve")) {
        fs::path typeCurves = resourceFolder_ / "typecurves";
        // The error_code overload does not throw on a file system error; a folder that cannot be
        // examined counts as absent.
        return fs::is_directory(typeCurves, ec) ? typeCurves.string() : resourceFolder_.string();
    }
    return {};
}

void CKorUtils::NoteLongLine(const fs::path& file, std::size_t line) {
    // Said once for a file and line; a read that finds the file sound again ends that.
    const std::string what = line == 0 ? std::string{} : file.string() + '\n' + std::to_string(line);
    {
        // The block ends before the message is shown, because showing it takes this mutex again to
        // fetch the presenter.
        std::lock_guard lock(mutex_);
        if (longLineSaid_ == what) return;
        longLineSaid_ = what;
    }
    if (line != 0)
        bHandleErrorArgs(kMsgError, "ST_UTILS_INI_LONGLINE",
                         {file.string(), std::to_string(line), std::to_string(kMaxTextLineLength)});
}

std::string CKorUtils::Registry_GetString(const std::string& section, const std::string& name) {
    CIniStore store;
    {
        std::lock_guard lock(mutex_);
        // Working on a copy keeps file access outside the lock; a folder change made meanwhile
        // applies from the next call.
        store = store_;
    }
    std::size_t longLine = 0;
    std::optional<std::string> v = store.Get(section, name, &longLine);
    NoteLongLine(store.File(), longLine);
    // A value stored as empty is returned as empty; the default is for a value that was not found.
    if (v) return *v;
    return DefaultValue(section, name);
}

int CKorUtils::Registry_GetInt(const std::string& section, const std::string& name) {
    return ParseIntOrZero(Registry_GetString(section, name));
}

bool CKorUtils::Registry_WriteString(const std::string& section, const std::string& name,
                                     const std::string& value) try {
    CIniStore store;
    {
        std::lock_guard lock(mutex_);
        store = store_;
    }
    std::size_t longLine = 0;
    bool ok = store.Set(section, name, value, &longLine);
    // Keeps the cached unit system in step when the setting is written through this general
    // method, and only once the file holds it.
    if (ok && EqualsNoCase(section, kConfigSection) && EqualsNoCase(name, kUnitSystemValue))
        unitSystem_.store(UnitSystemOf(value));
    // Zero is not passed on here: Set() also reports 0 when it gives up before reading the file,
    // which does not show that the file is sound again.
    if (longLine != 0) NoteLongLine(store.File(), longLine);
    return ok;
} catch (const std::bad_alloc&) {
    // The file is as it was, or holds the value whole (it is replaced by a rename); the user is
    // told when the message can be shown.
    try {
        // Building the message needs memory too, so a second failure is swallowed here instead of
        // leaving the handler.
        bHandleError(kMsgError, kNoMemoryKey);
    } catch (...) {
    }
    return false;
}

bool CKorUtils::Registry_WriteInt(const std::string& section, const std::string& name, int value) {
    return Registry_WriteString(section, name, std::to_string(value));
}

bool CKorUtils::SetConfigFolder(const std::string& folder) {
    {
        std::lock_guard lock(mutex_);
        store_.SetFile((folder.empty() ? DefaultConfigFolder() : fs::path(folder)) / kKorvaIniFile);
    }
    // Runs after the lock is released, since reading the setting takes it again. A new folder
    // without a stored unit system switches to oilfield.
    ReadUnitSystem();
    return true;
}

std::string CKorUtils::szGetConfigFolder() const {
    std::lock_guard lock(mutex_);
    return store_.File().parent_path().string();
}

fs::path CKorUtils::ConfigFile() const {
    std::lock_guard lock(mutex_);
    return store_.File();
}

void CKorUtils::ReadUnitSystem() {
    unitSystem_.store(UnitSystemOf(Registry_GetString(kConfigSection, kUnitSystemValue)));
}

bool CKorUtils::bSetUnitSystem(int system) {
    if (system != static_cast<int>(UnitSystem::Oilfield) && system != static_cast<int>(UnitSystem::Metric))
        return false;
    unitSystem_.store(system);
    return Registry_WriteString(kConfigSection, kUnitSystemValue, system == 1 ? "Metric" : "Oilfield");
}

// ---------------------------------------------------------------- units database

bool CKorUtils::bGetTitleData(int iTitleID, sTitleData& title) {
    std::optional<sTitleData> found;
    {
        // Lookups share this lock and run side by side; SetTitleData() and SetQuantity() take it
        // exclusively.
        std::shared_lock lock(unitsMutex_);
        found = units_.Lookup(iTitleID, static_cast<UnitSystem>(unitSystem_.load()));
    }
    // An unknown title (and -1, -999: no unit) converts by identity and has no names.
    title = found.value_or(sTitleData{});
    return found.has_value();
}

std::string CKorUtils::szDataFilesProblem() {
    // The string tables first: without them no message has its text.
    for (const char* table : {kKorvaStringTable, kKorvaPathTable})
        if (std::string problem = strings_.Problem(table); !problem.empty()) return "string table " + problem;
    if (!unitsProblem_.empty()) return "units database " + unitsProblem_;
    return {};
}

bool CKorUtils::bTitleComplete(int iTitleID) const {
    // Held until the last test, because the pointer refers to a title inside the database that
    // SetTitleData() could replace.
    std::shared_lock lock(unitsMutex_);
    const CUnitsDatabase::Title* t = units_.FindTitle(iTitleID);
    return t && !t->name.empty() && !t->symbol.empty() && units_.FindQuantity(t->quantity);
}

void CKorUtils::SetTitleData(int iTitleID, const CUnitsDatabase::Title& title) {
    std::unique_lock lock(unitsMutex_);
    units_.SetTitle(iTitleID, title);
}

void CKorUtils::SetQuantity(const std::string& name, const CUnitsDatabase::Quantity& quantity) {
    std::unique_lock lock(unitsMutex_);
    units_.SetQuantity(name, quantity);
}

double CKorUtils::fConvertInternalToUserUnit(const sTitleData& title, double value) {
    // The shift is added first, so it is in internal units. With factor 5/9 and shift -32, 212
    // becomes 5/9 * 180 = 100.
    return title.dMultiply * (value + title.dShift);
}

double CKorUtils::fConvertUserToInternalUnit(const sTitleData& title, double value) {
    // A factor of 0 cannot be divided by, so it is treated as 1 and only the shift is undone.
    // Otherwise the steps run in reverse: 100 / (5/9) + 32 = 212.
    if (title.dMultiply == 0.0) return value - title.dShift;
    return value / title.dMultiply - title.dShift;
}

// The shift cancels out in a difference: with factor 5/9, a step of 18 becomes 10 whatever the
// shift.
double CKorUtils::fConvertInternalToUserDelta(const sTitleData& title, double value) { return title.dMultiply * value; }

double CKorUtils::fConvertUserToInternalDelta(const sTitleData& title, double value) {
    return title.dMultiply == 0.0 ? value : value / title.dMultiply;
}

// ---------------------------------------------------------------- parameter entry

void CKorUtils::DisplayParameterValues(int iTitleID, forms::Control& box, forms::Control& unitLabel,
                                       double internalValue) {
    sTitleData title;
    // The result can be ignored: an unknown title leaves the identity conversion, so the internal
    // value is shown with an empty unit label.
    bGetTitleData(iTitleID, title);
    const std::string format = title.szExpFormat.empty() ? std::string("{0:G7}") : title.szExpFormat;
    box.SetText(FormatNet(format, fConvertInternalToUserUnit(title, internalValue)));
    unitLabel.SetText(title.szUnitName);
}

bool CKorUtils::ReadParameterValues(int iTitleID, const forms::Control& box, double& internalValue) {
    // An entry's comma groups thousands or is refused: "12,5" is no 125.
    if (!CommasGroupThousands(box.GetText())) return false;
    auto user = TryParseDouble(box.GetText());
    // The caller's value is written only after every check has passed, so a refused entry leaves
    // it as it was. Limits are not tested here; that is the work of bValidateTitleValue().
    if (!user || !std::isfinite(*user)) return false;
    sTitleData title;
    bGetTitleData(iTitleID, title);
    internalValue = fConvertUserToInternalUnit(title, *user);
    return true;
}

bool CKorUtils::bValidateTitleValue(int iTitleID, double value, std::string& message, int /*mode*/) {
    sTitleData title;
    bGetTitleData(iTitleID, title);
    // Equal limits, such as the 0 and 0 of an unknown title, mean no range at all, and any value
    // but NaN passes. The value and the limits are compared in internal units.
    const bool bounded = title.dLower < title.dUpper;
    if (!std::isnan(value) && (!bounded || (value >= title.dLower && value <= title.dUpper))) {
        message.clear();
        return true;
    }
    const std::string name = title.szTitleName.empty() ? std::to_string(iTitleID) : title.szTitleName;
    if (!bounded || std::isnan(value)) {  // an entry that was no number lies in no range
        message = FormatArgs(szLoadString("ST_UTILS_NOT_A_NUMBER"), {name});
        return false;
    }
    // The limits are converted so the user reads them in the unit of entry: 32 and 212 with factor
    // 5/9 and shift -32 are shown as 0 and 100.
    message = FormatArgs(szLoadString("ST_UTILS_OUT_OF_RANGE"),
                         {name, FormatG(fConvertInternalToUserUnit(title, title.dLower), 7),
                          FormatG(fConvertInternalToUserUnit(title, title.dUpper), 7), title.szUnitName});
    return false;
}

bool CKorUtils::bScreenValidateType(std::span<const double> values, std::span<const int> titleIDs, int count) {
    // The shortest of the three bounds wins: 5 values, 4 titles and a count of 10 check 4 pairs. A
    // negative count becomes 0 before the cast, which would turn it into a huge number; with
    // nothing to check the result is true.
    const std::size_t n = std::min({values.size(), titleIDs.size(), count < 0 ? std::size_t{0} : static_cast<std::size_t>(count)});
    for (std::size_t i = 0; i < n; ++i) {
        std::string message;
        if (!bValidateTitleValue(titleIDs[i], values[i], message, 4)) {
            // Stops at the first bad value, so the user gets one message at a time.
            bShowMessage(kMsgError, message);
            return false;
        }
    }
    return true;
}

double CKorUtils::fConvertToDouble(const std::string& text) { return ParseDoubleOrZero(text); }

}  // namespace korva
