// Interpretations: complete alternative analyses of a layer (up to six per layer slot).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "records_model.h"
#include "records_plot.h"
#include "records_reservoir.h"
#include "../lines/rules_tables.h"

namespace korva {

inline constexpr int kMaxInterpretations = 6;

using QMTraceSlots = std::array<std::shared_ptr<TPR_DATA>, kNoOfQMSlots>;

struct INTERPRETATION {
    std::string szName;
    LAYER lpLayer;
    std::vector<int> iNoOfLinesArray;  // one per plot
    std::vector<std::vector<LINE_DATA>> lpLineData;  // one array of 10 per plot
    std::vector<AXIS> xAxis;           // axis 0 of each plot
    std::vector<AXIS> yAxis;           // axis 1 of each plot
    std::vector<AXIS> rAxis;           // axis 3 of each plot
    std::vector<bool> bScalesSet;      // one per plot
    RULES_TABLE2 lpAnalysisMethodsList;
    RULES_DATA RulesData;
    int iTP = 0;
    int iPlot = 0;
    int iNoOfRegimes = 0;
    std::vector<FLOW_REGIME> lpRegimes;  // 10
    int iWellboreStorageType = 0;
    double fWellboreStorage = 0.0;
    double fSecondWellboreStorage = 0.0;
    double fStorageTimeConstant = 0.0;
    double fStorageAmplitude = 0.0;
    double fStorageTimeChange = 0.0;
    int iCustomerChoice = 0;
    bool bUseVariableSkin = false;
    bool bOldUseVariableSkin = false;
    int iOldModelType = 0;
    int iOldBoundaryType = 0;
    int iNoOfQMatchTraces = 0;
    std::vector<QMTraceSlots> lpQMatchTestTPRs;  // one per plot
    std::vector<GEN_DATA> GenSet;                // 5
    std::vector<GEN_MODEL_DATA> GenerateParameters;  // 5
    int iCurrentQMResults = 0;
    int iBlockType = 0;
    int iNoAnalysisTP = 0;
    int iGenBoundType = 0;
    std::vector<double> fKCommingled;    // 2
    std::vector<double> fSCommingled;    // 2
    std::vector<double> fNDSCommingled;  // 2
    std::vector<int> iAnalysisTPsSelected;  // 10
    bool bActiveInterp = false;
};

// The interpretations of one layer.
struct LAYER_INTERP {
    std::vector<INTERPRETATION> _Interpretations;
    int iLayer = 0;
};

// Quick-match traces and lines of one interpretation on one plot, kept for the host.
struct InterpInfo {
    int iPlotType = 0;
    int iInterp = 0;
    std::vector<std::shared_ptr<TPR_DATA>> lpQMTPR;
    int iNoOfLines = 0;
    std::vector<LINE_DATA> lpLineData;
    AXIS xAxis;
    AXIS yAxis;
    AXIS rAxis;
    bool bScalesSet = false;
};

}  // namespace korva
