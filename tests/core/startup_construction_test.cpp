/*
 * Builds engines under good and bad conditions and checks what the constructor leaves behind.
 * Construction runs the whole start-up sequence, so a test first prepares what the sequence reads
 * (fault switches, registry store, rules files, resource folder), then makes the engine, then
 * inspects its state, its message and the boxes the presenter recorded. A start-up that stops
 * leaves a partial engine whose later fields keep their initial values. Several engines can share
 * one utility object, which holds their event subscriptions. The last test covers a text
 * conversion on its own, without an engine.
 */
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include "core/to_char_p.h"
#include "data/tpr_records.h"
#include "startup_fixture.h"
#include "support/fifo_guard.h"

namespace korva::test {
namespace {

TEST_F(StartUpTest, CompleteConstructionLeavesTheDocumentedState) {
    auto utils = MakeUtils();
    auto e = MakeEngine(utils);
    ASSERT_EQ(e->iStartUpState, kStartUpComplete);
    EXPECT_TRUE(e->bStartUpComplete());
    EXPECT_TRUE(presenter->Messages().empty());

    ASSERT_TRUE(e->lpAnalysisPlots);
    EXPECT_TRUE(e->lpAnalysisPlots->Graphs.empty());
    EXPECT_EQ(e->iCurrentPlot, -1);
    EXPECT_EQ(e->Reservoir.iNoOfWells, 1);
    EXPECT_EQ(e->Reservoir.iNoOfLayers, 1);
    EXPECT_EQ(e->iCurrentWell, 0);
    EXPECT_EQ(e->iCurrentLayer, 0);
    std::string well = utils->szLoadString("ST_GENERAL_STRING140");
    ASSERT_FALSE(well.empty());
    // Well names count from 1 while slots count from 0, so slot 0 is checked for the loaded text
    // followed by "1".
    for (int w = 0; w < kMaxWells; ++w) EXPECT_EQ(e->Reservoir.lpWells[w].szWellName, well + std::to_string(w + 1));
    EXPECT_EQ(e->Reservoir.iFluidType, 0);
    EXPECT_EQ(e->iFluidType, 0);
    // The mark is tested as a bit mask, so other bits of iReserved1 may be set without failing the
    // check. Well 0 carries it and well 1 does not.
    EXPECT_EQ(e->Reservoir.lpWells[0].iReserved1 & kAnalysedWellMark, kAnalysedWellMark);
    EXPECT_EQ(e->Reservoir.lpWells[1].iReserved1 & kAnalysedWellMark, 0);

    ASSERT_EQ(e->igNumInterpretations.size(), 7u);
    for (int l = 0; l < 7; ++l) {
        EXPECT_EQ(e->igNumInterpretations[l], 1);
        EXPECT_EQ(e->igCurrentInterpretation[l], 0);
        ASSERT_EQ(e->gInterpretation[l].size(), 6u);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(e->gInterpretation[l][j].szName, "Interpretation " + std::to_string(j + 1));
            EXPECT_TRUE(e->gInterpretation[l][j].lpQMatchTestTPRs.empty());
        }
    }
    ASSERT_EQ(e->LayerInterpretations._Interpretations.size(), 1u);
    // This name begins with a space, unlike the names in gInterpretation above; the comparison is
    // exact, so the space counts.
    EXPECT_EQ(e->LayerInterpretations._Interpretations[0].szName, " Interpretation 1");
    EXPECT_TRUE(e->InterpList.empty());

    EXPECT_EQ(e->PMRegData.szConf, "Configuration");
    EXPECT_EQ(e->PMRegData.szName, "Korva-run");
    EXPECT_EQ(e->PMRegData.szIniFile, "Korva2011.ini");
    EXPECT_EQ(e->PMRegData.szKeyLocation, "Software\\Branmoor");
    EXPECT_EQ(e->iCurrentBRMTestType, -1);

