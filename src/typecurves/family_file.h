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

// Splits a text into lines as a text reader does: '\n' ends a line, a '\r' before it is dropped,
// and a last line break starts no further line.
std::vector<std::string_view> SplitTCLines(std::string_view text);

// Reads the header line; "" or the message key of a header that cannot be used (fewer than three
// fields, a number that is not a whole number, a name of 100 characters or more).
std::string ParseTCFamilyHeader(std::string_view line, TCFamilyHeader& header);

// How values are stored: base-10 logarithms, or as they stand.
struct TCFamilyTransform {
    bool bLogX = true;
    bool bLogPd = true;
    bool bLogDeriv = true;
};

// The body of a family file after its header.
struct TCFamilyBody {
    std::vector<double> x;                           // P stored x values
    std::vector<std::vector<double>> columns;        // the curve columns in table order (Pd, then derivatives)
    std::vector<std::vector<std::string>> labels;    // label values per curve column (rows of the label store)
    bool bUnreadableValue = false;                   // a value line was not a number (stored as 0)
};

// Reads the P x lines and the curve blocks from lines[first...]; "" or the message key of a file
// whose counts do not fit a family table, that ends early or holds a label item of 100
// characters or more.
std::string ParseTCFamilyBody(const std::vector<std::string_view>& lines, std::size_t first,
                              const TCFamilyHeader& header, const TCFamilyTransform& transform, TCFamilyBody& body);

// One value line: surrounding blanks removed, then an invariant-culture number; false (and 0) when
// it is not one.
bool bParseTCValue(std::string_view line, double& value);

}  // namespace korva
