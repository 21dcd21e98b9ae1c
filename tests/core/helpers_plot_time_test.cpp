// Plot time and range helpers on real tables and plot records: plot start dates, window offsets,
// rate schedules, overlay columns and column ranges of in-memory and paged tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CKorvaGlobalData.h"
#include "core/helpers_utils.h"
#include "core/records_plot.h"
#include "data/tpr_records.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/CHeadlessPlot.h"

namespace korva {
namespace {

// The largest finite float widened to double. The column range tests use its negative as the
// marker of a missing value, and the pair +kFltMax and -kFltMax as the range of a column in which
// no value was found.
constexpr double kFltMax = 3.4028234663852886e38;
constexpr double k20Feb2010 = 40229.0;  // automation date of 20 February 2010, midnight

// Only the time and value are required, so {5.0, 2.0} is a complete undated row. The date parts
// reach the table only when it is built as dated, and flag is written as the row's flag byte,
// where 0x80 takes the row out of the column range.
struct Row { double t, v; int d = 0, m = 0, y = 0; std::uint8_t flag = 0; };

// Each test gets its own engine with an initialised reservoir and an empty list of plots. Table
// fills slots of well 0 and Plot appends plots that show such tables; the tests then change the
// returned objects directly, and the engine sees the change because it holds the same objects.
class HelpersPlotTime : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<CKorvaGlobalData>(testing::MakeHelpersUtils());
        ASSERT_TRUE(engine->Reservoir.InitializeReservoir());
        // Plot appends to this list through the pointer, so it has to exist before the first call
        // of Plot.
        engine->lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    }

    // A table of time and value columns, with day, month and year columns when dated, in well 0.
    TPRPtr Table(const std::vector<Row>& rows, bool dated, int slot, bool inMemory = true) {
        TPRPtr t;
        const int cols = dated ? 5 : 2;
        EXPECT_TRUE(engine->bCreateTPR(t, static_cast<std::int64_t>(rows.size()), cols, inMemory));
        // The three date columns get no name here; the column type is what tells day, month and
        // year from ordinary values.
        if (dated) {
            t->lpColData[2]->iDataType = kColumnTypeDay;
            t->lpColData[3]->iDataType = kColumnTypeMonth;
            t->lpColData[4]->iDataType = kColumnTypeYear;
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<double> values{rows[r].t, rows[r].v};
            if (dated) values.insert(values.end(), {double(rows[r].d), double(rows[r].m), double(rows[r].y)});
            // Writes one row across the whole table: with -1 and an empty column list the values
            // go to the columns in order, so their number has to match cols, which is 2 or 5. With
            // no rows the loop is skipped and the table stays empty.
            EXPECT_TRUE(engine->bPutRowData(*t, std::int64_t(r), std::int64_t(r), -1, {}, values));
            EXPECT_TRUE(engine->bPutRowFlags(*t, std::int64_t(r), std::int64_t(r), rows[r].flag));
        }
        // A second call with the same slot replaces the table there, which the range test uses to
        // go through its cases in slot 0.
        engine->Reservoir.lpWells[0].lpTPR[static_cast<std::size_t>(slot)] = t;
        return t;
    }

    // The current plot, showing the given tables; with a plot window starting at `windowStart`.
    GRAPH& Plot(const std::vector<TPRPtr>& tables, std::optional<double> windowStart = std::nullopt) {
        auto g = std::make_shared<GRAPH>(3, 0, 0, 1);
        for (const auto& t : tables) {
            DATASET ds;
            // The dataset receives only the time and value columns. Dates and columns inserted
            // later are not in it, so the engine has to reach them by way of the table.
            ds.lpPlotData = {t->lpColData[0], t->lpColData[1]};
            g->lpDataSets.push_back(ds);
        }
        g->iNoOfDataSets = static_cast<int>(tables.size());
        if (windowStart) {
            auto plot = std::make_shared<CHeadlessPlot>();
            // The start is an automation date in days, whereas the table times are in hours; the
            // offsets checked below therefore involve a factor of 24.
            plot->SetStartDate(*windowStart);
            g->CobjFrmChildTemplate = std::make_shared<CFrmMDIChildTemplate>(plot);
        }
        engine->lpAnalysisPlots->Graphs.push_back(g);
        // The new plot becomes the current one and earlier plots stay in the list, so index 0 is
        // the first plot a test made. The returned reference outlives growth of the list, because
        // the list holds pointers and not the plots themselves.
        engine->iCurrentPlot = static_cast<int>(engine->lpAnalysisPlots->Graphs.size()) - 1;
        return *g;
    }