    // Sentinels and defaults that drive behaviour.
    EXPECT_EQ(e->fPressureExtrap2, 1.0);
    EXPECT_TRUE(e->lpRegimes.empty());
    // The parentheses matter: they build five elements of value 127, while braces would build the
    // two elements 5 and 127.
    EXPECT_EQ(e->iStageStatus, std::vector<int>(5, 127));
    EXPECT_EQ(e->lpLoglogOvlyTPR.size(), 10u);
    EXPECT_EQ(e->lpCartesianOvlyTPR.size(), 5u);
    EXPECT_EQ(e->iSelectedLine, -1);
    EXPECT_EQ(e->iTPStart, -1);
    EXPECT_EQ(e->iPistonRateChangeType, -1);
    // The float literal is widened to double on purpose. 1.0E30f is rounded to float precision
    // first and differs from the double 1.0E30, so an exact comparison needs the same rounding.
    // The 0.7f margin below works the same way.
    EXPECT_EQ(e->fMaxFloat, static_cast<double>(1.0E30f));
    EXPECT_EQ(e->iZwd, 5.0);
    EXPECT_EQ(e->fgGaugeResMultiplier, 2.0);
    EXPECT_EQ(e->wDerivativeMask, 2);
    EXPECT_EQ(e->igPFDataset, -1);
    EXPECT_EQ(e->ProdForeData.siAnalysisType, 216);
    EXPECT_EQ(e->ProdForeData.fEndTime, 730.5);
    EXPECT_TRUE(e->bStartDeliverabilityPlot);
    EXPECT_TRUE(e->lpCurrentGenerateParameters.bIsNull);
    EXPECT_EQ(e->lpOtherGenerateSet.dPressure.size(), 10101u);
    EXPECT_EQ(e->lpDSTGenerateSet.dTime.size(), 10101u);
    EXPECT_EQ(e->FileDetails.szDefExt, ".oil");
    EXPECT_EQ(e->igTPRIDs.front(), 25);
    EXPECT_EQ(e->igTPRIDs.back(), 235);
    EXPECT_EQ(e->igNoofTPRIDs, 13);
    EXPECT_EQ(e->objRelPerm.iRelPermSelected, 1);
    EXPECT_EQ(e->objRelPerm.WPSPressures.size(), 60u);
    // The pointer has to be present before the next line reads through it, hence ASSERT here and
    // EXPECT there.
    ASSERT_TRUE(e->dAutoFitRsq);
    EXPECT_EQ(*e->dAutoFitRsq, 0.0);

    // Report defaults: entries 0-15 shown, 16 not.
    EXPECT_TRUE(e->lpReport.AnalysisData[15].bShowPlot);
    EXPECT_FALSE(e->lpReport.AnalysisData[16].bShowPlot);
    EXPECT_EQ(e->lpReport.Layout.fMarginLeft, static_cast<double>(0.7f));
    EXPECT_EQ(e->lpReport.Dataprep.iCurrentTPR, -1);

