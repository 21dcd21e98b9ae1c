// The reservoir tree: reservoir, wells, layers and the sub-records of a layer.
//
// Plain value records: every array and sub-record belongs to its record and copies with it, so a
// layer moved from one slot to another takes everything it holds along. Only the TPR slots and the
// image-well table refer to shared table objects. All physical values are in internal units.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korva {

class TPR_DATA;  // time/pressure/rate table of the test data store (held by reference)

// Sizes RESERVOIR::lpWells and also the per-well arrays inside each layer: fNonDarcySkin,
// fDarcySkin and SkinTable. The same well index, 0 to 4, runs through all of them, so they must
// keep the same length.
inline constexpr int kMaxWells = 5;
inline constexpr int kMaxRealLayers = 5;
// Five real layers plus the two special slots give 7. kCompoundLayer and kCommingledLayer are the
// last two indices, so a change to kMaxRealLayers has to move them and this size together.
inline constexpr int kNoOfLayerSlots = 7;  // 0-4 real layers, 5 compound, 6 commingled
inline constexpr int kCompoundLayer = 5;
inline constexpr int kCommingledLayer = 6;
inline constexpr int kNoOfDescriptions = 30;
inline constexpr int kMaxTPRPerWell = 20;
// Matches the title IDs of LAYER::dCustomerParameters: 175 to 186 inclusive are 12 IDs.
inline constexpr int kNoOfCustomerParameters = 12;
inline constexpr int kTransformTableRows = 201;
// A single bit (32768), set with a bitwise or so that the other bits of iReserved1 survive. Test
// it with a mask, not by comparing the whole field.
inline constexpr int kAnalysedWellMark = 0x8000;  // WELL::iReserved1: the well whose data is analysed

// InitialiseInputData fills the prompts from the registry values prompt1 to prompt30; prompt1 goes
// to index 0 and prompt30 to index 29.
struct DESCRIPTION {
    std::string szPrompt;
    std::string szText;

    bool InitializeDesc();
};

// The two table vectors are empty until InitializeWell gives them 20 null slots each, so indexing
// them before that is out of range.
struct WELL {
    bool bWellActive = false;
    std::string szWellName;
    double fWellboreRadius = 0.0;
    double fWellborePressure = 0.0;
    double fObserveWellDistance = 0.0;
    double fWellboreStorage = 0.0;
    double fXOffset = 0.0;
    double fYOffset = 0.0;
    double fSecondWellboreStorage = 0.0;
    double fStorageTimeConstant = 0.0;
    double fStorageAmplitude = 0.0;
    double fStorageTimeChange = 0.0;
    double fVenturiPipeDiameter1 = 0.0;
    double fVenturiPipeDiameter2 = 0.0;
    double fVenturiPipeDiameter3 = 0.0;
    double fVenturiAngleOfElevation = 0.0;
    double fVenturiDistance1to2 = 0.0;
    double fVenturiDistance1to3 = 0.0;
    double fVenturiRoughnessOfPipe = 0.0;
    double fVenturiConstantKc = 0.0;
    double fVenturiWaterCut = 0.0;
    int iWellboreStorageType = 0;  // 0 constant; 1, 2 changing storage; 3 step to the second storage
    // Starts at 0 and not at -1, so on a freshly initialised well it names a slot that still holds
    // null. Check the pointer as well as the index.
    int iAnalysisTPR = 0;          // slot of the TPR under analysis, -1 none
    int iNoOfTPR = 0;
    // Separate from the size of lpTPR, which InitializeWell sets to 20 for every well.
    // InitialiseInputData writes 20 here for well 0.
    int iMaximumNoOfTPR = 0;
    // Copying a WELL copies these pointers and not the tables, so a change made through one copy
    // shows in the other. A null entry is a free slot.
    std::vector<std::shared_ptr<TPR_DATA>> lpTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpRateScheduleTPR;
    int iReserved1 = 0;  // bit 0x8000: the analysed well
    int iReserved2 = 0;
    int iSpare1 = 0;
    int iSpare2 = 0;
    int iSpare3 = 0;
    int iSpare4 = 0;

    bool InitializeWell();
};