    std::unique_ptr<CKorvaGlobalData> engine;
};

TEST_F(HelpersPlotTime, PlotDateTimeTakesTheStartOfEachDatedTable) {
    auto a = Table({{10.5, 1.0, 20, 2, 2010}, {11.0, 2.0, 20, 2, 2010}}, true, 0);
    auto b = Table({{30.0, 1.0, 21, 2, 2010}}, true, 1);         // 30 h: 6 h on the date of row 0
    auto undated = Table({{0.0, 1.0}}, false, 2);
    auto bad = Table({{0.0, 1.0, 5, 13, 2010}}, true, 3);          // month 13: not a date
    auto early = Table({{-3.0, 1.0, 20, 2, 2010}}, true, 4);       // the remainder keeps its sign
    auto zero = Table({{12.0, 1.0, 0, 0, 0}}, true, 5);            // counts as 31 December 1899
    Plot({a, b, undated, bad});

    // The flag chooses the latest (false) or the earliest (true) start. The values passed in lie
    // beyond the dates on the far side, 0 below and 1e9 above, so a found date replaces them even
    // if the call compares with what it is given.
    double latest = 0.0;
    ASSERT_TRUE(engine->GetPlotDateTime(latest, false));
    // Table b wins: 30 h leaves 6 h after whole days are dropped, and 21 February is 40230, which
    // gives 40230.25. The undated table and the one with month 13 take no part.
    EXPECT_NEAR(latest, k20Feb2010 + 1.0 + 6.0 / 24.0, 1e-9);
    double earliest = 1e9;
    ASSERT_TRUE(engine->GetPlotDateTime(earliest, true));
    EXPECT_NEAR(earliest, k20Feb2010 + 10.5 / 24.0, 1e-9);

    Plot({early, zero});
    earliest = 1e9;
    ASSERT_TRUE(engine->GetPlotDateTime(earliest, true));
    // The date 0/0/0 stands for automation date 1, so 12 h gives 1.5, far earlier than the other
    // table.
    EXPECT_NEAR(earliest, 1.0 + 12.0 / 24.0, 1e-9);
    latest = 0.0;
    ASSERT_TRUE(engine->GetPlotDateTime(latest, false));
    // A time of -3 h is not wrapped to 21 h: the start falls on the evening before, 40229 - 0.125
    // = 40228.875.
    EXPECT_NEAR(latest, k20Feb2010 - 3.0 / 24.0, 1e-9);

    Plot({undated, bad});
    double untouched = 7.0;
    // Without a single usable date the call reports false and must leave the caller's value alone.
    // The same holds for a plot without datasets and for a plot index below or beyond the list.
    EXPECT_FALSE(engine->GetPlotDateTime(untouched, false));
    EXPECT_EQ(untouched, 7.0);
    Plot({});
    EXPECT_FALSE(engine->GetPlotDateTime(untouched, false));
    engine->iCurrentPlot = -1;
    EXPECT_FALSE(engine->GetPlotDateTime(untouched, false));
    engine->iCurrentPlot = 99;
    EXPECT_FALSE(engine->GetPlotDateTime(untouched, false));
}