    // The rules tables were read.
    ASSERT_EQ(e->lpRulesTable1.size(), 16u);
    EXPECT_EQ(e->lpRulesTable1[0].iModelID, 1);
    EXPECT_GT(e->lpRulesTable1[0].iNoOfFlowRegimes, 0);
}

// Scans the nine rows for a value of 2 or 3. Row 5 is the one that may hold such a value, and it
// is also the one row with 0 in column 5, so an edit to the table that breaks either property
// fails with the row number.
TEST_F(StartUpTest, RulesTableBRowFiveIsTheOnlyOneThatMatchesAgain) {
    auto e = MakeEngine();
    for (int row = 0; row < 9; ++row) {
        bool matches = false;
        for (int v : e->RulesTableB[row]) matches |= (v == 2 || v == 3);
        EXPECT_EQ(matches, row == 5) << row;
        EXPECT_EQ(e->RulesTableB[row][5] == 0, row == 5) << row;
    }
}

// The end states of a construction that stops early: what each holds and which message it showed.
struct EarlyStop {
    const char* name;
    bool failReservoir;
    bool failRulesAllocation;
    bool rulesFolderEmpty;
    // The value expected in iStartUpState once the constructor returns.
    int state;
    const char* messageKey;
    // When true the box must carry the caption ST_GENERAL_STRING2; otherwise its caption must be
    // empty.
    bool rulesCaption;
};

// The parameter interface adds GetParam to the ordinary fixture, so each case still gets its own
// configuration folder, a new presenter and cleared fault switches from SetUp.
class StartUpEarlyStop : public StartUpTest, public ::testing::WithParamInterface<EarlyStop> {};

TEST_P(StartUpEarlyStop, RecordsHowItEndedAndShowsItsMessage) {
    const EarlyStop& c = GetParam();
    auto utils = MakeUtils();
    // The folder exists but has no rules subfolder, so the first rules file is looked up and not
    // found. The path has to be stored before the engine is made, because the constructor is what
    // reads it.
    if (c.rulesFolderEmpty) {
        auto empty = configDir / "empty";
        std::filesystem::create_directories(empty);
        utils->Registry_WriteString("Configuration", "Korva-data", empty.string());
    }
    // The switches are process-wide and are consulted during construction, so they are set before
    // MakeEngine. The fixture clears them again after each case.
    GetStartUpFaults().bFailReservoirAllocation = c.failReservoir;
    GetStartUpFaults().bFailRulesAllocation = c.failRulesAllocation;

    auto e = MakeEngine(utils);
    EXPECT_EQ(e->iStartUpState, c.state);
    EXPECT_FALSE(e->bStartUpComplete());
    auto messages = presenter->Messages();
    // A fatal check, because the lines below index the first message. Exactly one box is allowed:
    // a second would mean that start-up went on after the stop.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, utils->szLoadString(c.messageKey));
    // The host's account: the message, and for a rules file the file and what is wrong with it.
    if (c.rulesFolderEmpty)
        EXPECT_EQ(e->szStartUpMessage, messages[0].text + " (" + (configDir / "empty" / "rules" / "korva_rules1.bin").string() +
                                           ": no such file)");
    else
        EXPECT_EQ(e->szStartUpMessage, messages[0].text);
    EXPECT_EQ(messages[0].caption, c.rulesCaption ? utils->szLoadString("ST_GENERAL_STRING2") : std::string{});

    // Nothing after the stop ran.
    EXPECT_EQ(e->iCurrentBRMTestType, 0);
    EXPECT_TRUE(e->PMRegData.szConf.empty());
    EXPECT_TRUE(e->iStageStatus.empty());
    EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 0u);
    // No engine has subscribed at this point, so nothing answers the request and the shift stays
    // 0.
    EXPECT_FALSE(utils->dMultiphaseShiftValue(13) != 0.0);
    // The two stops fall at different depths. Running out of memory ends start-up before the PVT
    // input and the layer interpretations exist, whereas a rules error comes after both have been
    // made.
    if (c.state == kStartUpNoMemory) {
        EXPECT_FALSE(e->lpPVT_Input);
        EXPECT_FALSE(e->lpTideTable);
        EXPECT_TRUE(e->LayerInterpretations._Interpretations.empty());
    } else {
        EXPECT_TRUE(e->lpPVT_Input);
        EXPECT_EQ(e->LayerInterpretations._Interpretations.size(), 1u);
    }