struct LAYER_ROCK_PROP {
    // Holds 5 zeros after InitializeRockProp and nothing before it. COMPLETION::fDarcySkin is its
    // counterpart, indexed by the same well slot.
    std::vector<double> fNonDarcySkin;  // per well slot
    double fLayerThickness = 0.0;
    double fAvPorosity = 0.0;
    double fOilSaturation = 0.0;
    double fWaterSaturation = 0.0;
    double fGasSaturation = 0.0;
    double fRadialPerm = 0.0;
    double fAbsPerm = 0.0;
    double fOmega = 0.0;
    double fLambda = 0.0;
    double fKappa = 0.0;
    double fLw = 0.0;
    double fZwd = 0.0;
    double fLayerPressure = 0.0;
    double fLayerTemperature = 0.0;
    double fTestPressure = 0.0;
    double fTestTemperature = 0.0;
    double fRadialMobilityRatio = 0.0;
    double fRadialStorativityRatio = 0.0;
    double fRadialDisconDist = 0.0;
    double fKrOil = 0.0;
    double fKrGas = 0.0;
    double fKrWater = 0.0;
    bool bImportedPSP = false;
    int iSpare1 = 0;
    int iSpare2 = 0;
    int iSpare3 = 0;
    int iSpare4 = 0;

    bool InitializeRockProp();
};

struct COMPLETION {
    std::vector<double> fDarcySkin;  // per well slot
    double fFractureSkin = 0.0;
    double fFractureHalfLen = 0.0;
    double fDimFractureCond = 0.0;
    double fFractureOffset = 0.0;
    double fFractureHeight = 0.0;
    double fTopPerfDist = 0.0;
    double fPerfHeight = 0.0;
    int iSpare1 = 0;
    int iSpare2 = 0;
    int iSpare3 = 0;
    int iSpare4 = 0;

    bool InitializeCompletion();
};

// Scalars only, so default construction already gives the full starting state. The same holds for
// CORR_DATUM, OIL_PVT and GAS_PVT, which is why InitializeLayer makes no call for them. A layer in
// use is therefore not reset by calling InitializeLayer on it again.
struct BOUND_GEOM {
    int iBoundaryType = 0;
    int iL1Type = 0;
    int iL2Type = 0;
    int iL3Type = 0;
    int iL4Type = 0;
    int iClosureType = 0;
    double fResXDim = 0.0;
    double fResYDim = 0.0;
    double fL1 = 0.0;
    double fL2 = 0.0;
    double fL3 = 0.0;
    double fL4 = 0.0;
    double fIntersectAngle = 0.0;
    double fDrainageArea = 0.0;
    double fDietzShape = 0.0;
    double fVolume1 = 0.0;
    double fVolume2 = 0.0;
    double fTeff = 0.0;
    int iTwoCompartmentType = 0;
    int iSpare1 = 0;
    int iSpare2 = 0;
    int iSpare3 = 0;
    int iSpare4 = 0;
};

struct TC_POINT {
    double fTime = 0.0;
    double fPressure = 0.0;
    double fFirstDerivPressure = 0.0;
};

struct INTERNAL_RES_MODEL {
    // Starts at 0, which lies outside all the ranges given here. InitializeResModel presets the
    // separate vertical choice to 1 and the horizontal choice to 1001 but does not touch this
    // field.
    int iModelType = 0;  // 1-11 vertical, 1001-1004 horizontal, 2001 customer
    int iVerticalModelType = 0;
    int iHorizontalModelType = 0;
    // Kept by hand beside lpTCPoints; neither follows the other, so code that changes the points
    // must update both.
    int iNoOfTCPoints = 0;
    std::vector<TC_POINT> lpTCPoints;

    bool InitializeResModel();
};

struct CORR_DATUM {
    bool bApplyCorrection = false;
    double fGaugeDepth = 0.0;
    double fDatumDepth = 0.0;
    double fOilGradient = 0.0;
    double fGasGradient = 0.0;
    double fWaterGradient = 0.0;
    bool bGasLayer = false;
    double fGasOilContact = 0.0;
    bool bWaterLayer = false;
    double fOilWaterContact = 0.0;
    bool bOilLayer = false;
    double fGasWaterContact = 0.0;
};

