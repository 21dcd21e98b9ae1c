#include "core/records_model.h"

#include <mutex>

#include "data/tpr_records.h"

namespace korva {

bool GEN_MODEL_DATA::InitializeModelData() {
    *this = GEN_MODEL_DATA{};
    bIsNull = true;
    dCustomerParameters.assign(12, 0.0);
    lpCommingledExtra.assign(kNoOfCommingledExtra, GEN_COMMINGLED_EXTRA{});
    return true;
}

bool GEN_DATA::InitializeGenerateData() {
    ModelParameters.InitializeModelData();
    for (auto* series : {&dPressure, &dRate, &dTime, &dDownholeRate, &lpDarcySkin, &lpNonDarcySkin,
                         &lpWellboreStorage, &lpRwEffective, &lpLambda})
        series->clear();
    return true;
}

bool QM_CONTROL::InitializeQMData() {
    lpTPR.assign(kNoOfQMSlots, nullptr);
    lpGenSet.assign(kNoOfQMSlots, GEN_DATA{});
    lpGenerateParameters.assign(kNoOfQMSlots, GEN_MODEL_DATA{});
    for (auto& p : lpGenerateParameters) p.InitializeModelData();
    bShowResults.assign(kNoOfQMSlots, false);
    return true;
}

QMMultipleInterp::QMMultipleInterp() : qmResultInfo(std::make_shared<QMResultBoxInfo>()) {
    lpGenerateParameters.InitializeModelData();
    bckuplpGenerateParameters.InitializeModelData();
    beckuplpGenParmForInterp.InitializeModelData();
    backupGenData.InitializeGenerateData();
    genData.InitializeGenerateData();
}

CGenSet::CGenSet() {
    arriAnalysisTP.fill(-1);
    lpOtherGenerateSet.InitializeGenerateData();
    lpDSTGenerateSet.InitializeGenerateData();
    lpBackupGenerateSet.InitializeGenerateData();
}

GQMControl::GQMControl() { arriAnalysisTP.fill(-1); }

CIPR_TPR_Data_Array::CIPR_TPR_Data_Array() : lpIPR_TPR_Data(5) {
    for (auto& row : lpIPR_TPR_Data)
        for (int i = 0; i < 4; ++i) row.push_back(std::make_shared<TPR_DATA>());
}

bool RULES_DATA::InitializeRulesData() {
    Regimes.assign(10, 0);
    Lines.assign(kNoOfRulesSlots, std::vector<int>(10, 0));
    Marks.assign(kNoOfRulesSlots, std::vector<int>(10, 0));
    return true;
}

bool TEMPDATA::InitializeTempData() {
    Regimes.assign(10, 0);
    LineTable.assign(kNoOfRulesSlots, LINE_TABLE{});
    return true;
}

bool LOOKUPTABLE::InitializeLookUpTableData() {
    dPd.assign(5001, 0.0);
    return true;
}

bool AUTO_DATA::InitialiseAutoData() {
    for (auto* a : {&dTime, &dSurfaceRate, &dDownholeRate, &dPressure, &dPressureDerivative, &dCalculatedPressure,
                    &dCalculatedDerivative})
        a->assign(501, 0.0);
    for (auto* a : {&dBase, &dCalculated, &dMeasured, &dWeighting}) a->assign(1001, 0.0);
    bSelected.assign(1001, false);
    dDerivative = MakeGrid(1001, 19);
    for (auto* a : {&dParameters, &dNormParameters, &dLowerLimit, &dUpperLimit, &dTryParameters, &dBeta, &dDa})
        a->assign(19, 0.0);
    iParameters.assign(19, 0);
    iVariable.assign(19, 0);
    dCovarience = MakeGrid(19, 19);
    dAlpha = MakeGrid(19, 19);
    return true;
}

bool IPRDATA::InitializeIPRData() {
    fTestPres.assign(3, 0.0);
    fTestRate.assign(3, 0.0);
    return true;
}

bool REPORTDATAPREP::InitializeReportDP() {
    MasterTPR.assign(5, 0);
    return true;
}

bool REPORT::InitializeReport() {
    DataprepData.assign(4, REPORTPLOTDATA{});
    AnalysisData.assign(300, REPORTPLOTDATA{});
    DeliverabilityData.assign(5, REPORTPLOTDATA{});
    return Dataprep.InitializeReportDP();
}

bool RTODBC::ResetRTODBC() {
    bWorkingRTODBC = false;
    bRunningRTODBC = false;
    EventStartRow = 0;
    bRunFiltered = true;
    bUseEvents = true;
    for (auto* s : {&ConfigFile, &szSQLImportODBCCommand, &szMapXMLfile, &EventStartTime, &EventStartDate, &LastTime,
                    &LastDate, &szTPRName})
        s->clear();
    szDataName.assign(20, std::string{});
    return true;
}

std::shared_ptr<CConfigData> CConfigData::GetConfigDataClassHandler() {
    static std::once_flag once;
    static std::shared_ptr<CConfigData> instance;
    std::call_once(once, [] { instance = std::make_shared<CConfigData>(); });
    return instance;
}

}  // namespace korva