    // Host commands on a partial engine refuse and change nothing.
    int wells = e->Reservoir.iNoOfWells;
    int layers = e->Reservoir.iNoOfLayers;
    e->AddWell("W");
    e->AddLayer("L");
    e->DeleteLayer(0);
    EXPECT_EQ(e->Reservoir.iNoOfWells, wells);
    EXPECT_EQ(e->Reservoir.iNoOfLayers, layers);
    // No plot either, even for a well that holds an analysis table.
    if (c.state == kStartUpRulesError) {
        std::shared_ptr<TPR_DATA> t;
        ASSERT_TRUE(e->bCreateTPR(t, 3, 3, true));
        // Table, count and index are set together so that well 0 has a usable analysis table. The
        // -1 from AddNewGraph then comes from the incomplete start-up and not from a lack of data.
        WELL& w = e->Reservoir.lpWells[0];
        w.lpTPR[0] = t;
        w.iNoOfTPR = 1;
        w.iAnalysisTPR = 0;
    }
    EXPECT_EQ(e->AddNewGraph(3, 0), -1);
    EXPECT_TRUE(e->lpAnalysisPlots->Graphs.empty());
    const std::string help = e->strHelpID;
    e->Change_F_Parameter();  // shows no dialog
    EXPECT_EQ(e->strHelpID, help);
    // Loading an interpretation changes nothing either.
    if (e->Reservoir.lpWells.empty() || e->Reservoir.lpLayers.empty() || !e->lpAnalysisPlots) return;
    INTERPRETATION interp;
    // The block type here and the permeability below are offset from the engine's own values by 7
    // and 123, so a copy that did take place would show up as a difference.
    interp.iBlockType = e->iBlockType + 7;
    std::vector<FLOW_REGIME> regimes(10);
    int noOfRegimes = 0;
    RULES_TABLE2 methods;
    RULES_DATA rules;
    WELL& well = e->Reservoir.lpWells[0];
    LAYER& layer = e->Reservoir.lpLayers[0];
    const int blockType = e->iBlockType;
    interp.lpLayer.RockProp.fRadialPerm = layer.RockProp.fRadialPerm + 123.0;
    const double perm = layer.RockProp.fRadialPerm;
    e->CopyInterpretationToCurrentData(well, layer, *e->lpAnalysisPlots, regimes, noOfRegimes, methods, rules, interp,
                                       false);
    EXPECT_EQ(e->iBlockType, blockType);
    EXPECT_EQ(layer.RockProp.fRadialPerm, perm);
}

