// Engine fields owned by model generation and quick match.
#pragma once

#include <memory>
#include <vector>

#include "../core/records_model.h"

namespace korva {

struct GenerateState {
    // ---- start-up
    int iBRMRunQMModelNumber = 0;
    std::vector<std::shared_ptr<CGenSet>> GenSetList;
    std::vector<std::shared_ptr<GQMControl>> GQMControlList;
    bool bTCQMCancelShow = false;
    double fMaxFloat = 0.0;
    GEN_MODEL_DATA lpCurrentGenerateParameters;
    GEN_MODEL_DATA lpDefaultGenerateParameters;
    GEN_DATA lpOtherGenerateSet;
    GEN_DATA lpBRMGen0Set;
    GEN_DATA lpBackupGenerateSet;
    GEN_DATA lpDSTGenerateSet;
    std::vector<GEN_MODEL_DATA> lpBRMGenParameters;  // 4
    std::vector<int> iCurrentAnalysisTP;
    std::vector<bool> bIncludePlot;
    QM_CONTROL gQMControl;
    int iGenBoundType = 0;
    bool bgReplaceQMData = false;
    // (end start-up)


    // ---- generated sets
    bool bgDontInitialiseQM = false;   // the quick-match state is not to be reset on the next show
    int igDefaultTimes = 0;            // default times of the next generation run; 0 none
    int igTempL1Type = 0;              // boundary-side types of the model last copied
    int igTempL2Type = 0;
    int igTempL3Type = 0;
    int igTempL4Type = 0;
    bool bQMCompletedResetTC = false;  // a quick match completed since the last type-curve move
    // (end generated sets)
};

}  // namespace korva
