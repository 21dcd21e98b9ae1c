// The engine constructor: the start-up steps in their fixed order, the input-data allocation, the
// document defaults and the new-document step; the multiphase handlers and the default data folder.
#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/startup_faults.h"
#include "platform/forms/dialog_presenter.h"
#include "platform/utils/CKorUtils.h"

namespace korva {

// The static is built on the first call and shared by all later ones. It is handed out by
// reference, so a fault set by a caller stays in force until the start-up code consumes it.
StartUpFaults& GetStartUpFaults() {
    static StartUpFaults faults;
    return faults;
}

namespace {

// Together with the engine's address, these names identify a subscription. Add and Remove must use
// the same pair, otherwise the removal does not match what was added.
const char* kConversionHandler = "dMultiphaseConversionWrapper";
const char* kShiftHandler = "dMultiphaseShiftWrapper";

// The message of unreadable data files, and its text for when the string table is what is missing.
const char* kDataFilesErrorKey = "ST_DATA_ERROR1";
const char* kDataFilesErrorText =
    "The units database or the string tables cannot be read. Check the installation of the data files.";

// Value-initialises the elements: 0 for numbers, false for bool, an empty string for std::string.
// It returns a new vector, so assigning the result also drops the old contents and size.
template <class T>
std::vector<T> Zeros(std::size_t n) {
    return std::vector<T>(n, T{});
}

// What the consistency check of the line analysis does per kind of change (rows) to flow regimes,
// lines, time marks, type-curve match data, (nothing) and plot results (columns).
constexpr std::array<std::array<int, 6>, 9> kRulesTableB = {{
    {0, 1, 1, 1, 0, 1},  // time function changed
    {1, 1, 1, 1, 0, 1},  // pseudo time applied
    {0, 1, 1, 1, 0, 1},  // pressure transform changed
    {0, 1, 0, 1, 0, 1},
    {0, 1, 1, 1, 0, 1},
    {2, 3, 1, 1, 0, 0},  // analysed well, layer and model chosen
    {1, 1, 1, 1, 0, 1},  // multi-well set-up validated, or analysis left
    {0, 1, 1, 1, 0, 1},  // generated model written back, time origin changed
    {0, 1, 1, 1, 0, 1},  // pressure extrapolation changed
}};

}  // namespace

// Passing null makes step 7 create the engine's own CKorUtils.
CKorvaGlobalData::CKorvaGlobalData() : CKorvaGlobalData(nullptr) {}

CKorvaGlobalData::CKorvaGlobalData(std::shared_ptr<IKorUtils> utils) {
    // A start-up that an exception stops ends as one that stopped early: the engine exists, says
    // why in szStartUpMessage and refuses host commands.
    try {
        RunStartUp(std::move(utils));
    } catch (const std::exception& x) {
        // Only the exception type separates the two outcomes: std::bad_alloc gives
        // kStartUpNoMemory, the same state that step 16 sets itself, and any other standard
        // exception gives kStartUpFailed.
        const bool bNoMemory = dynamic_cast<const std::bad_alloc*>(&x) != nullptr;
        iStartUpState = bNoMemory ? kStartUpNoMemory : kStartUpFailed;
        // The state is recorded before the message work, because building and showing the text can
        // fail as well.
        RestoreAfterFailure([&] {
            ShowStartUpMessage(bNoMemory ? "ST_NO_MEMORY" : "ST_STARTUP_ERROR1", !bNoMemory);
            // ShowStartUpMessage overwrites szStartUpMessage, so the detail must be appended after
            // it. The box has already been shown by then; the exception text is found only in the
            // stored message.
            if (!bNoMemory) szStartUpMessage += std::string(" (") + x.what() + ")";
        });
    }
}

// The subscribed handlers hold a bare pointer to this engine, and the utility object is shared and
// may live longer. An event raised after destruction would otherwise call into a dead object.
CKorvaGlobalData::~CKorvaGlobalData() {
    // An engine dropped without DeRegisterSomeEvents must not stay subscribed.
    DeRegisterSomeEvents();
}

// Runs the steps in order and leaves early at step 16 or 22 with the reason in iStartUpState; an
// exception ends it too and is handled by the constructor. Members that belong to later steps are
// then not set up here, so check the state before using the engine. Several values are written
// more than once, and the last write is the one that counts: step 16 replaces some values of step
// 15, and step 23 repeats some from steps 3, 6, 8 and 10.
void CKorvaGlobalData::RunStartUp(std::shared_ptr<IKorUtils> utils) {
    iStartUpState = kStartUpRunning;

    // 1.
    bTempPlotting = false;
    strChannelName.clear();

    // 2. Type-curve constant tables.
    TCRelations = BuildTCRelations();
    TCData = BuildTCData();
    TCStages = BuildTCStages();

    // 3.
    bForceTCDraw = false;
    iWellNumber = 2;
    iLayerNumber = 2;
    iBRMRunQMModelNumber = -1;
    dImpulseRate = 0.0;
    dImpulsePressure = 0.0;
    iTempCurrentTP = -1;
    iSelectedLine = -1;
    iValidLines = Zeros<int>(10);
    iValidTPNonDarcy = Zeros<int>(10);
    iAutoRegime = 0;
    iRegimeLine = -1.0;
    iRegimeType = -1.0;
    iz = 0;
    z = Zeros<int>(10);
    bDefRegimes = false;
    bRegimeSelected = false;
    bRegimesLineFit = false;

    // 4.
    try {
        dAutoFitRsq = std::make_shared<double>(0.0);
    } catch (const std::bad_alloc&) {
        // The one allocation whose failure does not stop the start-up. The pointer is left null
        // instead, so users of dAutoFitRsq have to allow for that.
        dAutoFitRsq.reset();
    }

    // 5.
    cl = std::make_shared<DLMDLLClass>();

    // 6.
    bCreateWorkflow = true;
    bEnableWorkflows = true;
    igWellPressures = Zeros<int>(5);
    bShowClosestCurveDlg = true;
    GenSetList.clear();
    GQMControlList.clear();
    iCurrentIPRPlot = 0;
    bArrTransform = Zeros<bool>(19);
    bTransformParam = true;
    bScaleParam = true;
    bBestFit = false;
    iCurrentLogLogTP = iCurrentSemiLogTP = iCurrentCartesianTP = -1;
    iCurrentSquareRootTP = iCurrentFourthRootTP = iCurrentSphericalTP = -1;
    iCurrentTypeCurveTP = -1;
    iFlowRegimeSelected = -1;
    lpComplexLookupTable.assign(5, nullptr);

    // 7. The utility object: the host's or the test's, else our own.
    if (!utils) utils = std::make_shared<CKorUtils>();
    // Steps 1 to 6 run before this assignment, so a failure in one of them is reported without
    // this utility object. That is why ShowStartUpMessage tests the pointer.
    objKorUtils = std::move(utils);

    // 8.
    igTypeOfTCX = Zeros<int>(5);
    iSimInputColumns = Zeros<int>(5);
    iSimOutputTPR = Zeros<int>(5);
    iSimInputTPR = Zeros<int>(5);
    lstInterpInfo.clear();
    fVals = Zeros<double>(20);
    bNonDarcy = Zeros<bool>(10);
    iID = Zeros<int>(20);
    bVals = Zeros<bool>(20);
    bReferencePi = false;
    bgRPI = false;
    bTCQMCancelShow = true;
    dPdhSeed = Zeros<double>(8);
    dTdSeed = Zeros<double>(8);
    dgSeedTime = Zeros<double>(6);
    dgSeedPd = Zeros<double>(6);
    iDualModelParamList = Zeros<int>(19);
    iParamVariable = Zeros<int>(19);
    iBRMModel2OrderID = Zeros<int>(19);
    iAutoID = Zeros<int>(19);
    szBRMDualModelSymbols = Zeros<std::string>(12);
    szBRMModel2TitleData = Zeros<std::string>(12);
    szBRMModel2UnitData = Zeros<std::string>(12);
    iBRMDualModelNumber = Zeros<int>(2);
    iHighLiteLine = -1;
    // Widened from a float literal, so the stored value is the float nearest to 1e30, about
    // 1.000000015e30. An equality test against the double literal 1.0E30 would fail; compare with
    // this member.
    fMaxFloat = static_cast<double>(1.0E30f);

    // 9.
    lpCurrentGenerateParameters.InitializeModelData();
    lpDefaultGenerateParameters.InitializeModelData();

    // 10.
    iDataSets = Zeros<int>(5);
    RulesTableB = kRulesTableB;
    igLayer_IO = Zeros<int>(7);
    resManager = std::make_shared<CResourceReader>("Korvane40", "Resources");
    // The assignment only creates 5 default pages; InitializeIPRData must then run on each one.
    TempIPRData.assign(5, IPRDATA{});
    for (auto& page : TempIPRData) page.InitializeIPRData();
    IPRExData.assign(5, IPREXDATA{});
    IPRCheckBoxFlags.assign(5, IPRCHECKBOXFLAGS{});

    // 11.
    InitializeAxisStrings();

    // 12.
    fSmoothingConsts = Zeros<double>(5);
    fWorkflowSmoothingConsts = Zeros<double>(5);
    iRefAnalysisTP = Zeros<int>(10);
    iAnalysisTestPeriods = Zeros<int>(10);
    iCurrentAnalysisTP = Zeros<int>(10);
    iOverlayColumn = Zeros<int>(5);
    iOverlayStyle = Zeros<int>(5);
    iOverlayDerivStyle = Zeros<int>(5);
    fgOverlayP0 = Zeros<double>(5);
    igSelectedOverlay = Zeros<int>(5);
    igColumns = Zeros<int>(200);

    // 13.
    InitialisePlotting();

    // 14.
    InitialiseGaugeDetails();

    // 15.
    dCalcRadialFlow = dCalcFlowRegimeStart = dCalcFlowRegimeEnd = 0.0;
    iCurrentLayer = 0;
    iGenBoundType = 0;
    objRelPerm.iRelPermSelected = 1;
    // Lasts only until step 16, where InitialiseInputData clears the list again. After a complete
    // start-up these 40 entries are gone.
    lpRegimes.assign(40, FLOW_REGIME{});
    iNoOfFlowRegimes = 0;
    igNumSelectedOverlays = 0;
    igPDATC = 0;
    bSphericalUsePi = bSquareRootUsePi = bQuarterRootUsePi = false;
    bShowOverlay = false;
    bgDataprep = bgAnalysis = bgComplexSimulate = true;
    bgTidalFilter = bFileRead = bgDataToSave = bgDefiningFR = bgSendingMail = false;
    bgIsCOMActive = false;
    bListDefined = false;
    bgShowDataprepMessage = bgShowKorprepMessage = true;
    bAbort = false;
    bShowMarkerText = true;
    bgAutoFit = true;
    bgKorFlow = false;
    bgUseVariableSkin = false;
    bNonDarcyAnalysis = false;
    bApplyNonDarcy = false;
    bgDeltaTimeDerivative = true;
    bLoglogUsePi = false;
    bgRemoveEndEffect = bgTestPeriodPressIntSlug = false;
    bResetScales = true;
    bgMultiphasePseudo = false;
    bgTempMPPseudo = false;
    bInCalculation = bgLockPaint = bLineMove = false;
    bDualBRMMode = false;
    bBRMDualModeTest = false;
    bDerivativeInOutChk.clear();
    dTableData = Zeros<double>(90);
    dGasOilData = Zeros<double>(30);
    dOilWaterData = Zeros<double>(30);
    dGasWaterData = Zeros<double>(30);
    objRelPerm.InitialiseMPSPArrays();
    resMan = std::make_shared<CResourceReader>("KorvaData.Resources", "");
    fsP0 = fsQ0 = fsT0 = fsFr = fsTp = fsTr = 0.0;
    iModel = 0;
    iMethod = 0;
    iPressureExtrap = 0;
    iPressureExtrapUsage = 0;
    fPressureExtrap1 = 0.0;
    fPressureExtrap2 = 0.0;
    iPseudoPressureType = 0;
    // Must be set before step 16, since InitialiseInputData reads it to choose the starting fluid:
    // the value 2 gives gas (1), and anything else, such as this 0, gives oil (0).
    iAllowedFluids = 0;
    igNumInterpretations = Zeros<int>(kNoOfLayerSlots);
    igCurrentInterpretation = Zeros<int>(kNoOfLayerSlots);

    // 16.
    if (!bAllocateInputData()) {
        // Reached when the reservoir tree could not be built. Other allocations inside
        // bAllocateInputData throw instead and arrive at the constructor's handler, which reports
        // the same message and state.
        ShowStartUpMessage("ST_NO_MEMORY", false);
        iStartUpState = kStartUpNoMemory;
        return;
    }

    // 17. The interpretation holder keeps one interpretation; the holder list ends empty.
    LayerInterpretations._Interpretations.assign(1, INTERPRETATION{});
    InterpList.clear();
    {
        INTERPRETATION interp;
        InitialiseInterpretation(&interp, 0);
        // Moved, not copied, because the local record is finished with at the end of this block.
        LayerInterpretations._Interpretations[0] = std::move(interp);
    }
    // Stores a copy of the holder, so the list and LayerInterpretations are separate objects when
    // FreeInterpretations runs.
    InterpList.push_back(LayerInterpretations);
    FreeInterpretations();

    // 18.
    KorvaNew();

    // 19.
    PFAxisStore.assign(12, AXIS{});
    lpLogLogTPR.clear();
    lpCartesianTPR.clear();
    lpSemilogTPR.clear();
    lpSquareRootTPR.clear();
    lpFourthRootTPR.clear();
    lpSphericalTPR.clear();
    lpSkinvsRateTPR.clear();
    lpTypeCurveTPR.clear();
    lpLoglogOvlyTPR.assign(10, nullptr);
    bInitializeCheckBox = Zeros<bool>(7);
    CompressibilityCheckBox.assign(7, stCompressibilityCheckBox{});
    // Each of the 7 boxes gets three arrays of 11 entries, indexed alike: the state, the check box
    // and the edit box of one row.
    for (auto& box : CompressibilityCheckBox) {
        box.pbCheckState = Zeros<int>(11);
        box.pCheckBoxList = Zeros<std::string>(11);
        box.pEditBoxList = Zeros<std::string>(11);
    }

    // 20, 21.
    InitialiseCustomerModels();
    InitialiseProdForecasting(ProdForeData);

    // 22. The engine's data files: the units database and the string tables of the utility
    // object, then the rules tables. A host's utility object without such files has none to check.
    if (const std::string problem = objKorUtils ? objKorUtils->szDataFilesProblem() : std::string{}; !problem.empty()) {
        // Comes before the rules tables are read, because the messages for those are themselves
        // looked up in the string tables.
        ShowStartUpMessage(kDataFilesErrorKey, true);
        szStartUpMessage += " (" + problem + ")";
        iStartUpState = kStartUpRulesError;
        return;
    }
    // Zero or more means success. Of the negative results, -1 selects the first message and every
    // other one the second; both end in the same state.
    int rules = iInitialiseRulesTables();
    if (rules < 0) {
        ShowStartUpMessage(rules == -1 ? "ST_RULES_ERROR5" : "ST_RULES_ERROR6", true);
        // The host's account of the failure also names the file and what is wrong with it.
        if (!szRulesTablesProblem.empty()) szStartUpMessage += " (" + szRulesTablesProblem + ")";
        iStartUpState = kStartUpRulesError;
        return;
    }

    // 23.
    igTPRsinPlot = Zeros<int>(256);
    iPistonRateChangeType = -1;
    bMasterPressureDeleted = bMasterRateDeleted = false;
    iPressureColumns = Zeros<int>(200);
    iNoOfPressureColumns = 0;
    iRateColumns = Zeros<int>(200);
    igNumberinPlot = 0;
    axisRange = Zeros<double>(4);
    arrRectCord = Zeros<double>(4);
    bTransientOnly = false;
    bResizeAxes = false;
    iCurrentIPRPage = 0;
    bgIPRShowLIT = false;
    lpIPRTPR.clear();
    dAOFPageMarkerX = Zeros<double>(5);
    dAOFPageMarkerY = Zeros<double>(5);
    strXLine1.clear();
    strXLine2.clear();
    strXLine.clear();
    iTPStart = iTPEnd = -1;
    bGrouped = false;
    fSkinNonDarcy = Zeros<double>(10);
    fRateNonDarcy = Zeros<double>(10);
    // From here to iCurrentIPRPlot the values repeat those of steps 3, 6, 8 and 10. A new starting
    // value has to be changed in both places, or this later write undoes it.
    IPRExData.assign(5, IPREXDATA{});
    IPRCheckBoxFlags.assign(5, IPRCHECKBOXFLAGS{});
    bNonDarcy = Zeros<bool>(10);
    iRegimeLine = -1.0;
    iRegimeType = -1.0;
    iz = 0;
    z = Zeros<int>(10);
    bDefRegimes = bRegimeSelected = false;
    iCurrentIPRPlot = 0;
    // Step 16 has already marked the well; setting the same bit again changes nothing. The range
    // check keeps a bad iCurrentWell from indexing outside the well slots.
    if (iCurrentWell >= 0 && iCurrentWell < static_cast<int>(Reservoir.lpWells.size()))
        Reservoir.lpWells[iCurrentWell].iReserved1 |= kAnalysedWellMark;

    // 24.
    SubscribeMultiphaseEvents();

    // 25.
    bgReplaceQMData = true;
    aslabelNames = Zeros<std::string>(5);
    aiLabelLocationPreference = Zeros<int>(3);
    // 200 rows of 5 strings each. Every row is its own copy, so writing to one does not show in
    // the others.
    asColumnLabelValues.assign(200, Zeros<std::string>(5));
    asFilterComboText.assign(200, Zeros<std::string>(5));
    aiFilterFromIndex = Zeros<int>(5);
    aiFilterToIndex = Zeros<int>(5);
    aiDefFilterFromIndex = Zeros<int>(5);
    aiDefFilterToIndex = Zeros<int>(5);
    aiDefFilterSkipIndex = Zeros<int>(5);
    aiFilterSkipIndex = Zeros<int>(5);
    // The stage status, the movement and its backup are parallel arrays with one entry per slot,
    // so all three take their length from kTCMovementSlots.
    iStageStatus.assign(kTCMovementSlots, kNoTCFamily);
    TCMovement.assign(kTCMovementSlots, TCMOVEMENT{});
    TCBackupMovement.assign(kTCMovementSlots, TCMOVEMENT{});
    bTCMatchValid = bMouseDown = false;
    aiDisplayedCurves = Zeros<int>(200);
    bWriteLabels = true;
    lpDupTCTPR.assign(5, nullptr);
    lpDupTCTPRPlot.assign(1, nullptr);
    bUpdateTCInRealTime = true;
    iMarkersToBeDeleted = Zeros<int>(50);
    iZwd = 5.0;
    fZwd = 0.5;
    strKorMeshData.clear();
    iCurrentTCDataSet = -1;
    iTCMatchStage = 0;  // this engine's own; another analysis keeps its stage
    lstConfirmIDResults.clear();
    lpLITTPR.assign(2, nullptr);
    lpCANTPR.assign(2, nullptr);
    LitCan_ExtData.assign(4, LITCAN_EXTDATA{});
    // 4 records with 10 entries each, 40 in all; the inner lists need sizing separately.
    for (auto& ext : LitCan_ExtData) ext.lpExtData.assign(10, EXTDATA{});
    bHideProdForeDlg = false;
    // 5 analysis types with 5 pages each, so 25 pages are initialised, indexed by type first and
    // page second.
    IPRDataByAnalysisType.assign(5, IPR_ANALYSIS_DATA{});
    for (auto& byType : IPRDataByAnalysisType) {
        byType.lpIPRData.assign(5, IPRDATA{});
        for (auto& page : byType.lpIPRData) page.InitializeIPRData();
    }
    bDoneIPRCalculation = false;

    // 26.
    PMRegData = PMRegistryData{"Configuration", "Korva-run", "Korva2011.ini", "Software\\Branmoor"};

    // 27.
    iCurrentBRMTestType = -1;
    // Written last on purpose: up to this line the state still reads kStartUpRunning, so nothing
    // can take a half-built engine for a complete one.
    iStartUpState = kStartUpComplete;
}

// Looks the key up in the string table, falls back to a text of its own or to the key, stores the
// result in szStartUpMessage and then shows it. Callers add details to the stored message
// afterwards, so those are not in the box. Only the rules kind gets a caption; the memory message
// passes an empty one.
void CKorvaGlobalData::ShowStartUpMessage(const std::string& textKey, bool bRulesBox) {
    std::string text = objKorUtils ? objKorUtils->szLoadString(textKey, kKorvaStringTable) : textKey;
    // No string tables: the key still says which message it was; the message about them has its
    // own text.
    if (text.empty()) text = textKey == kDataFilesErrorKey ? kDataFilesErrorText : textKey;
    std::string caption;
    if (bRulesBox && objKorUtils) caption = objKorUtils->szLoadString("ST_GENERAL_STRING2", kKorvaStringTable);
    szStartUpMessage = text;
    // Shown directly, not through bHandleError: a plain box for the memory message, an OK box with
    // the exclamation icon (the error kind) for the rules.
    forms::ShowMessageBox(bRulesBox ? kMsgError : kMsgNotice, caption, text);
}

// Ties every host command to a finished start-up; an engine that stopped early exists but answers
// false here.
bool CKorvaGlobalData::bHostCommandAllowed() const { return bStartUpComplete(); }

// Builds what InitialiseInputData writes into: the reservoir slots, the PVT input and the tide
// table must all exist before that call, because it uses them without testing. A false return
// means that the reservoir tree failed; running out of memory in the later allocations throws
// instead.
bool CKorvaGlobalData::bAllocateInputData() {
    InitialiseInterpretations(gInterpretation, kNoOfLayerSlots, kMaxInterpretations);

    auto& faults = GetStartUpFaults();
    bool failReservoir = faults.bFailReservoirAllocation;
    // Cleared as soon as it is read, so the fault hits one start-up and the next one runs
    // normally.
    faults.bFailReservoirAllocation = false;
    // With the fault set, InitializeReservoir is not called at all, so the tree stays as it was
    // before.
    if (failReservoir || !Reservoir.InitializeReservoir()) return false;

    lpPVT_Input = std::make_shared<PVT_INPUT>();
    lpPVT_Output = std::make_shared<PVT_OUTPUT>();
    lpTideTable = std::make_shared<TIDETABLE>();
    bAllocateGenerateData();
    InitialiseInputData();
    return true;
}

// Puts the document back to its defaults in 19 numbered steps. It relies on the slots and records
// from bAllocateInputData and does not allocate those itself. Step 4 lets it also run on an engine
// that already has graphs. The order matters where later steps use earlier values, as step 8 does
// with iCurrentWell from step 6.
bool CKorvaGlobalData::InitialiseInputData() {
    // 1.
    bInitialiseGenerate(true, lpOtherGenerateSet);
    // 2.
    bgDoingPDATypecurves = bgDoingPDAConvolution = bgUserStoppedPDAConvolution = bUserInPDA = false;
    // 3.
    InitialiseObservationWells();
    InitialisePressureOverlay(true);
    // 4. Every graph loses its results, datasets and lines (none while the engine is constructed);
    // the indices of its datasets go with them.
    if (lpAnalysisPlots) {
        const int current = iCurrentPlot;
        for (int g = 0; g < static_cast<int>(lpAnalysisPlots->Graphs.size()); ++g) {
            // A counted reference of its own, so the graph stays alive through the purge calls and
            // its indices can still be written afterwards.
            const std::shared_ptr<GRAPH> graph = lpAnalysisPlots->Graphs[static_cast<std::size_t>(g)];
            if (!graph) continue;
            TRX_PurgeResultsFromPlot(g);
            // TRX_PurgeDataSets is not given the graph number, unlike its two neighbours, so the
            // current plot is switched to g around the call and put back straight after.
            iCurrentPlot = g;
            TRX_PurgeDataSets(0);
            iCurrentPlot = current;
            TRX_PurgeLinesFromPlot(g);
            // Walks the eight index members by address, which lets one loop set them all. -1 means
            // no dataset; 0 would name the first one.
            for (int* index : {&graph->igLoglogDataset, &graph->igSemilogDataset, &graph->igSphereDataset,
                               &graph->igQuarterDataset, &graph->igTypeCurveDataset, &graph->igCartesianDataset,
                               &graph->igSquareDataset, &graph->igDSTDataset})
                *index = -1;
        }
    }
    // 5.
    igStehfestNumber = 0;
    bgCustomerIncludeSkinAndCs = true;
    // 6.
    Reservoir.iNoOfWells = 1;
    // One well and one layer are in use, yet steps 7 and 9 still initialise all 5 well and all 7
    // layer slots, so a slot taken into use later starts from defaults.
    Reservoir.iNoOfLayers = 1;
    Reservoir.bMultiphase = false;
    Reservoir.bWater = false;
    iCurrentLayer = 0;
    iCurrentWell = 0;
    Reservoir.iWellOrientation = 0;
    Reservoir.iFluidType = iAllowedFluids == 2 ? 1 : 0;
    // Keeps the engine's copy equal to the reservoir's; both have to change together.
    iFluidType = Reservoir.iFluidType;
    // 7.
    std::string wellText = objKorUtils ? objKorUtils->szLoadString("ST_GENERAL_STRING140") : std::string{};
    for (int w = 0; w < kMaxWells; ++w) {
        InitialiseWell(w);
        // Numbers start at 1, so slot 0 is named with 1 and slot 4 with 5. Without the utility
        // object the text is empty and the name is just the number. The name is written after
        // InitialiseWell so that it is the value that stays.
        Reservoir.lpWells[w].szWellName = wellText + std::to_string(w + 1);
    }
    // 8.
    Reservoir.lpWells[0].iMaximumNoOfTPR = kMaxTPRPerWell;
    // Follows the loop over the wells so that their initialisation cannot undo the mark.
    Reservoir.lpWells[iCurrentWell].iReserved1 |= kAnalysedWellMark;
    // 9.
    for (int l = 0; l < kNoOfLayerSlots; ++l) InitialiseLayer(l);
    // 10.
    for (auto& row : lpPVT_Input->afTuneParams)
        for (auto& cell : row) {
            // Applies to all 8 times 4, that is 32, pairs. The record itself starts with zeros
            // throughout, so the first value of each pair has to be set explicitly.
            cell[0] = 1.0;
            cell[1] = 0.0;
        }
    // 11.
    lpTideTable->fLocalTime = 12.0;
    lpTideTable->fStartGauge = lpTideTable->fStartClock = lpTideTable->fMeanTideHeight = 0.0;
    std::fill(lpTideTable->fTideTime.begin(), lpTideTable->fTideTime.end(), 0.0);
    std::fill(lpTideTable->fTideHeight.begin(), lpTideTable->fTideHeight.end(), 0.0);
    // The arrays keep their 100 entries, now zero; this count is what says that none of them is in
    // use.
    lpTideTable->iNoOfTides = 0;
    // 12.
    for (int n = 1; n <= kNoOfDescriptions; ++n)
        Reservoir.lpDescriptions[n - 1].szPrompt =
            objKorUtils ? objKorUtils->Registry_GetString("Description", "prompt" + std::to_string(n)) : std::string{};
    // 13.
    FileDetails.szFileSpec = "*.oil";
    FileDetails.szDefExt = ".oil";
    igTideTimeFormat = 0;
    igTPRTimeFormat = 0;
    // 14.
    igTPRIDs = {25, 28, 26, 27, 234, 236, 195, 29, 30, 34, 206, 205, 235};
    // Derived from the list, so adding or removing an ID needs no second edit. The 13 IDs above
    // give 13.
    igNoofTPRIDs = static_cast<int>(igTPRIDs.size());
    // 15.
    iTransformedTest = -1;
    iPseudoTime = 0;
    iPressureExtrap = 0;
    fPressureExtrap1 = 0.0;
    // Replaces the 0.0 of step 15, so a new document starts with 1.0 here.
    fPressureExtrap2 = 1.0;
    iPressureExtrapUsage = 0;
    iPseudoPressureType = 0;
    iNoOfFlowRegimes = 0;
    lpRegimes.clear();
    iBlockType = 0;
    wDerivativeMask = 2;
    // 16.
    InitialiseReport();
    // 17.
    bTemporaryRatesForEachTPR = true;
    bNonDarcyAnalysis = false;
    bApplyNonDarcy = false;
    bgInjectionWell = false;
    fInitialWellborePressure = 0.0;
    dTestDurn = 0.0;
    // 18.
    auto text = [this](const char* key) { return objKorUtils ? objKorUtils->szLoadString(key) : std::string{}; };
    // These titles are read once and kept, so a later change in the string table does not reach
    // them. Without the utility object they are empty.
    szQuickMatch = text("ST_DATASET_TITLE12");
    strPdaAnalPlot = text("ST_GENERAL_STRING310");
    strPdaAGRC = text("ST_PLOT_TITLE22");
    strPdaAgrtTC = text("ST_PLOT_TITLE23");
    strPdaAgrcTC = text("ST_PLOT_TITLE21");
    strString158 = text("ST_GENERAL_STRING158");
    // 19.
    InitialiseSearchCriteria(SearchCriteria);
    return true;
}

// Runs in step 18, after the input data have their defaults, and resets only the deconvolution
// parameters and the deliverability start flag.
void CKorvaGlobalData::KorvaNew() {
    DeleteDeconTempFiles();
    bStartDeliverabilityPlot = true;
    DeconParams.clear();
}

void CKorvaGlobalData::DeleteDeconTempFiles() {}

// Called in step 24, so an engine that stopped at step 16 or 22 was never subscribed. The handlers
// capture this without owning it; DeRegisterSomeEvents has to remove them before the engine goes
// away.
void CKorvaGlobalData::SubscribeMultiphaseEvents() {
    if (!objKorUtils) return;
    objKorUtils->MultiphaseConversionEvent.Add(
        HandlerId{this, kConversionHandler},
        [this](const void* sender, int iTitleData) { return dMultiphaseConversionWrapper(sender, iTitleData); });
    objKorUtils->MultiphaseShiftEvent.Add(
        HandlerId{this, kShiftHandler},
        [this](const void* sender, int iTitleData) { return dMultiphaseShiftWrapper(sender, iTitleData); });
}

// The try covers the whole body, so a failing removal is reported and comes back as false. The
// destructor calls it from its own body, where objKorUtils and the other members are still alive.
bool CKorvaGlobalData::DeRegisterSomeEvents() try {
    if (objKorUtils) {
        objKorUtils->MultiphaseConversionEvent.Remove(HandlerId{this, kConversionHandler});
        objKorUtils->MultiphaseShiftEvent.Remove(HandlerId{this, kShiftHandler});
    }
    return true;
} catch (const std::exception& x) {
    // Also reached from the destructor, which must not throw.
    ReportCommandFailure(*this, x);
    return false;
}

// Adapts the event's signature to the calculation: the sender is dropped, and the result goes back
// to whoever raised the event.
double CKorvaGlobalData::dMultiphaseConversionWrapper(const void* /*sender*/, int iTitleData) {
    return dMultiphaseConversion(iTitleData);
}

double CKorvaGlobalData::dMultiphaseShiftWrapper(const void* /*sender*/, int iTitleData) {
    return dMultiphaseShift(iTitleData);
}

// Takes two lookups: the string table supplies the names of the registry section and value, and
// the registry then supplies the folder. An empty result can mean no utility object or a failure,
// and only the failure is reported.
std::string CKorvaGlobalData::GetKorDefaultDataFolder() try {
    if (!objKorUtils) return {};
    std::string section = objKorUtils->szLoadString("ST_GENERAL_STRING42", kKorvaStringTable);
    std::string name = objKorUtils->szLoadString("ST_GENERAL_STRING43", kKorvaStringTable);
    return objKorUtils->Registry_GetString(section, name);
} catch (const std::exception& x) {
    // A host call: no folder, and the message why.
    ReportCommandFailure(*this, x);
    return {};
}

}  // namespace korva