// Each case breaks one thing and leaves the others in order. The last argument turns the case name
// into the test name, as in States/StartUpEarlyStop.RecordsHowItEndedAndShowsItsMessage/NoMemory,
// so names must be unique and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, StartUpEarlyStop,
    ::testing::Values(EarlyStop{"NoMemory", true, false, false, kStartUpNoMemory, "ST_NO_MEMORY", false},
                      EarlyStop{"RulesNotAllocated", false, true, false, kStartUpRulesError, "ST_RULES_ERROR5", true},
                      EarlyStop{"RulesFileMissing", false, false, true, kStartUpRulesError, "ST_RULES_ERROR6", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the second rules file good throughout and takes the first through three states: cut in
// half, whole with a bad count, and whole again. The same utility object serves the three engines,
// so the final success also shows that each construction reads the file anew and that an earlier
// failure does not stick.
TEST_F(StartUpTest, RulesFileThatEndsEarlyOrHoldsBadCountsStopsAtStep22) {
    auto dataDir = configDir / "data";
    std::filesystem::create_directories(dataDir / "rules");
    auto words1 = RulesFileWords(DefaultInnerRules());
    auto words2 = RulesFileWords(DefaultOuterRules());
    ASSERT_TRUE(bWriteRulesFile((dataDir / "rules" / "korva_rules2.bin").string(), words2));

    auto utils = MakeUtils();
    utils->Registry_WriteString("Configuration", "Korva-data", dataDir.string());
    // Truncated file 1.
    std::vector<std::int16_t> truncated(words1.begin(), words1.begin() + words1.size() / 2);
    ASSERT_TRUE(bWriteRulesFile((dataDir / "rules" / "korva_rules1.bin").string(), truncated));
    EXPECT_EQ(MakeEngine(utils)->iStartUpState, kStartUpRulesError);
    // A regime count above its limit.
    auto bad = words1;
    // The length stays right and one word is changed, so the refusal comes from the range check
    // and not from the end of the file.
    bad[2] = 99;
    ASSERT_TRUE(bWriteRulesFile((dataDir / "rules" / "korva_rules1.bin").string(), bad));
    // The reader is also called directly, because the engine reports the same state for both
    // faults while the return value -3 tells the bad count apart. The table is sized to its 16
    // entries before the call.
    std::vector<RULES_TABLE1> t1(16);
    EXPECT_EQ(iReadRulesFile((dataDir / "rules" / "korva_rules1.bin").string(), true, &t1, nullptr), -3);
    EXPECT_EQ(MakeEngine(utils)->iStartUpState, kStartUpRulesError);
    // The whole file again: complete.
    ASSERT_TRUE(bWriteRulesFile((dataDir / "rules" / "korva_rules1.bin").string(), words1));
    EXPECT_EQ(MakeEngine(utils)->iStartUpState, kStartUpComplete);
    // The presenter gathers boxes across the three constructions, so this loop covers whatever the
    // failed ones showed.
    for (const auto& m : presenter->Messages()) EXPECT_EQ(m.text, utils->szLoadString("ST_RULES_ERROR6"));
}

// A rules file that is not a regular file or cannot be used stops start-up at once, and the
// host's account names the file and says what is wrong with it.
TEST_F(StartUpTest, RulesFileThatCannotBeUsedIsNamedWithItsFault) {
    const auto rules = configDir / "data" / "rules";
    const auto file1 = rules / "korva_rules1.bin";
    const auto words = RulesFileWords(DefaultInnerRules());
    struct Case {
        const char* name;
        // Puts the faulty file 1 in place. It returns void because ASSERT_TRUE expands to a plain
        // return; a failure inside a lambda therefore leaves the lambda and not the test.
        std::function<void()> make;
        const char* fault;
    };
    // The fifo case has nothing to make, since the loop sets up a FifoGuard at that path instead.
    // The truncated case writes the first 7 words; the bad count case keeps the full length and
    // changes word 2 to 99, so each reaches a different check in the reader.
    const std::vector<Case> cases{
        {"fifo", [] {}, "a FIFO, not a regular file"},
        {"folder", [&] { std::filesystem::create_directory(file1); }, "a folder, not a regular file"},
        {"truncated",
         [&] { ASSERT_TRUE(bWriteRulesFile(file1.string(), {words.begin(), words.begin() + 7})); },
         "the file ends early"},
        {"bad count",
         [&] {
             auto bad = words;
             bad[2] = 99;
             ASSERT_TRUE(bWriteRulesFile(file1.string(), bad));
         },
         "a count or index out of range"},
    };
    auto utils = MakeUtils();
    utils->Registry_WriteString("Configuration", "Korva-data", (configDir / "data").string());
    for (const Case& c : cases) {
        // Clears whatever the previous case left at the path, be it a file, a folder or a FIFO,
        // and then supplies a good second file so that file 1 is the one at fault.
        std::filesystem::remove_all(rules);
        std::filesystem::create_directories(rules);
        ASSERT_TRUE(bWriteRulesFile((rules / "korva_rules2.bin").string(), RulesFileWords(DefaultOuterRules())));
        c.make();
        std::optional<FifoGuard> guard;  // releases a reader that waits on the FIFO
        if (std::string(c.name) == "fifo") guard.emplace(file1);
        const auto start = std::chrono::steady_clock::now();
        auto e = MakeEngine(utils);
        // Opening a FIFO for reading normally blocks until a writer opens it. The time limit and
        // the guard's HadToUnblock both show that the engine looked at the file type before
        // opening the path.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
        if (guard) {
            EXPECT_FALSE(guard->HadToUnblock());
        }
        EXPECT_EQ(e->iStartUpState, kStartUpRulesError) << c.name;
        EXPECT_EQ(e->szStartUpMessage, utils->szLoadString("ST_RULES_ERROR6") + " (" + file1.string() + ": " + c.fault + ")");
    }
}

// A units database or string table that is missing, empty or no regular file stops start-up at
// step 22 as a bad rules file does, and the host's account names the file. With the engine's
// string table gone the message keeps its own text.
TEST_F(StartUpTest, DataFilesMissingOrEmptyStopAtStep22WithTheFileNamed) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KORVA_SOURCE_DIR) / "resources";
    const fs::path res = configDir / "resources";
    // Written out here and not loaded, because one case removes the string table that a lookup
    // would need.
    const std::string text = "The units database or the string tables cannot be read. Check the installation of the data files.";
    const fs::path korvane = res / "strings" / "BRMKorUtils.Korvane40";
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::string problem;  // empty: none
        // Most cases leave this at true. The case without a string table passes false, as its box
        // is expected to have no caption.
        bool bCaption = true;
    };
    // Each fault that rewrites a file removes it first, and that order is essential: the entries
    // are symbolic links into the source tree, and opening an output stream on a link would
    // truncate the shipped file behind it. For the FIFO case the lambda just frees the name, and
    // the guard in the loop takes it.
    const std::vector<Case> cases{
        {"complete", [] {}, ""},
        {"no units folder", [&] { fs::remove_all(res / "units"); },
         "units database " + (res / "units").string() + ": no such folder"},
        {"empty titles", [&] { fs::remove(res / "units" / "titles.tsv"), std::ofstream(res / "units" / "titles.tsv"); },
         "units database " + (res / "units" / "titles.tsv").string() + ": no records"},
        {"titles of another header only",
         [&] { fs::remove(res / "units" / "titles.tsv"), std::ofstream(res / "units" / "titles.tsv") << "# none\nID\tName\n"; },
         "units database " + (res / "units" / "titles.tsv").string() + ": no records"},
        {"quantities a FIFO", [&] { fs::remove(res / "units" / "quantities.tsv"); },
         "units database " + (res / "units" / "quantities.tsv").string() + ": a FIFO, not a regular file"},
        {"string table file without texts",
         [&] { fs::remove(korvane / "utils.txt"), std::ofstream(korvane / "utils.txt") << "# nothing here\n"; },
         "string table " + (korvane / "utils.txt").string() + ": no texts"},
        {"no string table", [&] { fs::remove_all(korvane); },
         "string table " + (res / "strings" / "BRMKorUtils.Korvane40.txt").string() +
             ": no such file, and no folder BRMKorUtils.Korvane40 of table files",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes links without following them, so clearing the last case's tree leaves
        // the source files alone.
        fs::remove_all(res);
        // The iterator reaches a folder before its contents, so the parent already exists when a
        // link is made inside it. For example, units/titles.tsv under the source becomes a link at
        // units/titles.tsv under the test's resources.
        for (const auto& e : fs::recursive_directory_iterator(source)) {
            const fs::path to = res / fs::relative(e.path(), source);
            if (e.is_directory()) fs::create_directories(to);
            else fs::create_symlink(e.path(), to);
        }
        c.fault();
        std::optional<FifoGuard> guard;  // releases a reader that waits on the FIFO
        if (std::string(c.name) == "quantities a FIFO") guard.emplace(res / "units" / "quantities.tsv");
        // MakeUtils sets the configuration folder alone, so the options are filled in here to
        // point at the altered resources. A new utility object per case makes it read that case's
        // files.
        CKorUtilsOptions o;
        o.szConfigFolder = configDir.string();
        o.szResourceFolder = res.string();
        auto utils = std::make_shared<CKorUtils>(o);
        // The presenter outlives the cases, so the count before construction is what lets each
        // case prove that it added one box, or none.
        const std::size_t before = presenter->Messages().size();
        auto e = MakeEngine(utils);
        if (guard) {
            EXPECT_FALSE(guard->HadToUnblock());
        }
        EXPECT_EQ(utils->szDataFilesProblem(), c.problem);
        if (c.problem.empty()) {
            EXPECT_EQ(e->iStartUpState, kStartUpComplete);
            EXPECT_EQ(presenter->Messages().size(), before);
            // The complete tree is the control case: it shows that the linked copy itself is
            // usable, so the later failures come from the faults.
            continue;
        }
        EXPECT_EQ(e->iStartUpState, kStartUpRulesError);
        EXPECT_EQ(e->szStartUpMessage, text + " (" + c.problem + ")");
        const auto messages = presenter->Messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back().text, text);
        EXPECT_EQ(messages.back().caption, c.bCaption ? std::string("Error") : std::string());
        EXPECT_EQ(messages.back().kind, kMsgError);
        // Nothing after the stop ran.
        EXPECT_TRUE(e->PMRegData.szConf.empty());
        EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 0u);
    }
}