TEST_F(HelpersPlotTime, PlotTimeDiffFromTheWindowStart) {
    // Data from 20 February 2010 10:00:30.
    auto a = Table({{10.0 + 30.0 / 3600.0, 1.0, 20, 2, 2010}, {12.0, 2.0, 20, 2, 2010}}, true, 0);
    auto undated = Table({{0.0, 1.0}, {5.0, 2.0}}, false, 1);
    Plot({a}, k20Feb2010 - 1.0);
    // The window opens at midnight on 19 February and the data start 34 h and 30 s later. The
    // factor is 1/3600 rounded to twelve decimals; over 30 s this differs from the exact quotient
    // by about 7e-12 h, far below the tolerance.
    EXPECT_NEAR(engine->GetPlotTimeDiff(), 24.0 + 10.0 + 30 * 0.000277777778, 1e-9);
    // Plot hours are the time since the table's first row plus the window offset. Here 12 -
    // 10.00833 + 34.00833 = 36, which is noon on 20 February counted from midnight on 19 February.
    EXPECT_NEAR(engine->ConvertToPlotHours(*a, 12.0), 12.0 - (10.0 + 30.0 / 3600.0) + engine->GetPlotTimeDiff(), 1e-9);
    // The opposite shift, without the window: the first time of the table is added back, so 1.5
    // becomes 11.50833. The undated table returns the time unchanged.
    EXPECT_NEAR(engine->ConvertToReferenceHours(*a, 1.5), 1.5 + 10.0 + 30.0 / 3600.0, 1e-12);
    EXPECT_EQ(engine->ConvertToReferenceHours(*undated, 1.5), 1.5);

    Plot({a}, k20Feb2010 + 1.0);  // window starts after the data
    // The data start about 13.99 h before the window, and the result is 0 and not a negative
    // offset.
    EXPECT_EQ(engine->GetPlotTimeDiff(), 0.0);
    Plot({a});                    // no window: no offset
    EXPECT_EQ(engine->GetPlotTimeDiff(), 0.0);
    // With an offset of 0 the first time is still subtracted, so 12 h becomes about 1.99 h.
    EXPECT_NEAR(engine->ConvertToPlotHours(*a, 12.0), 12.0 - (10.0 + 30.0 / 3600.0), 1e-12);
    Plot({undated}, k20Feb2010);  // no dated data
    EXPECT_EQ(engine->GetPlotTimeDiff(), 0.0);
    EXPECT_EQ(engine->ConvertToPlotHours(*undated, 3.25), 3.25);
    engine->iCurrentPlot = -1;
    EXPECT_EQ(engine->GetPlotTimeDiff(), 0.0);
    EXPECT_EQ(engine->ConvertToPlotHours(*undated, 3.25), 3.25);
}

