#include "deliverability/forecast_defaults.h"

#include "core/CKorvaGlobalData.h"

namespace korva {

void CKorvaGlobalData::InitialiseProdForecasting(PRODFOREDATA& d) {
    d.siTimeUnit = 0;
    d.iNoOfSteps = 50;
    d.iNoOfPoints = 0;
    d.siAnalysisType = 216;
    d.siPressureProfile = 206;
    d.fStartTime = 2.0;
    d.fEndTime = 730.5;
    d.siTimeStepping = 222;
    d.fContractRate = d.fMinimumRate = d.fBottomHolePressure = d.fFieldWideTrend = 0.0;
    d.lpTime.clear();
    d.lpRate.clear();
    d.lpCumulative.clear();
    d.lpPressure.clear();
    d.VFPData.iNumRates = 0;
    d.VFPData.lpRates.clear();
    d.VFPData.siSepPressureChoice = 0;
    d.VFPData.lpszFileName = InitVFPFileName();
    igPFDataset = -1;
}

// No lift-curve file is chosen for a new analysis.
std::string CKorvaGlobalData::InitVFPFileName() { return {}; }

}  // namespace korva