// Compares the shipped rules files byte for byte with freshly written ones, so a change to the
// default rules without regenerating the files fails here.
TEST_F(StartUpTest, ShippedRulesFilesMatchTheWriter) {
    auto shipped = std::filesystem::path(KORVA_SOURCE_DIR) / "resources" / "rules";
    for (auto [name, words] : {std::pair{"korva_rules1.bin", RulesFileWords(DefaultInnerRules())},
                               std::pair{"korva_rules2.bin", RulesFileWords(DefaultOuterRules())}}) {
        auto fresh = configDir / name;
        ASSERT_TRUE(bWriteRulesFile(fresh.string(), words));
        std::ifstream a(shipped / name, std::ios::binary), b(fresh, std::ios::binary);
        std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
        // Two streams that failed to open would give two empty strings, which compare equal; this
        // check rules that out.
        EXPECT_FALSE(sa.empty()) << name;
        EXPECT_EQ(sa, sb) << name << ": run korva_write_rules resources/rules";
    }
    // What is written reads back as written.
    std::vector<RULES_TABLE1> t1(16);
    ASSERT_EQ(iReadRulesFile((shipped / "korva_rules1.bin").string(), true, &t1, nullptr), 0);
    // Both sides are turned back into words, which compares the whole table at once without a
    // field-by-field check.
    EXPECT_EQ(RulesFileWords(t1), RulesFileWords(DefaultInnerRules()));
    // A negative entry has to keep its sign on the way through the 16-bit words of the file.
    EXPECT_EQ(t1[3].LineTable[0].lpLineEntry[0].iLineNo, -1);
}