// A layer holds this record and GAS_PVT side by side whatever its fluid is. Fields with the same
// name, such as fGasGravity or fRockCompress, are separate values, and writing one does not change
// the other.
struct OIL_PVT {
    double fOilGravity = 0.0;
    double fGasGravity = 0.0;
    double fProducedGOR = 0.0;
    double fWaterCut = 0.0;
    double fWaterSalinity = 0.0;
    int iPbRsBoCorr = 0;
    int iMuOilCorr = 0;
    int iMuGasCorr = 0;
    int iZFactorCorr = 0;
    int iCfCorr = 0;
    double fSolutionGOR = 0.0;
    double fBubblePoint = 0.0;
    double fOilDensity = 0.0;
    double fWaterDensity = 0.0;
    double fGasDensity = 0.0;
    double fOilFVF = 0.0;
    double fWaterFVF = 0.0;
    double fGasFVF = 0.0;
    double fOilViscosity = 0.0;
    double fWaterViscosity = 0.0;
    double fGasViscosity = 0.0;
    double fOilCompress = 0.0;
    double fWaterCompress = 0.0;
    double fGasCompress = 0.0;
    double fRockCompress = 0.0;
    double fSystemCompress = 0.0;
    bool bUseCorrelations = false;
    bool bCfFixed = false;
    bool bCwFixed = false;
    std::uint32_t uCB_OILPVT = 0;
    int iSpare1 = 0;
    int iSpare2 = 0;
    double dYoungsModulus = 0.0;
    double dPoissonsRatio = 0.0;
};

// Has its own correlation choices and switches apart from those of OIL_PVT, and adds a
// composition, from fNitrogen to fC7, with bUseComp as a switch of its own.
struct GAS_PVT {
    double fNitrogen = 0.0;
    double fMethane = 0.0;
    double fIsoButane = 0.0;
    double fNPentane = 0.0;
    double fCO2 = 0.0;
    double fH2S = 0.0;
    double fEthane = 0.0;
    double fPropane = 0.0;
    double fNButane = 0.0;
    double fIsoPentane = 0.0;
    double fHexanes = 0.0;
    double fC7 = 0.0;
    double fC7MolWt = 0.0;
    double fGasGravity = 0.0;
    double fCondGravity = 0.0;
    double fCGR = 0.0;
    double fWGR = 0.0;
    double fWaterSalinity = 0.0;
    int iMuGasCorr = 0;
    int iZFactorCorr = 0;
    int iRateCorr = 0;
    int iCfCorr = 0;
    double fWaterDensity = 0.0;
    double fGasDensity = 0.0;
    double fWaterFVF = 0.0;
    double fGasFVF = 0.0;
    double fWaterViscosity = 0.0;
    double fGasViscosity = 0.0;
    double fWaterCompress = 0.0;
    double fGasCompress = 0.0;
    double fRockCompress = 0.0;
    double fSystemCompress = 0.0;
    double fCompGasGravity = 0.0;
    double fInitZFactor = 0.0;
    double fSeparatorPressure = 0.0;
    double fSeparatorTemperature = 0.0;
    double fVapourVolRatio = 0.0;
    double fGSTCondRatio = 0.0;
    bool bUseCorrelations = false;
    bool bUseComp = false;
    bool bIsResFluid = false;
    bool bCfFixed = false;
    bool bCwFixed = false;
    double uCB_GASPVT = 0.0;
    int iSpare1 = 0;
    int iSpare2 = 0;
    double dYoungsModulus = 0.0;
    double dPoissonsRatio = 0.0;
};

// Pressure-transform tables (at most 201 rows each; the test data store fills them).
struct PUZVAL {
    double fPressure = 0.0;
    double fU = 0.0;
    double fZ = 0.0;
};
struct PUZTABLE {
    bool bIsManual = false;
    bool bUseEOS = false;
    // Number of rows in use, at most 201. After InitializePUZTable the vector has 201 zero rows
    // while this is still 0, so loops must end at this count; running to the vector size would
    // read zero pressures as data.
    int iPUZValues = 0;
    std::vector<PUZVAL> lpPUZVals;

