// The text layout of a type-curve family file, read into plain values.
//
//   header line      model N P [axis-flag derivative-flag [names [preferences [filters]]]]
//                    fields separated by spaces; names, preferences and filters are comma lists
//   P lines          x values
//   N blocks         a label line, then P lines of Pd values
//   N blocks         (derivative flag 2 only) a label line, then P lines of derivative values;
//                    an empty line is a row without a derivative
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "curve_filters.h"

namespace korva {

// Message keys of a family file that cannot be read.
inline constexpr const char* kTCFileNotOpened = "ST_TC_FAMILY_ERROR1";
inline constexpr const char* kTCFileBadHeader = "ST_TC_FAMILY_ERROR2";
inline constexpr const char* kTCFileBadCounts = "ST_TC_FAMILY_ERROR3";
inline constexpr const char* kTCFileTooShort = "ST_TC_FAMILY_ERROR4";
inline constexpr const char* kTCFileLongItem = "ST_TC_FAMILY_ERROR5";
// The texts of these name the file ({0}) and, but for the last, the line ({1}; the x values
// also their last line, {2}).
inline constexpr const char* kTCFileInfiniteValue = "ST_TC_FAMILY_ERROR7";
inline constexpr const char* kTCFileFlatX = "ST_TC_FAMILY_ERROR8";
inline constexpr const char* kTCFileGoesOn = "ST_TC_FAMILY_ERROR9";
inline constexpr const char* kTCFileNoMemory = "ST_TC_FAMILY_ERROR10";
// The end of a move whose overlay could not be measured: no results.
inline constexpr const char* kTCMoveMeasuredNothing = "ST_TC_FAMILY_ERROR11";
// Memory ran out during a match command.
inline constexpr const char* kTCMatchNoMemory = "ST_TC_FAMILY_ERROR12";
// The data of the type-curve plot could not be built: a table of it could not be made or filled.
inline constexpr const char* kTCPlotNotBuilt = "ST_TC_FAMILY_ERROR13";

// Comma-list items are shorter than this.
inline constexpr std::size_t kTCMaxItemLength = 100;

struct TCFamilyHeader {
    int iTCModel = 0;
    int iCurves = 0;  // N
    int iPoints = 0;  // P
    int jaxFlag = 0;
    int iDeriv = 1;
    // Field 6; without it one empty name.
    std::vector<std::string> labelNames{std::string{}};
    bool bZwdFromName = false;  // field 6 held no comma: fZwd is read from it
    double fZwd = 0.0;
    std::array<int, kTCMaxLocationPreferences> locationPreferences{};
    int iNumLocationPreferences = 0;
    // Field 8: the triples met, in label order; bFrom/bTo say which of From and To the file gave.
    struct Default {
        int from = 0, to = 0, mode = 0;
        bool bFrom = false, bTo = false;
    };
    std::vector<Default> filterDefaults;

    int iCurveColumns() const { return iDeriv == 2 ? 2 * iCurves : iCurves; }
};

// Whether the header's counts make a family table of at most `maxColumns` columns (x and the
// curve columns): at least one curve and one point. Checked before any arithmetic on the counts.
bool bTCFamilyCountsFit(const TCFamilyHeader& header, int maxColumns);

// Reads the header line; "" or the message key of a header that cannot be used (fewer than three
// fields, a number that is not a whole number, a name of 100 characters or more).
std::string ParseTCFamilyHeader(std::string_view line, TCFamilyHeader& header);

// How values are stored: base-10 logarithms, or as they stand.
struct TCFamilyTransform {
    bool bLogX = true;
    bool bLogPd = true;
    bool bLogDeriv = true;
};

// The lines a family file must hold after its header: P x values and, per block, a label line
// and P values.
std::int64_t TCFamilyBodyLines(const TCFamilyHeader& header);

// One value line, surrounding blanks removed, as an invariant-culture number.
enum class TCValueLine {
    Number,      // a finite number, or NaN (a missing value)
    Empty,       // nothing but blanks
    Unreadable,  // not a number, or one with a comma that groups no thousands ("12,5")
    Infinite,    // an infinite number, or one beyond the range of a double (1e400)
};
TCValueLine ReadTCValueLine(std::string_view line, double& value);

// Surrounding blanks (and a '\r' of a Windows line end) removed.
std::string_view TrimTCLine(std::string_view line);

}  // namespace korva
