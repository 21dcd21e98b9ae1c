// Engine-level records that start-up allocates: configuration identity, PVT input and output,
// tide table, search criteria, observation wells and the small host-owned records.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace korva {

// How a construction ended (CKorvaGlobalData::iStartUpState).
enum : int {
    kStartUpRunning = 0,      // the constructor has not finished
    kStartUpComplete = 1,     // every step ran
    kStartUpNoMemory = 16,    // stopped at step 16: the reservoir tree could not be initialised
                              // (or memory ran out at any other step)
    kStartUpRulesError = 22,  // stopped at step 22: the rules tables, the units database or the
                              // string tables could not be read
    kStartUpFailed = 99,      // stopped by another failure part way
};

// Configuration identity of the engine, read by the host.
struct PMRegistryData {
    std::string szConf;
    std::string szName;
    std::string szIniFile;
    std::string szKeyLocation;
};

// Input of the host's PVT calculator.
struct PVT_INPUT {
    std::array<std::array<std::array<double, 2>, 4>, 8> afTuneParams{};
};

// Output of the host's PVT calculator, read after DoPVTCalculationEvent.
struct PVT_OUTPUT {
    double fOilFVF = 0.0;
    double fGasFVF = 0.0;
    double fWaterFVF = 0.0;
    double fOilViscosity = 0.0;
    double fGasViscosity = 0.0;
    double fZFactor = 0.0;
    double fSolutionGOR = 0.0;
    double fBubblePoint = 0.0;
    double fSystemCompress = 0.0;
};

struct TIDETABLE {
    double fLocalTime = 0.0;
    double fStartGauge = 0.0;
    double fStartClock = 0.0;
    double fMeanTideHeight = 0.0;
    std::vector<double> fTideTime = std::vector<double>(100);
    std::vector<double> fTideTimeCorrected = std::vector<double>(99);
    std::vector<double> fTideHeight = std::vector<double>(100);
    int iNoOfTides = 0;
};

struct stCompressibilityCheckBox {
    std::vector<int> pbCheckState;
    std::vector<std::string> pCheckBoxList;
    std::vector<std::string> pEditBoxList;
};

struct LINE_MARKERS {
    std::string strXMarkerName;
    double dXPixelValue = 0.0;
};

// A data point re-weighted by the user for the regression.
struct PT_REWEIGHT {
    int iPoint = 0;
    double dWeight = 0.0;
};

// A confirmed line result.
struct CONF_ID_RESULTS {
    int iCalcID = 0;
    int iPlotType = 0;
    std::vector<int> iResultID;
    std::vector<double> fResult;
};

struct SEARCH_CRITERIA {
    bool bIncludeSubDirs = false;
    bool bIncludeAnalyst = false;
    bool bIncludeCompany = false;
    bool bIncludeField = false;
    bool bIncludeWell = false;
    bool bIncludeWellOrientation = false;
    bool bIncludeGaugeNum = false;
    bool bIncludeResModel = false;
    bool bIncludeBoundModel = false;
    bool bIncludeFreeSearch = false;
    bool bIncludeDate = false;
    bool bIncludeTest = false;
    bool bIncludeFormationName = false;
    bool bIncludeFluidType = false;
    bool bPerrine = false;
    bool bMPhasePseudo = false;
    bool bIncludeNumberOfLayers = false;
    bool bIncludePerm = false;
    std::string szAnalyst;
    std::string szCompany;
    std::string szField;
    std::string szWell;
    int iWellOrientation = 0;
    std::string szGaugeNum;
    int iResModel = 0;
    int iBoundModel = 0;
    std::string szFreeSearch;
    std::string szDate;
    std::string szTest;
    std::string szFormationName;
    int iFluidType = 0;
    int iNumLayers = 0;
    double dPerm = 0.0;
};

struct OBS_WELLS {
    int iNoObsWells = 0;
    std::vector<double> dXCoord;
    std::vector<double> dYCoord;
};

// A rectangle in pixels.
struct KorRectangle {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// Reader of a named set of the engine's own resources (pictures of boundary models and storage).
class CResourceReader {
public:
    CResourceReader(std::string baseName, std::string folder)
        : szBaseName(std::move(baseName)), szFolder(std::move(folder)) {}
    std::string szBaseName;
    std::string szFolder;
};

}  // namespace korva