TEST_F(HelpersPlotTime, RateSchedule) {
    WELL& well = engine->Reservoir.lpWells[0];
    auto a = Table({{0.0, 1.0}, {1.0, 2.0}}, false, 0);
    well.iAnalysisTPR = 0;
    Plot({a});
    a->lpColData[1]->szDataName = "Rate Schedule";

    // A rate column with flow periods decides alone.
    a->iRateColumn = 1;
    a->iNoOfFlowPeriods = 2;
    a->lpFlowPeriods.assign(2, FLOW_PERIOD{});
    // Flow periods whose rates are all 0 do not make a schedule, even though the column carries
    // the name. One rate other than 0, set next, is enough.
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    a->lpFlowPeriods[1].fRate = 250.0;
    EXPECT_TRUE(engine->PlotHasRateSchedule(1));
    a->iNoOfFlowPeriods = 5;  // a count beyond the array reads only what is there
    EXPECT_TRUE(engine->PlotHasRateSchedule(1));

    // Without a rate column: the "Rate Schedule" column of the table (no rate-schedule table).
    a->iRateColumn = 0;
    // With iRateColumn at 0 the flow periods no longer decide, and the column name does. The bit
    // 0x4000 in iPlotData then turns the answer to false.
    EXPECT_TRUE(engine->PlotHasRateSchedule(1));
    a->lpColData[1]->iPlotData = 0x4000;
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    EXPECT_FALSE(engine->PlotHasRateSchedule(0));

    // The rate-schedule table of the slot wins.
    TPRPtr schedule;
    ASSERT_TRUE(engine->bCreateTPR(schedule, 2, 2, true));
    schedule->lpColData[1]->szDataName = "Rate Schedule";
    // The index is the analysis table's slot, 0. The table's own column still carries 0x4000 and
    // would give false, so the true below can only come from this schedule table.
    well.lpRateScheduleTPR[0] = schedule;
    EXPECT_TRUE(engine->PlotHasRateSchedule(1));
    // Adding 0x8000 does not offset 0x4000: the column still does not count as a schedule.
    schedule->lpColData[1]->iPlotData = 0x4000 | 0x8000;
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    schedule->lpColData[1]->szDataName = "Rate schedule";  // exact name only
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    schedule->lpColData[1]->szDataName = "Rate Schedule";
    schedule->lpColData[1]->iPlotData = 0;

    // Plots that do not show the analysis table, no plot, no analysis table.
    auto other = Table({{0.0, 1.0}}, false, 1);
    Plot({other});
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    engine->iCurrentPlot = -1;
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    Plot({a});
    // Confirms that the setup gives true again, so the refusals that follow come from iAnalysisTPR
    // alone: negative, an empty slot, then beyond the slots.
    EXPECT_TRUE(engine->PlotHasRateSchedule(1));
    well.iAnalysisTPR = -1;
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    well.iAnalysisTPR = 7;  // an empty slot
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    well.iAnalysisTPR = 20;  // outside the slots
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
    // Back to a valid slot, so that the last refusal is due to the well index.
    well.iAnalysisTPR = 0;
    engine->iCurrentWell = 5;
    EXPECT_FALSE(engine->PlotHasRateSchedule(1));
}

TEST_F(HelpersPlotTime, DeletedOverlayColumnShiftsEveryOverlayArray) {
    auto a = Table({{0.0, 1.0}}, false, 0);
    // The table starts with columns 0 and 1, so inserting at 2 and then at 3 appends; P1 to P3 end
    // up in columns 1 to 3.
    ASSERT_TRUE(engine->bInsertColumn(*a, 2));
    ASSERT_TRUE(engine->bInsertColumn(*a, 3));
    a->lpColData[1]->szDataName = "P1";
    a->lpColData[2]->szDataName = "P2";
    a->lpColData[3]->szDataName = "P3";
    engine->Reservoir.lpWells[0].iAnalysisTPR = 0;
    // The five arrays run in parallel: entry i of each describes the same overlay, and only the
    // first igNumSelectedOverlays entries are in use. All of them must move together, or an
    // overlay would take on the style or pressure of another.
    auto reset = [&] {
        engine->igNumSelectedOverlays = 2;
        engine->bShowOverlay = true;
        engine->iOverlayColumn = {1, 3, 0, 0, 0};
        engine->igSelectedOverlay = {4, 7, 0, 0, 0};
        engine->iOverlayStyle = {11, 12, 0, 0, 0};
        engine->iOverlayDerivStyle = {21, 22, 0, 0, 0};
        engine->fgOverlayP0 = {1000.0, 2000.0, 0, 0, 0};
    };
    reset();
    // Entry 0 shows column 1 and is dropped, and entry 1 moves down whole: column 3, selection 7,
    // styles 12 and 22, value 2000. The stored column number stays 3; it is not lowered to allow
    // for the deleted column.
    CKorvaGlobalData::CheckForOverlaysToDelete(*engine, *a, 1);  // the first overlay's column
    EXPECT_EQ(engine->igNumSelectedOverlays, 1);
    EXPECT_EQ(engine->iOverlayColumn[0], 3);
    EXPECT_EQ(engine->igSelectedOverlay[0], 7);
    EXPECT_EQ(engine->iOverlayStyle[0], 12);
    EXPECT_EQ(engine->iOverlayDerivStyle[0], 22);
    EXPECT_EQ(engine->fgOverlayP0[0], 2000.0);
    EXPECT_TRUE(engine->bShowOverlay);

    // The deleted column is matched by name, also from another table.
    auto other = Table({{0.0, 1.0}}, false, 1);
    other->lpColData[1]->szDataName = "P3";
    // The remaining overlay shows column 3 of the first table, so a match by column number 1 would
    // find nothing. The shared name P3 removes it, and with the last overlay gone bShowOverlay is
    // cleared.
    CKorvaGlobalData::CheckForOverlaysToDelete(*engine, *other, 1);
    EXPECT_EQ(engine->igNumSelectedOverlays, 0);
    EXPECT_FALSE(engine->bShowOverlay);

    reset();
    CKorvaGlobalData::CheckForOverlaysToDelete(*engine, *a, 2);  // P2 shows no overlay
    EXPECT_EQ(engine->igNumSelectedOverlays, 2);
    EXPECT_TRUE(engine->bShowOverlay);
    CKorvaGlobalData::CheckForOverlaysToDelete(*engine, *a, 9);  // no such column
    EXPECT_EQ(engine->igNumSelectedOverlays, 2);

    // bShowOverlay is still true at this point. A count of 0 clears it even though no overlay
    // matches the column.
    engine->igNumSelectedOverlays = 0;
    CKorvaGlobalData::CheckForOverlaysToDelete(*engine, *a, 2);
    EXPECT_FALSE(engine->bShowOverlay);
}

