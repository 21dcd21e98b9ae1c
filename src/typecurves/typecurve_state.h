// Engine fields owned by type-curve matching.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "typecurves/tc_tables.h"

namespace korva {

class TPR_DATA;

struct TypeCurveState {
    // ---- constant tables (families, relations, stages)
    std::array<TYPECURVES, kNoOfTCFamilies> TCData{};
    std::array<TCRELATIONS, kNoOfTCFamilies> TCRelations{};
    TCStagePlan TCStages{};
    // Match state set up at start-up (per engine: another analysis never moves it).
    int iTCMatchStage = 0;
    std::vector<TCMOVEMENT> TCMovement;
    std::vector<TCMOVEMENT> TCBackupMovement;
    std::vector<int> iStageStatus;
    int iModel = 0;
    int iMethod = 0;
    double iZwd = 0.0;
    double fZwd = 0.0;
    int igPDATC = 0;
    FILEMETRICS FileDetails;
    bool bForceTCDraw = false;
    bool bShowClosestCurveDlg = false;
    int iCurrentTypeCurveTP = 0;
    std::vector<int> iDataSets;
    bool bResetScales = false;
    std::vector<std::string> aslabelNames;
    std::vector<int> aiLabelLocationPreference;
    std::vector<std::vector<std::string>> asColumnLabelValues;  // 200 x 5
    std::vector<std::vector<std::string>> asFilterComboText;    // 200 x 5
    std::vector<int> aiFilterFromIndex;
    std::vector<int> aiFilterToIndex;
    std::vector<int> aiDefFilterFromIndex;
    std::vector<int> aiDefFilterToIndex;
    std::vector<int> aiDefFilterSkipIndex;
    std::vector<int> aiFilterSkipIndex;
    bool bTCMatchValid = false;
    bool bMouseDown = false;
    std::vector<int> aiDisplayedCurves;
    bool bWriteLabels = false;
    std::vector<std::shared_ptr<TPR_DATA>> lpDupTCTPR;
    std::vector<std::shared_ptr<TPR_DATA>> lpDupTCTPRPlot;
    bool bUpdateTCInRealTime = false;
    int iCurrentTCDataSet = 0;
    // (end constant tables (families, relations, stages))


    // ---- match state
    // (end match state)
};

}  // namespace korva
