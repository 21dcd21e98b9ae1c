/*
 * Checks how the engine moves quick-match runs between a plot's control and an interpretation, and
 * how a layer's interpretations are backed up and restored. Traces travel as deep copies held by
 * shared pointers: releasing a table sets its column count to 0, so a test that keeps a second
 * pointer can see the release. Trace arrays are indexed first by plot, then by run slot, where
 * slot 0 is the current run and earlier runs start at 1. The backup tests build on the same two
 * plots and compare interpretations filled from one number.
 */
#include <gtest/gtest.h>

#include "core/interp_fixture.h"
#include "core/interpretations_util.h"

namespace korva::test {
namespace {

class InterpQM : public InterpTest {
protected:
    // The base set-up must run first because it creates the engine that AddPlot calls. The order
    // of the two plots matters too: the log-log plot gets index 0 and becomes the current plot,
    // the semilog plot gets index 1, and several tests use these indices as literals.
    void SetUp() override {
        InterpTest::SetUp();
        loglog = AddPlot(7);
        semilog = AddPlot(3);
    }
    int loglog = -1, semilog = -1;
};

// Earlier runs of a plot are kept in the interpretation when their table is narrower than 200
// columns; a wider one leaves the slot empty rather than holding an older trace.
TEST_F(InterpQM, TraceTablesOf199And200Columns) {
    INTERPRETATION& p = Interp(0);
    QM_CONTROL& c = kr->GraphAt(loglog)->QMControl;
    c.iNoOfQMPlots = 2;
    c.lpTPR[1] = Trace(199);
    c.lpTPR[2] = Trace(4);
    kr->CopyQuickMatchToInterpretation(c, p);
    ASSERT_TRUE(HoldsTrace(p.lpQMatchTestTPRs[0][1]));
    EXPECT_NE(p.lpQMatchTestTPRs[0][1], c.lpTPR[1]);  // a copy of its own
    EXPECT_EQ(p.lpQMatchTestTPRs[0][1]->iNoOfDataColumns, 199);
    // Column 198 is the last of the 199. Trace gives it the type 300 + 198 = 498 and, in row 2,
    // the value 2 * 100 + 198 = 398, so both checks fail if the copy stops short.
    EXPECT_EQ(p.lpQMatchTestTPRs[0][1]->lpColData[198]->iDataType, 498);
    EXPECT_EQ(Cell(*p.lpQMatchTestTPRs[0][1], 2, 198), 398.0);
    EXPECT_EQ(p.iNoOfQMatchTraces, 2);

    // This second pointer keeps the table object alive after the slot is cleared, so its column
    // count can still be read.
    auto stale = p.lpQMatchTestTPRs[0][2];
    c.lpTPR[2] = Trace(200);
    kr->CopyQuickMatchToInterpretation(c, p);
    EXPECT_FALSE(p.lpQMatchTestTPRs[0][2]);
    EXPECT_EQ(stale->iNoOfDataColumns, 0);  // the replaced copy was released
}

TEST_F(InterpQM, CurrentRunAndGeneratedSetGoToSlotZero) {
    auto g = kr->GraphAt(loglog);
    g->lpGenLoglogTPR = Trace(3);
    g->lpGenSemilogTPR = Trace(2);
    kr->lpOtherGenerateSet.iNoOfPoints = 3;
    // The arrays are longer than the point count of 3. The copy is cut to the count, so the two
    // trailing zeros must not reach the interpretation.
    kr->lpOtherGenerateSet.dTime = {1, 2, 3, 0, 0};
    kr->lpOtherGenerateSet.dPressure = {10, 20, 30, 0, 0};
    kr->lpOtherGenerateSet.dRate = {5, 5, 5, 0, 0};
    kr->lpCurrentGenerateParameters.dPermeability = 33.0;
    INTERPRETATION& p = Interp(0);
    kr->CopyCurrentQMToInterpretation(p);
    ASSERT_TRUE(HoldsTrace(p.lpQMatchTestTPRs[static_cast<std::size_t>(loglog)][0]));
    EXPECT_EQ(p.lpQMatchTestTPRs[static_cast<std::size_t>(loglog)][0]->iNoOfDataColumns, 3);
    // The widths 3 and 2 differ so that a mix-up of the two plots' generated tables would show.
    EXPECT_EQ(p.lpQMatchTestTPRs[static_cast<std::size_t>(semilog)][0]->iNoOfDataColumns, 2);
    EXPECT_EQ(p.GenSet[0].dTime, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(p.GenerateParameters[0].dPermeability, 33.0);
}

TEST_F(InterpQM, CopyTPRExReleasesWhatTheDestinationHeld) {
    auto old = Trace(3);
    // Both pointers share one table. Releasing it through the destination therefore empties what
    // the other pointer sees, while the destination itself moves on to a new table.
    auto dest = old;
    kr->CopyTPREx(Trace(2), dest);
    EXPECT_EQ(old->iNoOfDataColumns, 0);
    ASSERT_TRUE(dest);
    EXPECT_EQ(dest->lpColData[1]->szDataName, "c1");
    // A null source still releases the destination and leaves it null.
    kr->CopyTPREx(nullptr, dest);
    EXPECT_FALSE(dest);
}

// Loading writes every plot's control: the saved runs, a dataset of each on the current plot, the
// model parameters and generated sets of every run slot.
TEST_F(InterpQM, LoadingFillsEveryPlotsControl) {
    INTERPRETATION& p = Interp(0);
    p.iNoOfQMatchTraces = 2;
    p.iCurrentQMResults = 2;
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 1; j <= 2; ++j) p.lpQMatchTestTPRs[i][j] = Trace(3);
    p.GenSet[2].iNoOfPoints = 2;
    p.GenSet[2].dTime = {1, 2};
    p.GenSet[2].dPressure = {3, 4};
    p.GenSet[2].dRate = {0, 0};
    p.GenerateParameters[1].dSkin = 4.0;
    // A leftover point in a slot that is empty in the interpretation. The load has to reset its
    // count to 0, not skip the slot.
    kr->GraphAt(semilog)->QMControl.lpGenSet[4].dPressure = {1.0};
    kr->GraphAt(semilog)->QMControl.lpGenSet[4].iNoOfPoints = 1;
    ASSERT_TRUE(kr->CopyInterpretationToQuickMatch(kr->GraphAt(loglog)->QMControl, p));
    for (int g : {loglog, semilog}) {
        const QM_CONTROL& c = kr->GraphAt(g)->QMControl;
        EXPECT_EQ(c.iNoOfQMPlots, 2);
        EXPECT_EQ(c.iCurrentQMResults, 2);
        EXPECT_TRUE(HoldsTrace(c.lpTPR[2]));
        EXPECT_EQ(c.lpGenerateParameters[1].dSkin, 4.0);
        EXPECT_EQ(c.lpGenSet[2].iNoOfPoints, 2);
        // The control's array keeps its full length whatever was loaded; the point count of 2
        // tells how many entries are valid.
        EXPECT_EQ(c.lpGenSet[2].dTime.size(), 10101u);
        EXPECT_EQ(c.lpGenSet[2].dPressure[1], 4.0);
        EXPECT_EQ(c.lpGenSet[4].iNoOfPoints, 0);
    }
    // Both plots hold the traces, but datasets are made on the current plot alone, one for each of
    // the two runs.
    EXPECT_EQ(kr->GraphAt(loglog)->iNoOfDataSets, 2);
    EXPECT_EQ(kr->GraphAt(semilog)->iNoOfDataSets, 0);
}

// A trace table that cannot be created ends the load: the caller learns it, and every control's
// run count matches the slots that were written.
TEST_F(InterpQM, FailedTraceCopyReportsAndKeepsCountsConsistent) {
    INTERPRETATION& p = Interp(0);
    p.iNoOfQMatchTraces = 3;
    p.lpQMatchTestTPRs[0][1] = Trace(3);
    p.lpQMatchTestTPRs[0][2] = Trace(3);
    // Just the count is raised; the table still has three columns. The copy must be refused when
    // the new table is created, before columns are read by this count.
    p.lpQMatchTestTPRs[0][2]->iNoOfDataColumns = 250;  // too wide to create
    auto untouched = Trace(2);
    kr->GraphAt(semilog)->QMControl.lpTPR[1] = untouched;
    kr->GraphAt(semilog)->QMControl.iNoOfQMPlots = 1;
    EXPECT_FALSE(kr->CopyInterpretationToQuickMatch(kr->GraphAt(loglog)->QMControl, p));
    ASSERT_EQ(utils->messages.size(), 1u);
    EXPECT_EQ(utils->messages[0], (std::pair<int, std::string>{101, "ST_FILE_ERROR6"}));
    // Slot 1 was copied before slot 2 failed, so the count is 1 and not the 3 asked for. The
    // semilog plot had not been reached and keeps its own table and count.
    EXPECT_EQ(kr->GraphAt(loglog)->QMControl.iNoOfQMPlots, 1);
    EXPECT_TRUE(HoldsTrace(kr->GraphAt(loglog)->QMControl.lpTPR[1]));
    EXPECT_EQ(kr->GraphAt(semilog)->QMControl.lpTPR[1], untouched);
    EXPECT_EQ(kr->GraphAt(semilog)->QMControl.iNoOfQMPlots, 1);
}

class Backup : public InterpQM {
protected:
    // Pass a whole number for v, since some fields store it cast to int. Index 1 in the per-plot
    // arrays relies on the second plot made in set-up.
    void Fill(INTERPRETATION& p, double v) {
        p.szName = "name " + std::to_string(v);
        p.iNoOfLinesArray[0] = 1;
        LINE_DATA line;
        line.dSlope = v;
        line.iResultID.assign(31, 1);
        line.fResult.assign(31, v);
        p.lpLineData[0][0] = line;
        p.iNoOfRegimes = 1;
        p.lpRegimes[0].iRegimeID = static_cast<int>(v);
        p.RulesData.Lines[1][1] = static_cast<int>(v);
        p.xAxis[1].fMax = v;
        p.fKCommingled[1] = v;
        p.lpLayer.RockProp.fRadialPerm = v;
        p.iNoOfQMatchTraces = 2;
        // Slots 0, 1 and 2 get 2, 3 and 4 columns, so a trace restored to the wrong slot is
        // noticed. The run count of 2 leaves out slot 0, which must be carried along all the same.
        for (std::size_t j = 0; j <= 2; ++j) p.lpQMatchTestTPRs[0][j] = Trace(2 + static_cast<int>(j));
        p.GenSet[1].iNoOfPoints = static_cast<int>(v);
        p.GenerateParameters[2].dSkin = v;
    }
    void ExpectFilled(const INTERPRETATION& p, double v) {
        EXPECT_EQ(p.szName, "name " + std::to_string(v));
        EXPECT_EQ(p.iNoOfLinesArray[0], 1);
        EXPECT_EQ(p.lpLineData[0][0].dSlope, v);
        EXPECT_EQ(p.lpLineData[0][0].fResult[30], v);
        EXPECT_EQ(p.iNoOfRegimes, 1);
        EXPECT_EQ(p.lpRegimes[0].iRegimeID, static_cast<int>(v));
        EXPECT_EQ(p.RulesData.Lines[1][1], static_cast<int>(v));
        EXPECT_EQ(p.xAxis[1].fMax, v);
        EXPECT_EQ(p.fKCommingled[1], v);
        EXPECT_EQ(p.lpLayer.RockProp.fRadialPerm, v);
        EXPECT_EQ(p.iNoOfQMatchTraces, 2);
        for (std::size_t j = 0; j <= 2; ++j) {
            // A failed assertion leaves this helper, not the calling test; it keeps the next line
            // from reading a null table.
            ASSERT_TRUE(HoldsTrace(p.lpQMatchTestTPRs[0][j]));
            EXPECT_EQ(p.lpQMatchTestTPRs[0][j]->iNoOfDataColumns, 2 + static_cast<int>(j));
        }
        EXPECT_EQ(p.GenSet[1].iNoOfPoints, static_cast<int>(v));
        EXPECT_EQ(p.GenerateParameters[2].dSkin, v);
    }
};

TEST_F(Backup, ChangeAndRestoreBringBackEverything) {
    auto& row = kr->gInterpretation[0];
    Fill(row[0], 1.0);
    Fill(row[1], 2.0);
    std::vector<INTERPRETATION> backup;
    kr->BackupLayerInterpretations(row, backup, 2);
    ASSERT_EQ(backup.size(), 2u);
    // Changes: line results in place, other traces, fewer runs, a new name.
    row[0].lpLineData[0][0].fResult[30] = 99.0;
    row[0].lpLineData[0][0].dSlope = 99.0;
    // The restore has to take the run count from the backup: going by this 0 would bring no
    // earlier run back.
    row[0].iNoOfQMatchTraces = 0;
    for (auto& t : row[0].lpQMatchTestTPRs[0]) t = Trace(5);
    row[0].szName = "changed";
    row[0].GenSet[1].iNoOfPoints = 0;
    row[1].lpRegimes[0].iRegimeID = 42;
    kr->RestoreLayerInterpretations(&row, backup, 2);
    ExpectFilled(row[0], 1.0);
    ExpectFilled(row[1], 2.0);
}

TEST_F(Backup, RestoreAfterAPlotWasAdded) {
    auto& row = kr->gInterpretation[0];
    Fill(row[0], 1.0);
    std::vector<INTERPRETATION> backup;
    kr->BackupLayerInterpretations(row, backup, 1);
    const int added = AddPlot(4);
    // Adding the plot has already lengthened the interpretation's per-plot arrays, which makes
    // index 2 valid here. The backup still has two entries, so the restore must overwrite entries
    // 0 and 1 and neither shrink the arrays nor touch entry 2.
    row[0].iNoOfLinesArray[static_cast<std::size_t>(added)] = 0;
    row[0].xAxis[static_cast<std::size_t>(added)].fMax = 7.0;
    row[0].xAxis[1].fMax = 8.0;
    kr->RestoreLayerInterpretations(&row, backup, 1);
    EXPECT_EQ(row[0].xAxis[1].fMax, 1.0);
    EXPECT_EQ(row[0].xAxis[static_cast<std::size_t>(added)].fMax, 7.0);  // the backup knew no such plot
    EXPECT_EQ(row[0].iNoOfLinesArray.size(), 3u);
}

TEST_F(Backup, RestoreWithoutTargetReleasesEveryBackupTrace) {
    auto& row = kr->gInterpretation[0];
    Fill(row[0], 1.0);
    std::vector<INTERPRETATION> backup;
    kr->BackupLayerInterpretations(row, backup, 0);
    EXPECT_TRUE(backup.empty());
    kr->BackupLayerInterpretations(row, backup, 1);
    // Extra pointers to the backup's slots 0 to 2, taken before the restore so that the release
    // can be observed afterwards.
    std::vector<std::shared_ptr<TPR_DATA>> held(backup[0].lpQMatchTestTPRs[0].begin(),
                                                backup[0].lpQMatchTestTPRs[0].begin() + 3);
    for (const auto& t : held) ASSERT_TRUE(HoldsTrace(t));
    // With a null target nothing is copied back, and the call serves to discard the backup.
    kr->RestoreLayerInterpretations(nullptr, backup, 1);
    for (const auto& t : held) EXPECT_EQ(t->iNoOfDataColumns, 0);
    EXPECT_TRUE(HoldsTrace(row[0].lpQMatchTestTPRs[0][2]));  // the interpretation keeps its own
    INTERPRETATION never;
    kr->FreeInterpretation(never);  // never allocated: left alone
    EXPECT_TRUE(never.lpRegimes.empty());
}

}  // namespace
}  // namespace korva::test