TEST_F(HelpersPlotTime, ColumnRangeOfSmallTables) {
    const double M = -kFltMax;
    struct Case { std::vector<Row> rows; int col; double lo, hi; };
    // Two results mean "no range". Without a counted row the range is 0 to 1; with counted rows
    // but no usable value, or with a column outside the table, it stays inverted, low at kFltMax
    // and high at -kFltMax. In the sixth case 99 is excluded and the marker is skipped, which
    // leaves 5, -2 and 7.5, so -2 to 7.5.
    const std::vector<Case> cases = {
        {{}, 1, 0.0, 1.0},
        {{{0, 5.0, 0, 0, 0, 0x80}, {1, 6.0, 0, 0, 0, 0x80}}, 1, 0.0, 1.0},  // every row excluded
        {{{0, M}, {1, NAN}}, 1, kFltMax, -kFltMax},                         // counted but missing
        {{{0, 5.0}}, 2, kFltMax, -kFltMax},                                  // column = column count
        {{{0, 5.0}}, -1, kFltMax, -kFltMax},
        {{{0, 5.0}, {1, -2.0}, {2, 99.0, 0, 0, 0, 0x80}, {3, M}, {4, 7.5}}, 1, -2.0, 7.5},
        {{{0, 5.0}, {1, 3.0, 0, 0, 0, 0x01}}, 1, 3.0, 5.0},                 // other flag bits count
    };
    // In-memory and paged tables have to give the same range for every case.
    for (const bool inMemory : {true, false}) {
        for (const Case& c : cases) {
            auto t = Table(c.rows, false, 0, inMemory);
            // Neither -7 is an expected result, so a call that left an output unwritten would fail
            // the comparison.
            double lo = -7, hi = -7;
            engine->GetTPRColumnRange(*t, c.col, lo, hi);
            EXPECT_EQ(lo, c.lo) << inMemory << " " << c.rows.size() << " col " << c.col;
            EXPECT_EQ(hi, c.hi) << inMemory << " " << c.rows.size() << " col " << c.col;
        }
    }
}

