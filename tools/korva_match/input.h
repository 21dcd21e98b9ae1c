// Input of korva-match: the measured test from a CSV file, the rate history ("rate from this
// time on" steps) from a second CSV file or the INI file, and the well, layer and fluid data from
// a small INI file. Every value comes in the user's unit system and is converted to the engine's
// internal (oilfield) units here; every fault names its file, line and column.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <limits>

#include "platform/utils/IKorUtils.h"

namespace korva {
class CKorUtils;
class CUnitsDatabase;
}

namespace korva::match {

// A bad input: file, line and column (1-based; 0 when the fault has no place in the file).
class InputError : public std::runtime_error {
public:
    InputError(std::string file, int line, int column, const std::string& what);
    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    std::string file_;
    int line_;
    int column_;
};

// Which CSV column holds a quantity: a header name (case-insensitive) or a 1-based position;
// empty: found by its usual header names.
struct ColumnChoice {
    std::string time, pressure, rate;
};

// The unit conversions of the user's unit system (0 oilfield, 1 metric) through the units
// database of the utility object.
class UserUnits {
public:
    UserUnits(IKorUtils& utils, int unitSystem);
    // Value (or difference, for pressure changes) of a title between user and internal units.
    double ToInternal(int iTitleID, double value) const;
    // The internal value of a user value, or why there is none: it is not a finite number, it
    // overflows when converted, or it lies outside the title's range in the units database.
    std::optional<std::string> ToInternalChecked(int iTitleID, double value, double& internal) const;
    // The title in the user's system.
    sTitleData Title(int iTitleID) const;
    // The title in the unit whose key (lower case, without spaces, dots and slashes: "stbd",
    // "kpa") is the title's unit in one of the unit systems of the units database; nullopt when
    // neither system's unit is that one.
    std::optional<sTitleData> TitleInUnit(int iTitleID, const std::string& unitKey) const;
    // The units of a title in the units database ("psi or kPa").
    std::string UnitNames(int iTitleID) const;
    // A value in the unit of `title` to internal units, and back. (Inline: the reader of the
    // measured test converts every pressure and rate with it.)
    double ToInternal(const sTitleData& title, double value) const {
        return utils_.fConvertUserToInternalUnit(title, value);
    }
    double FromInternal(const sTitleData& title, double value) const;
    double ToUser(int iTitleID, double value) const;
    double DeltaToUser(int iTitleID, double value) const;
    // Unit name of a title in the user's system ("" when dimensionless).
    std::string Unit(int iTitleID) const;
    std::string Symbol(int iTitleID) const;
    std::string Name(int iTitleID) const;
    int System() const { return system_; }

private:
    const CUnitsDatabase& Database() const;
    IKorUtils& utils_;
    int system_;
    mutable std::shared_ptr<const CUnitsDatabase> database_;  // read when a header gives a unit
};

// A well, layer or fluid value in internal units, or why it cannot be one: as ToInternalChecked,
// and an initial pressure must be above 0.
std::optional<std::string> CheckedWellValue(const UserUnits& units, int iTitleID, double value, double& internal);
// Why a well name cannot be printed as it stands (a control character, which a terminal would
// obey), or nullopt.
std::optional<std::string> WellNameProblem(const std::string& name);

// Title IDs of the inputs and of the plotted quantities.
inline constexpr int kTitleThickness = 1;
inline constexpr int kTitlePorosity = 2;
inline constexpr int kTitleCompressibility = 6;
inline constexpr int kTitleWellRadius = 7;
inline constexpr int kTitleStorage = 10;
inline constexpr int kTitlePermeability = 11;
inline constexpr int kTitleSkin = 13;
inline constexpr int kTitlePressure = 25;
inline constexpr int kTitleOilRate = 26;
inline constexpr int kTitleStorageTimeConstant = 145;  // a "time" title: hours in both systems
// Host-side titles of the two fluid properties the units database does not list (formation
// volume factor, a volume ratio; oil viscosity). They are added to the utility object under
// these IDs by AddFluidTitles.
inline constexpr int kTitleOilFVF = 9101;
inline constexpr int kTitleOilViscosity = 9102;
void AddFluidTitles(CKorUtils& utils);

// One step of the rate history: from time t (h) on, the rate q (internal units).
struct RateStep {
    double t = 0.0;
    double q = 0.0;
};

// The measured rows, in internal units: time (h since the start of the first rate period),
// pressure (psia), and the rate over the interval ending at each row (STB/d) when the file has a
// rate column.
struct MeasuredTest {
    std::string file;
    std::vector<double> t, p, q;
    bool bHasRate = false;
    // Set when the times were date-times: the automation date of t = 0.
    std::optional<double> startDate;
    // Where the first row is: its line, and the columns of its time and rate (0 without).
    int iFirstLine = 0, iFirstTimeColumn = 0, iFirstRateColumn = 0;
    // What the reading let pass and the user should know (rows without a pressure).
    std::vector<std::string> warnings;
    // A rate of the rate column that is no flow (rounding noise of a shut-in): a fault of the file
    // when its rows give the rate history.
    std::optional<InputError> negligibleRate;
};

// Well, layer and fluid data in internal units; NaN when not given.
struct WellData {
    std::string szWellName = "Well 1";
    double B = std::numeric_limits<double>::quiet_NaN();     // RB/STB
    double mu = std::numeric_limits<double>::quiet_NaN();    // cp
    double phi = std::numeric_limits<double>::quiet_NaN();   // fraction
    double h = std::numeric_limits<double>::quiet_NaN();     // ft
    double ct = std::numeric_limits<double>::quiet_NaN();    // 1/psi
    double rw = std::numeric_limits<double>::quiet_NaN();    // ft
    double pi = std::numeric_limits<double>::quiet_NaN();    // initial pressure, psia
};

// Reads the measured test, a CSV file as RFC 4180 writes it (',', ';' or tab between fields).
// Times are hours or date-times ("2024-03-01 06:30[:00]", 'T' allowed); date-times count from
// `timeZero` when given, else from the first row. A unit in a column's header ("Pressure (kPa)",
// "time_h") is read in place of the user's system. An empty pressure cell leaves the row's
// pressure missing, said in `warnings`. Faults: a file that cannot be read, no data row or only
// one, a row whose fields are not as many as the header's, two columns that fit one quantity, a
// header unit that is not one of its quantity in the units database, a field that is not a
// number or marks a missing value, a time that does not rise, a date column of plain numbers, a
// missing rate (when the file has a rate column), a pressure not above 0 or beyond any
// reservoir's, a rate beyond any well's, a pressure column of empty cells.
MeasuredTest ReadMeasuredTest(const std::string& file, const ColumnChoice& columns, const UserUnits& units,
                              const std::optional<double>& timeZero = std::nullopt);

// Reads a rate history CSV: columns time and rate (by header name or the first two), each row
// the rate from that time on. Times, rates and faults as in ReadMeasuredTest, against the same
// zero; `dated` tells whether they were date-times.
std::vector<RateStep> ReadRateHistory(const std::string& file, const UserUnits& units,
                                      const std::optional<double>& timeZero, bool* dated = nullptr);

// The time origin of the run (t = 0, the start of the first rate period), made definite. Hours
// count from it as they stand. Date-times count from --time-zero when it is given; else from the
// first rate step of a rate history in date-times (or the first row, when that is earlier),
// and from the first row when the rates are the rows' own and the first row's rate is 0 (no flow
// before it). Where the data cannot say when the first rate began (a first row that carries a
// rate, a rate history in hours), --time-zero is required; a first row that carries a rate and
// lies before t = 0 is refused. Moves the times of `test` and `steps` to that origin; throws
// InputError when it cannot be made definite.
enum class RateSource { kRows, kRatesFile, kIniFile };
void SettleTimeOrigin(MeasuredTest& test, std::vector<RateStep>& steps, RateSource source, bool bStepsDated,
                      bool bZeroGiven, const std::string& ratesFile, const UserUnits& units);

// Times of a rate history and of the measured rows closer than this (h) are one time: well below
// a gauge's resolution, far above what hours from date-times lose in their last digits
// (18:02:24 after the time zero is 18.039999999920838 h).
inline constexpr double kSameTime = 1e-3 / 3600.0;  // a millisecond

// Each rate step within kSameTime of a measured row's time (or of t = 0) takes that time, so that
// the step and the row compare as one time everywhere after; a step keeps its own time where
// taking the row's would not leave it after the step before.
void AlignRateSteps(std::vector<RateStep>& steps, const std::vector<double>& t);

// The rate history of the measured rows by the row convention: the rate of a row flows over the
// interval ending at it, the interval before the first row starting at t = 0.
std::vector<RateStep> RateHistoryFromRows(const MeasuredTest& test);

// The rate of each row from a rate history: the rate in effect just before the row's time.
std::vector<double> RowRatesFromHistory(const std::vector<RateStep>& steps, const std::vector<double>& t);

// The INI file: section [well] name, rw; [layer] h, phi, pi; [fluid] B, mu, ct; [rates] step1,
// step2, ... each "time, rate" (the rate from that time on). Names are case-insensitive; ';' and
// '#' start comment lines. Missing values stay NaN. Faults, each with its line and column: a line
// that is neither a section, a comment nor name = value, an unknown section or name, a name
// outside a section or given twice, a value that is not a number or out of its range, a missing
// step of the rates.
struct IniInput {
    WellData well;
    std::vector<RateStep> rates;
};
IniInput ReadIniFile(const std::string& file, const UserUnits& units);

// Date-time text to an automation date (days since 1899-12-30); nullopt when it is not one.
std::optional<double> ParseDateTime(const std::string& text);
// A whole field as a number in the invariant culture; nullopt when it is not one.
std::optional<double> ParseNumber(const std::string& text);

}  // namespace korva::match