    bool InitializePUZTable();
};

struct UCTVAL {
    double fPressure = 0.0;
    double fU = 0.0;
    double fCt = 0.0;
};
struct UCTTABLE {
    bool bIsManual = false;
    // Rows in use, with the same rule as iPUZValues: the vector is always longer or equal.
    int iUCtValues = 0;
    std::vector<UCTVAL> lpUCtVals;

    bool InitializeUCtTable();
};

struct MPVAL {
    double fPressure = 0.0;
    double fMPValue = 0.0;
};
// Has the same layout as PSITABLE and IPTABLE but is a distinct type, so the compiler catches a
// table passed for another. In a layer the fluid decides between this one and PSITABLE.
struct MPTABLE {
    bool bIsManual = false;
    int iPressureValues = 0;
    std::vector<MPVAL> lpMPVals;

    bool InitializeMPTable();
};

struct PSIVAL {
    double fPressure = 0.0;
    double fPSIValue = 0.0;
};
struct PSITABLE {
    bool bIsManual = false;
    int iPressureValues = 0;
    std::vector<PSIVAL> lpPSIVals;

    bool InitializePSITable();
};

struct IPVAL {
    double fPressure = 0.0;
    double fIPValue = 0.0;
};
struct IPTABLE {
    bool bIsManual = false;
    int iPressureValues = 0;
    std::vector<IPVAL> lpIPVals;

    bool InitializeIPTable();
};

// Variable skin of one well in one layer: four arrays of equal length.
struct SKINTABLE {
    // InitializeSkinTable sizes the arrays without setting this count, so a caller that fills the
    // table has to set it too. Index i in all four arrays describes the same moment, lpTime[i].
    int iNoInTable = 0;
    std::vector<double> lpTime;
    std::vector<double> lpDarcySkin;
    std::vector<double> lpNonDarcySkin;
    std::vector<double> lpWellboreStorage;

    bool InitializeSkinTable(int iSize);
};

struct LAYER_IPR {
    double fS = 0.0;
    double fD = 0.0;
    double fJ = 0.0;
    double fB = 0.0;
    double fF = 0.0;
    double fAOF = 0.0;
    // Entry i belongs with fTestRate[i]; both have 3 entries after InitializeLayerIPR.
    std::vector<double> fTestPres;  // 3 test points
    std::vector<double> fTestRate;
    double fTestLayerPressure = 0.0;
    double fTestJ = 0.0;
    double fTestAOF = 0.0;
    // The LIT_ and Can_ groups each keep their own AOF next to fAOF, fTestAOF and AOFstable, so
    // storing the result of one does not overwrite another.
    double LIT_fD = 0.0;
    double LIT_fB = 0.0;
    double LIT_fF = 0.0;
    double LIT_fAOF = 0.0;
    double Can_fC = 0.0;
    double Can_fn = 0.0;
    double Can_fAOF = 0.0;
    double Pstable = 0.0;
    double Qstable = 0.0;
    double Cstable = 0.0;
    double AOFstable = 0.0;
    double fFlowCapacity = 0.0;
    double fSkinPresLoss = 0.0;
    double fFlowEfficiency = 0.0;
    double fDamageRatio = 0.0;
    double fInvestigationRadius = 0.0;
    double fStabilisationTime = 0.0;
    double fTotalTime = 0.0;
    double fFinalPres = 0.0;
    double fFinalRate = 0.0;
    // Starts at 0, which is not the value for none; code that means none must write -1.
    int iIPRType = 0;  // -1 none
    int iSpare1 = 0;
    int iSpare2 = 0;
    int iSpare3 = 0;

    bool InitializeLayerIPR();
};

// One row of the host PVT calculator's constant-composition expansion.
struct CCETuple {
    double dPressure = 0.0;
    double dRelativeVolume = 0.0;
    double dLiquidDropout = 0.0;
};