// A one-column table of n rows holding `base` everywhere but the given rows.
TPRPtr BigTable(CKorvaGlobalData& e, std::int64_t n, bool inMemory, const std::vector<std::pair<std::int64_t, double>>& set,
                const std::vector<std::int64_t>& excluded = {}) {
    // The table goes into no slot and no plot; the returned pointer is all the caller needs,
    // because the range call takes the table itself.
    TPRPtr t;
    EXPECT_TRUE(e.bCreateTPR(t, n, 1, inMemory));
    std::vector<double> values(static_cast<std::size_t>(n), 1.0);
    for (const auto& [row, v] : set) values[static_cast<std::size_t>(row)] = v;
    int col = 0;
    // Writes the whole column in one call, which matters at these sizes. Flags are set afterwards,
    // row by row, for the few excluded rows.
    EXPECT_TRUE(e.bPutRowData(*t, 0, n - 1, 1, std::span<const int>(&col, 1), values));
    for (std::int64_t row : excluded) EXPECT_TRUE(e.bPutRowFlags(*t, row, row, std::uint8_t{0x80}));
    return t;
}

TEST_F(HelpersPlotTime, ColumnRangeThinsLargeInMemoryTables) {
    double lo = 0, hi = 0;
    // 65,535 rows: every row.
    auto t = BigTable(*engine, 65535, true, {{1, 50.0}, {65533, -50.0}});
    // Rows 1 and 65533 are both odd, so a step of 2 would miss both extremes.
    engine->GetTPRColumnRange(*t, 0, lo, hi);
    EXPECT_EQ(lo, -50.0);
    EXPECT_EQ(hi, 50.0);
    // 65,536 rows: rows 0, 2, 4, ...
    t = BigTable(*engine, 65536, true, {{1, 50.0}, {65534, 40.0}, {65535, -50.0}});
    // One row more doubles the step. Rows 1 and 65535 are passed over and row 64434 + 1100 = 65534
    // is read, so the range is 1 to 40. The three sizes here agree with a step of rows / 65536,
    // rounded down, plus 1.
    engine->GetTPRColumnRange(*t, 0, lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 40.0);
    // 196,606 rows: rows 0, 3, 6, ...
    t = BigTable(*engine, 196606, true, {{2, 50.0}, {3, 30.0}, {196605, -9.0}, {196604, -50.0}});
    // 196606 / 65536 rounds down to 2, so the step is 3. Rows 3 and 196605 are multiples of 3 and
    // are read; rows 2 and 196604 hold larger extremes but are skipped.
    engine->GetTPRColumnRange(*t, 0, lo, hi);
    EXPECT_EQ(lo, -9.0);
    EXPECT_EQ(hi, 30.0);
}

TEST_F(HelpersPlotTime, ColumnRangeReadsEveryRowOfPagedTables) {
    double lo = 0, hi = 0;
    // Extremes on both sides of the block boundaries (8,193 rows first, then 8,192 rows).
    auto t = BigTable(*engine, 20000, false, {{8192, 50.0}, {8193, -50.0}, {16384, 60.0}, {16385, -60.0}, {19999, 70.0}});
    ASSERT_FALSE(t->bInMemory());
    // The first block covers rows 0 to 8192, the second 8193 to 16384, and the third begins at
    // 16385. The low comes from the first row of the third block and the high from the last row of
    // the table.
    engine->GetTPRColumnRange(*t, 0, lo, hi);
    EXPECT_EQ(lo, -60.0);
    EXPECT_EQ(hi, 70.0);
    // An in-memory table of this size would be read in steps of 2 and miss rows 1 and 69999. Here
    // both count, while the 90 in row 5 is kept out by its flag.
    t = BigTable(*engine, 70000, false, {{1, 80.0}, {69999, -80.0}, {5, 90.0}}, {5});
    engine->GetTPRColumnRange(*t, 0, lo, hi);
    EXPECT_EQ(lo, -80.0);
    EXPECT_EQ(hi, 80.0);
}

