// Records of the time/pressure/rate tables (TPRs): the table, its columns, flow and test periods,
// and the date helpers. TPR_DATA and COL_DATA are reference records held by std::shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../support/rect.h"

namespace korva {

// Open paging file of a table: rows of fixed size kept on disk behind a block cache.
// Defined by the test data store; the file goes when the last holder lets it go.
class CPagingFile;

// Maxima of a table.
inline constexpr int kMaxTPRColumns = 200;
inline constexpr int kMaxTestPeriods = 10000;

// Row flag bit: the row is excluded.
inline constexpr std::uint8_t kRowExcluded = 0x80;
// TPR_DATA::iFlags bit: the table is held in memory (else in its paging files).
inline constexpr int kTPRInMemory = 0x1;

// COL_DATA::iPlotData bits; the low byte is the column's plot style.
inline constexpr int kColumnPlotted = 0x8000;
inline constexpr int kColumnLeftAxis = 0x4000;
inline constexpr int kColumnRightAxis = 0x2000;
inline constexpr int kColumnOwnScale = 0x1000;

// Column-type IDs of the date columns.
inline constexpr int kColumnTypeDay = 223;
inline constexpr int kColumnTypeMonth = 224;
inline constexpr int kColumnTypeYear = 225;

// One column of a table.
class COL_DATA {
public:
    std::string szDataName;
    std::vector<double> lpDataBuffer;  // the values of an in-memory table; empty while paged
    int iDataType = 0;                 // column-type ID
    int iPlotData = 0;                 // plot style (low byte) and flags 0x8000, 0x4000, 0x2000, 0x1000
    RECT rcStart;
};

// One constant-rate step of the rate history.
struct FLOW_PERIOD {
    bool bBuildUp = false;
    double fPressure = 0.0;
    double fRate = 0.0;
    double fTime = 0.0;
    int iNoOfSteps = 0;
    int iTimeFormat = 0;
    std::string iIndexAnnotation;
    bool bAnnotPresent = false;
};

// One test period: a run of flow periods analysed together.
struct TEST_PERIOD {
    bool bSlugTestPressureIntegralMethod = false;
    double fExtrapolatedPressure = 0.0;
    double fInitCushionPressure = 0.0;
    int iEndFlowPeriod = 0;
    int iStartFlowPeriod = 0;
    int iTestClass = 0;  // 1 slug test, 2 interference test
    int iTestType = 0;
};

// One time/pressure/rate table.
class TPR_DATA {
public:
    TPR_DATA() : tpTestPeriod(kMaxTestPeriods) {}

    std::vector<std::uint8_t> lpFlagBuffer;  // one flag byte per row of an in-memory table
    std::string szTPRDescription;
    std::string szTPRFileName;  // stem (folder and name) of the two paging files
    std::string lpHeader;
    double dStartDate = 0.0;
    double fTimeShift = 0.0;
    std::shared_ptr<CPagingFile> iDataFile;  // ".rdf": rows of 8-byte little-endian values
    std::shared_ptr<CPagingFile> iFlagFile;  // ".dfl": one flag byte per row
    int iFlags = 0;                          // bit 0x1 held in memory
    int iTestPeriod = -1;
    int iNoOfFlowPeriods = 0;
    int iNoOfDataColumns = 0;  // at most 200
    int iNoOfTestPeriods = 0;
    int iPressureColumn = 0;
    int iRateColumn = 0;  // 0: none
    std::int32_t lNoOfDataRows = 0;
    std::int32_t lPivotPoint = 0;  // first analysis row of a test-period table
    bool bTPRAddedToGraph = false;
    bool bgTemporaryRate = false;
    std::vector<std::shared_ptr<COL_DATA>> lpColData;  // shared with the plot datasets that show them
    std::vector<FLOW_PERIOD> lpFlowPeriods;
    std::vector<TEST_PERIOD> tpTestPeriod;  // 10,000 entries from construction
    bool isOverWrite = false;

    bool bInMemory() const { return (iFlags & kTPRInMemory) != 0; }
};

using TPRPtr = std::shared_ptr<TPR_DATA>;

// Calendar date of a row.
struct TPR_DATE {
    std::int32_t iDay = 0;
    std::int32_t iMonth = 0;
    std::int32_t iYear = 0;
};

// Positions of a table's date columns (-1 absent).
struct DATE_INDICES {
    std::int32_t iDayIndex = -1;
    std::int32_t iMonthIndex = -1;
    std::int32_t iYearIndex = -1;
};

}  // namespace korva
