// Production-forecast record with its lift-curve (VFP) table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// A lift-curve table: one bottom-hole pressure per rate and separator pressure.
struct VFPDATA {
    std::int16_t iNumRates = 0;
    std::int16_t iNumSepPressures = 0;
    std::vector<double> lpRates;
    std::vector<double> lpSepPressures;
    std::vector<double> lpPressures;  // iNumRates x iNumSepPressures
    std::string lpszFileName;
    std::int16_t siSepPressureChoice = 0;
};

struct PRODFOREDATA {
    std::int16_t siTimeUnit = 0;
    int iNoOfSteps = 0;
    int iNoOfPoints = 0;
    std::int16_t siAnalysisType = 0;     // 216 by default
    std::int16_t siPressureProfile = 0;  // 206 by default
    double fStartTime = 0.0;             // hours
    double fEndTime = 0.0;
    std::int16_t siTimeStepping = 0;     // 222 by default
    double fContractRate = 0.0;
    double fMinimumRate = 0.0;
    double fBottomHolePressure = 0.0;
    double fFieldWideTrend = 0.0;
    std::vector<double> lpTime;          // results
    std::vector<double> lpRate;
    std::vector<double> lpCumulative;
    std::vector<double> lpPressure;
    VFPDATA VFPData;
};

}  // namespace korva