TEST_F(HelpersPlotTime, RateAndUnitRangesOverRightAxisColumns) {
    auto a = Table({{0.0, 100.0}, {1.0, 400.0}}, false, 0);
    ASSERT_TRUE(engine->bInsertColumn(*a, 2));
    int col = 2;
    double v = 900.0;
    ASSERT_TRUE(engine->bPutRowData(*a, 1, 1, 1, col, v));
    a->lpColData[1]->iDataType = 26;
    a->lpColData[1]->iPlotData = 0x8000 | 0x2000;
    a->lpColData[2]->iDataType = 30;
    a->lpColData[2]->iPlotData = 0x8000 | 0x2000;
    GRAPH& g = Plot({a});

    // The range passed in is a starting point that gets widened: 200 to 300 grows to 100 to 400.
    // The 900 in column 2 does not enter the rate range, since that column has type 30.
    double lo = 200.0, hi = 300.0;
    EXPECT_TRUE(engine->GetRateRange(g, lo, hi));
    EXPECT_EQ(lo, 100.0);
    EXPECT_EQ(hi, 400.0);
    lo = 200.0, hi = 300.0;
    // Column 2 is not in the dataset and is still found. Its row 0 was never written and reads as
    // 0, which sets the low end.
    EXPECT_TRUE(engine->GetUnitIDRange(g, lo, hi, 30));
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 900.0);

    // Columns not plotted on the right-hand axis do not count; the range only widens.
    a->lpColData[1]->iPlotData = 0x8000 | 0x4000;
    lo = 200.0, hi = 300.0;
    EXPECT_TRUE(engine->GetRateRange(g, lo, hi));
    EXPECT_EQ(lo, 200.0);
    EXPECT_EQ(hi, 300.0);
    // Now 0x2000 is set without 0x8000, and the column again does not count: both bits are needed.
    // The call returns true although nothing was widened, so true does not mean that a column was
    // found.
    a->lpColData[1]->iPlotData = 0x2000;
    EXPECT_TRUE(engine->GetRateRange(g, lo, hi));
    EXPECT_EQ(hi, 300.0);

    // A dataset without columns ends the unit range at once; the rate range passes it over.
    g.lpDataSets.insert(g.lpDataSets.begin(), DATASET{});
    // The count is kept apart from the vector and has to be raised by hand. The empty dataset sits
    // in front, so it is met before the one that has columns.
    g.iNoOfDataSets = 2;
    a->lpColData[1]->iPlotData = 0x8000 | 0x2000;
    lo = 200.0, hi = 300.0;
    EXPECT_FALSE(engine->GetUnitIDRange(g, lo, hi, 30));
    EXPECT_EQ(hi, 300.0);
    EXPECT_TRUE(engine->GetRateRange(g, lo, hi));
    EXPECT_EQ(hi, 400.0);

    // A plot without datasets makes both calls return false.
    GRAPH empty(3, 0, 0, 1);
    EXPECT_FALSE(engine->GetRateRange(empty, lo, hi));
    EXPECT_FALSE(engine->GetUnitIDRange(empty, lo, hi, 30));
}

