// Engine fields owned by line and flow-regime analysis (rules tables).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "../core/records_startup.h"
#include "rules_tables.h"

namespace korva {

struct LinesState {
    // ---- rules tables
    std::vector<RULES_TABLE1> lpRulesTable1;  // 16 inner models
    std::vector<RULES_TABLE2> lpRulesTable2;  // 16 outer models
    std::string szRulesTablesProblem;         // why the last read of the rules files failed
    RULES_TABLE2 AnalysisMethodsList;         // merged list of the current layer
    bool bListDefined = false;
    // What the consistency check does per kind of change [row][item] (0 nothing, 1 clear,
    // 2 match regimes again, 3 match lines again).
    std::array<std::array<int, 6>, 9> RulesTableB{};
    // Step 3.
    int iSelectedLine = 0;
    std::vector<int> iValidLines;
    std::vector<int> iValidTPNonDarcy;
    int iAutoRegime = 0;
    double iRegimeLine = 0.0;
    double iRegimeType = 0.0;
    int iz = 0;
    std::vector<int> z;
    bool bDefRegimes = false;
    bool bRegimeSelected = false;
    bool bRegimesLineFit = false;
    // Step 6.
    bool bBestFit = false;
    // Step 8.
    std::vector<double> fVals;
    std::vector<bool> bNonDarcy;
    std::vector<int> iID;
    std::vector<bool> bVals;
    // Step 15 and the document defaults.
    std::vector<FLOW_REGIME> lpRegimes;  // empty: no regime array
    int iNoOfFlowRegimes = 0;
    bool bgAutoFit = false;
    bool bNonDarcyAnalysis = false;
    // Step 23.
    std::string strXLine1;
    std::string strXLine2;
    std::string strXLine;
    std::vector<double> fSkinNonDarcy;
    std::vector<double> fRateNonDarcy;
    // Step 25.
    std::vector<CONF_ID_RESULTS> lstConfirmIDResults;
    // (end rules tables)


    // ---- line services
    int iNoValid = -1;          // assignable line entries left by BuildValidLines, -1 none
    int iLType = 0;             // the chosen one among them
    int CurrentiFR = 0;         // regime ID an automatic fit is drawing a line for
    LINE_TABLE lpLTable;        // line table of the rules slot BuildValidLines looked at
    bool bFirstReAssign = false;
    double dgPDAPoreVolume = 0.0;  // pore volume of the production-data analysis, internal units
    // (end line services)
};

}  // namespace korva
