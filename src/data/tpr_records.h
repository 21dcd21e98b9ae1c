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

// Row convention of rates in an analysis table (a well's TPR as the host fills it):
// - a row's rate is the rate that flows from the row's time on, until the next row whose rate
//   differs: a rate history "0 h: 400, 100 h: 0" is a drawdown from 0 h and a shut-in at 100 h,
//   and the row of the shut-in carries rate 0;
// - a row without a rate (missing or NaN) keeps the rate in force; rows before the first rate lie
//   before the rate history, and their pressures are only the pressure before it;
// - a row without a pressure still carries its rate (and time) into the rate history, so a rate
//   history kept in rows of its own and one merged into the gauge rows give the same periods;
//   only rows with a pressure are analysis rows;
// - rows flagged excluded (0x80) and rows without a time take no part at all.
// FLOW_PERIOD k of the table starts at the time of the row where its rate begins and lasts to the
// start of period k + 1 (the last one to the end of the data); its fPressure is the last pressure
// at or before its start (missing when there is none), taken from the rows at every validation.
// Periods the engine built follow the rate column exactly; periods a host set are kept while
// they agree with it (data/test_periods.cpp). The test-period table built from it (lpTestTPR)
// holds rates the other way round, each row the rate over the interval ending at it
// (plots/time_functions.h).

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
    std::shared_ptr<CPagingFile> iDataFile;  // ".rdf": 8-byte little-endian values, a column at a time per block
    std::shared_ptr<CPagingFile> iFlagFile;  // ".dfl": one flag byte per row
    int iFlags = 0;                          // bit 0x1 held in memory
    int iTestPeriod = -1;
    int iNoOfFlowPeriods = 0;
    int iNoOfDataColumns = 0;  // at most 200
    int iNoOfTestPeriods = 0;
    int iPressureColumn = 0;
    int iRateColumn = 0;  // 0: none; rates by the row convention above FLOW_PERIOD
    std::int32_t lNoOfDataRows = 0;
    std::int32_t lPivotPoint = 0;  // first analysis row of a test-period table
    bool bTPRAddedToGraph = false;
    bool bgTemporaryRate = false;
    std::vector<std::shared_ptr<COL_DATA>> lpColData;  // shared with the plot datasets that show them
    std::vector<FLOW_PERIOD> lpFlowPeriods;
    // The flow periods as the engine last built them from the rate column: while lpFlowPeriods
    // hold the same start times and rates, they are the engine's own (not a host's).
    std::vector<FLOW_PERIOD> lpBuiltFlowPeriods;
    std::vector<TEST_PERIOD> tpTestPeriod;  // 10,000 entries from construction
    bool isOverWrite = false;
    // Stamp of the table's contents: taken anew, from one process-wide sequence, at its creation
    // and at every change the store makes to its rows, flags or columns (never 0 then). What was
    // derived from the table still holds while the stamp is the one it was derived at.
    std::uint64_t lGeneration = 0;

    bool bInMemory() const { return (iFlags & kTPRInMemory) != 0; }
};

using TPRPtr = std::shared_ptr<TPR_DATA>;

// Columns of a table taken out in two steps (bPrepareDeleteColumns, then CommitDeleteColumns),
// so that several tables lose their columns together or not at all.
struct TPR_COLUMN_REMOVAL {
    const TPR_DATA* lpTable = nullptr;                 // the table it was prepared for
    int iColumn = 0;                                   // first column taken out
    int iCount = 0;                                    // columns taken out
    std::vector<std::shared_ptr<COL_DATA>> lpColData;  // the columns that stay, in order
    std::shared_ptr<CPagingFile> iDataFile;            // a paged table's data file without them
};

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