// InitialisePVTTune sets only the 12 coefficients. Strings, flags and the two row lists keep what
// they held, so a used record is emptied by assigning a new one.
struct PVT_TUNE_DATA {
    std::string sFluidType;
    double dCGR = 0.0;
    double dCondensateGravity = 0.0;
    double dGasGravity = 0.0;
    double dSaturationPressure = 0.0;
    double dTemperature = 0.0;
    std::string sTunedFluidType;
    double dTunedSaturationPressure = 0.0;
    bool bHasInuptData = false;
    int igNoOfRows = 0;
    int igNoOfCols = 0;
    std::vector<double> dTuningCoeff;  // 12
    bool bTuningComplete = false;
    std::vector<CCETuple> GlobalInputData;
    std::vector<CCETuple> GlobalTunedData;
    bool bCanceled = false;

    bool InitialisePVTTune();
};

// The list has room for 12 outer models once InitialisePossibleModelList has run; LAYER does not
// contain this record, so InitializeLayer does not size it.
struct POSSIBLE_MODEL_LIST {
    int iInnerModel = 0;
    std::vector<int> iOuterModel;  // 12
    int iNumBoundaries = 0;
    int iCustomerChoice = 0;

    bool InitialisePossibleModelList();
};

// Assigning one layer to another copies the arrays and sub-records in full, so the two are
// independent afterwards, apart from lpImageWells, which both then share.
struct LAYER {
    bool bLayerActive = false;
    std::string szLayerName;
    LAYER_ROCK_PROP RockProp;
    COMPLETION Completion;
    BOUND_GEOM BoundGeom;
    INTERNAL_RES_MODEL ResModel;
    OIL_PVT OilPVT;
    GAS_PVT GasPVT;
    CORR_DATUM CorrDatum;
    PUZTABLE PUZTable;
    UCTTABLE UCtTable;
    MPTABLE MPTable;   // every fluid but oil
    PSITABLE PSITable; // oil
    PVT_TUNE_DATA PVTTune;
    // The same type as PVTTune, so saving and restoring a tuning is a plain assignment in either
    // direction.
    PVT_TUNE_DATA BackUpPVTTune;
    IPTABLE IPTable;
    // InitializeLayer creates all 5 tables but with zero rows, so a well slot always has a table,
    // though possibly an empty one.
    std::vector<SKINTABLE> SkinTable;  // one per well slot
    LAYER_IPR LayerIPR;
    // The meaning of the bits depends on the slot. A value of 0x0001 satisfies the test for slot 6
    // but not the one for slot 5, while 0x8000 satisfies both.
    std::uint16_t wFlags = 0;  // slot 5: bit 0x8000 offers the compound layer; slot 6: any of 0x8001
    // Null until the host creates it, so test it before use. Two columns for each of the 5 well
    // slots make 10 columns.
    std::shared_ptr<TPR_DATA> lpImageWells;  // two columns per well slot; created by the host
    int iNoOfCustomerParameters = 0;
    std::vector<double> dCustomerParameters;  // 12, title IDs 175-186
    bool bCommingleActive = false;
    int iSpare = 0;

    bool InitializeLayer();
};

// The vectors are empty until InitializeReservoir returns true; after that they have fixed sizes,
// and slots are used or left unused but not added or removed.
struct RESERVOIR {
    int iFluidType = 0;  // 0 oil, 1 gas, 2 gas condensate, 3 and 4 further liquids (host only)
    bool bBitumen = false;
    bool bWater = false;
    bool bMultiphase = false;
    int iWellOrientation = 0;  // 0 vertical, 1 horizontal
    // Wells in use, not the length of lpWells. After InitialiseInputData this is 1 while 5 slots
    // exist; iNoOfLayers is likewise 1 beside 7 layer slots.
    int iNoOfWells = 0;
    int iNoOfLayers = 0;
    std::vector<DESCRIPTION> lpDescriptions;  // 30
    std::vector<WELL> lpWells;                // 5
    std::vector<LAYER> lpLayers;              // 7
    int iReserved1 = 0;
    int iReserved2 = 0;
    int iSpare1 = 0;
    int iSpare2 = 0;
    int iSpare3 = 0;
    int iSpare4 = 0;

    bool InitializeReservoir();
};

}  // namespace korva