TEST_F(StartUpTest, EnginesSubscribeAndDeregisterIndependently) {
    auto utils = MakeUtils();
    {
        // The inner scope destroys both engines before the final counts. Engine a has deregistered
        // by then and b has not, so a count of 0 needs b's destructor to unsubscribe.
        auto a = MakeEngine(utils);
        auto b = MakeEngine(utils);
        EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 2u);
        EXPECT_EQ(utils->MultiphaseShiftEvent.Count(), 2u);
        EXPECT_TRUE(a->DeRegisterSomeEvents());
        // The counts below must read 1: a second call that removed another subscription would
        // silence b.
        EXPECT_TRUE(a->DeRegisterSomeEvents());  // harmless twice
        EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 1u);
        EXPECT_EQ(utils->MultiphaseShiftEvent.Count(), 1u);
        // b still answers: gas skin shift with multiphase pseudo-pressure on.
        b->bgMultiphasePseudo = true;
        b->Reservoir.iFluidType = 1;
        b->Reservoir.lpLayers[0].RockProp.fKrGas = 0.1;
        // With a out of the way, b alone can supply these answers. The comparison allows for
        // rounding, since the values are computed.
        EXPECT_DOUBLE_EQ(utils->dMultiphaseShiftValue(13), 1.0);
        EXPECT_DOUBLE_EQ(utils->dMultiphaseConversionFactor(11), 0.1);  // k x krg: b answered
    }
    // Dropped without deregistering: the destructor unsubscribed.
    EXPECT_EQ(utils->MultiphaseConversionEvent.Count(), 0u);
    EXPECT_EQ(utils->MultiphaseShiftEvent.Count(), 0u);
}

// The match stage belongs to each engine. Were it shared, making b would reset the 3 held by a, or
// b would start at 3.
TEST_F(StartUpTest, SecondConstructionKeepsAnotherEnginesMatchStage) {
    auto a = MakeEngine();
    a->iTCMatchStage = 3;
    auto b = MakeEngine();
    EXPECT_EQ(b->iTCMatchStage, 0);
    EXPECT_EQ(a->iTCMatchStage, 3);
}