TEST_F(HelpersPlotTime, SuperpositionConversionsOfTheFirstAnalysedPeriod) {
    auto a = Table({{0.0, 1.0}}, false, 0);
    engine->Reservoir.lpWells[0].iAnalysisTPR = 0;
    a->lpFlowPeriods.assign(3, FLOW_PERIOD{});
    a->lpFlowPeriods[0].fRate = 100.0;
    a->lpFlowPeriods[1].fRate = 300.0;
    a->lpFlowPeriods[2].fRate = 100.0;
    // The conversions use the rates at the two ends of the analysed test period, here 100 for flow
    // period 0 and 300 for flow period 1, together with fFr of the current plot.
    a->tpTestPeriod[2].iStartFlowPeriod = 0;
    a->tpTestPeriod[2].iEndFlowPeriod = 1;
    engine->iAnalysisTP[0] = 2;
    engine->iNoAnalysisTP = 1;
    GRAPH& g = Plot({a});
    g.fFr = 50.0;
    // The end rate times the time, less fFr, is divided by end rate minus start rate: (600 - 50) /
    // 200 = 2.75. The inverse gives (2.75 * 200 + 50) / 300 = 2.
    EXPECT_DOUBLE_EQ(engine->dConvertPIGSUPtoGSUP(2.0), (300.0 * 2.0 - 50.0) / 200.0);
    EXPECT_DOUBLE_EQ(engine->dConvertGSUPtoPIGSUP(engine->dConvertPIGSUPtoGSUP(2.0)), 2.0);

    // Undefined conversions leave the time as it is.
    a->tpTestPeriod[2].iEndFlowPeriod = 2;  // equal rates
    // Start and end rate are both 100, so the divisor of the forward conversion would be 0.
    EXPECT_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 2.0);
    EXPECT_EQ(engine->dConvertGSUPtoPIGSUP(2.0), 2.0);
    // Only the inverse divides by the end rate, so only it is undefined here. The forward
    // conversion still works: (0 - 50) / (0 - 100) = 0.5.
    a->lpFlowPeriods[2].fRate = 0.0;        // end rate 0
    EXPECT_EQ(engine->dConvertGSUPtoPIGSUP(2.0), 2.0);
    EXPECT_DOUBLE_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 50.0 / 100.0);
    a->tpTestPeriod[2].iEndFlowPeriod = 9;  // no such flow period
    EXPECT_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 2.0);
    // Restores a usable test period, so that the next results depend only on which period is
    // analysed, which plot is current and which table is selected.
    a->tpTestPeriod[2].iEndFlowPeriod = 1;
    engine->iNoAnalysisTP = 0;              // no analysed period
    EXPECT_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 2.0);
    EXPECT_EQ(engine->dConvertGSUPtoPIGSUP(2.0), 2.0);
    engine->iNoAnalysisTP = 1;
    engine->iAnalysisTP[0] = 20000;
    EXPECT_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 2.0);
    engine->iAnalysisTP[0] = 2;
    engine->iCurrentPlot = -1;
    EXPECT_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 2.0);
    engine->iCurrentPlot = 0;
    engine->Reservoir.lpWells[0].iAnalysisTPR = -1;
    EXPECT_EQ(engine->dConvertPIGSUPtoGSUP(2.0), 2.0);
}

TEST_F(HelpersPlotTime, TamrelTimeFromThePlotAndTheAnalysedPeriods) {
    auto a = Table({{0.0, 1.0}}, false, 0);
    engine->Reservoir.lpWells[0].iAnalysisTPR = 0;
    a->tpTestPeriod[0].iTestType = 4;
    a->tpTestPeriod[1].iTestType = 1;
    a->tpTestPeriod[2].iTestType = 5;
    GRAPH& g = Plot({a});
    engine->iNoAnalysisTP = 0;
    g.iTimeAxis = 1;
    EXPECT_FALSE(engine->bIsTamrelTimeAllowed());
    engine->iNoAnalysisTP = 1;
    engine->iAnalysisTP[0] = 0;
    // With one analysed period of type 4, the time axis decides: 3 is refused and 5 is allowed
    // with nothing else changed.
    g.iTimeAxis = 3;
    EXPECT_FALSE(engine->bIsTamrelTimeAllowed());
    g.iTimeAxis = 5;
    EXPECT_TRUE(engine->bIsTamrelTimeAllowed());
    engine->iNoAnalysisTP = 2;
    engine->iAnalysisTP[1] = 1;
    g.iTimeAxis = 0;
    EXPECT_TRUE(engine->bIsTamrelTimeAllowed());
    // Period 0 still has an accepted type, so one unsuitable period among those analysed is enough
    // to refuse.
    engine->iAnalysisTP[1] = 2;  // a test type outside 1 to 4
    EXPECT_FALSE(engine->bIsTamrelTimeAllowed());
    engine->iAnalysisTP[1] = 1;
    engine->iCurrentPlot = -1;
    EXPECT_FALSE(engine->bIsTamrelTimeAllowed());
    engine->iCurrentPlot = 0;
    engine->Reservoir.lpWells[0].iAnalysisTPR = 3;  // an empty slot
    EXPECT_FALSE(engine->bIsTamrelTimeAllowed());
}

}  // namespace
}  // namespace korva