TEST_F(StartUpTest, DefaultConstructorCreatesItsOwnUtilityObject) {
    ::setenv("KORVA_CONFIG_DIR", configDir.string().c_str(), 1);
    // The variable is process-wide, so it is set just for the time the constructor runs. It sends
    // the engine's own utility object to this test's folder, since no object is passed in.
    CKorvaGlobalData e;
    ::unsetenv("KORVA_CONFIG_DIR");
    ASSERT_TRUE(e.objKorUtils);
    EXPECT_EQ(e.iStartUpState, kStartUpComplete);
}

TEST_F(StartUpTest, DefaultDataFolderIsReadFromTheStoreEachCall) {
    auto utils = MakeUtils();
    auto e = MakeEngine(utils);
    // The store changes after the engine exists, twice, so a value cached at construction or on
    // the first call would give the wrong folder.
    utils->Registry_WriteString("Configuration", "Korva-data", "/first");
    EXPECT_EQ(e->GetKorDefaultDataFolder(), "/first");
    utils->Registry_WriteString("Configuration", "Korva-data", "/second");
    EXPECT_EQ(e->GetKorDefaultDataFolder(), "/second");
}

TEST_F(StartUpTest, DescriptionPromptsComeFromTheStore) {
    auto utils = MakeUtils();
    // The prompts are written before the engine is made, because the constructor reads them. Keys
    // count from 1 and slots from 0: prompt1 fills slot 0 and prompt30 fills slot 29.
    utils->Registry_WriteString("Description", "prompt1", "Field");
    utils->Registry_WriteString("Description", "prompt30", "Comment");
    auto e = MakeEngine(utils);
    EXPECT_EQ(e->Reservoir.lpDescriptions[0].szPrompt, "Field");
    EXPECT_EQ(e->Reservoir.lpDescriptions[29].szPrompt, "Comment");
    EXPECT_EQ(e->Reservoir.lpDescriptions[1].szPrompt, "");  // what the store returns for a missing value
}

// The result is the number of characters copied, without the closing zero. The buffer is filled
// with 0xEE beforehand so that a byte written too far shows up.
TEST(StartUpToCharP, CopiesLowBytesAndTruncatesToTheBuffer) {
    std::array<std::uint8_t, 8> buf;
    buf.fill(0xEE);
    EXPECT_EQ(ToCharP(u"", buf), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0xEE);  // exactly one byte written

    buf.fill(0xEE);
    EXPECT_EQ(ToCharP(u"AB", buf), 2);
    EXPECT_EQ(buf[0], 0x41);
    EXPECT_EQ(buf[1], 0x42);
    EXPECT_EQ(buf[2], 0x00);
    EXPECT_EQ(buf[3], 0xEE);

    // Each 16-bit unit is cut to its low byte: 0x0141 becomes 0x41, the same byte that "A" gives.
    EXPECT_EQ(ToCharP(std::u16string(1, u'\u0141'), buf), 1);
    EXPECT_EQ(buf[0], 0x41);

    std::array<std::uint8_t, 3> small;
    small.fill(0xEE);
    // The closing zero takes one of the 3 bytes, so 2 of the 5 characters fit.
    EXPECT_EQ(korva_ToCharP(u"ABCDE", 5, small.data(), 3), 2);
    EXPECT_EQ(small[0], 0x41);
    EXPECT_EQ(small[1], 0x42);
    EXPECT_EQ(small[2], 0x00);
    // With no room at all not even the closing zero may be written. The null source below has
    // length 0 and a real buffer, so it yields an empty string and overwrites the 0x41 in the
    // first byte.
    EXPECT_EQ(korva_ToCharP(u"AB", 2, small.data(), 0), 0);
    EXPECT_EQ(korva_ToCharP(nullptr, 0, small.data(), 3), 0);
    EXPECT_EQ(small[0], 0x00);
}

}  // namespace
}  // namespace korva::test
