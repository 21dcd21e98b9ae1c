#include "plots/axis_strings.h"

#include "core/CKorvaGlobalData.h"

namespace korva {

namespace {

// Rows: test types; columns: time functions 0-10.
constexpr int kTimeFuncValidate[kNoOfTestTypes][kNoOfTimeFunctions] = {
    {2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},  // drawdown
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1},  // build-up
    {2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},  // injection
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1},  // fall-off
    {2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},  // DST flow period
    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},  // slug or impulse test
    {0, 0, 0, 2, 0, 0, 0, 1, 1, 1, 0},  // several test periods
};

const char* XKey(int iPlotType, int iLabel) {
    switch (iLabel) {
        case 6: return "ST_AXISLABEL_DATE";
        case 7: return "ST_AXISLABEL_PRODTIME";
        default: break;
    }
    bool super = iLabel == 3 || iLabel == 5;
    switch (iPlotType) {
        case 3:
            if (iLabel == 1) return "ST_AXISLABEL_HORNER";
            if (iLabel == 2) return "ST_AXISLABEL_AGARWAL";
            return super ? "ST_AXISLABEL_SUPER" : "ST_AXISLABEL_DT";
        case 4: return super ? "ST_AXISLABEL_SQRTSUP" : "ST_AXISLABEL_SQRTDT";
        case 5: return super ? "ST_AXISLABEL_QRTSUP" : "ST_AXISLABEL_QRTDT";
        case 6: return super ? "ST_AXISLABEL_SPHSUP" : "ST_AXISLABEL_SPHDT";
        case 7:
        case 8:
            if (iLabel == 2) return "ST_AXISLABEL_AGARWAL";
            return super ? "ST_AXISLABEL_SUPER" : "ST_AXISLABEL_DT";
        default: return super ? "ST_AXISLABEL_SUPER" : "ST_AXISLABEL_DT";
    }
}

const char* YKey(int iPlotType, int iTestType, int iLabel) {
    const bool derivative = iPlotType == 7 || iPlotType == 8;
    if (iTestType == 5) return "ST_AXISLABEL_SLUG";
    // The Cartesian and semilog plots show the pressure itself.
    if (iPlotType == 2 || iPlotType == 3) return "ST_AXISLABEL_P";
    // Log-log and type-curve tables hold the change per unit rate only on a superposition time
    // base; on elapsed and Agarwal time they hold the plain change, however many test periods.
    if (derivative) return iLabel == 3 || iLabel == 5 ? "ST_AXISLABEL_DPQDER" : "ST_AXISLABEL_DPDER";
    if (iTestType == 6 || iLabel == 3 || iLabel == 5) return "ST_AXISLABEL_DPQ";
    return "ST_AXISLABEL_P";
}

}  // namespace

void CKorvaGlobalData::InitializeAxisStrings() {
    TimeFuncValidate.assign(kNoOfTestTypes, std::vector<int>(kNoOfTimeFunctions, 0));
    for (int t = 0; t < kNoOfTestTypes; ++t)
        for (int f = 0; f < kNoOfTimeFunctions; ++f) TimeFuncValidate[t][f] = kTimeFuncValidate[t][f];

    iAxisStrings.assign(kNoOfAxisPlotTypes,
                        std::vector<std::vector<std::vector<std::string>>>(
                            kNoOfTestTypes, std::vector<std::vector<std::string>>(
                                                kNoOfAxisLabels, std::vector<std::string>(2))));
    for (int p = 0; p < kNoOfAxisPlotTypes; ++p)
        for (int t = 0; t < kNoOfTestTypes; ++t)
            for (int l = 0; l < kNoOfAxisLabels; ++l) {
                iAxisStrings[p][t][l][0] = XKey(p + 2, l);
                iAxisStrings[p][t][l][1] = YKey(p + 2, t, l);
            }
}

}  // namespace korva

namespace korva {

void CKorvaGlobalData::InitialisePlotting() {
    lpAnalysisPlots = std::make_shared<GRSTRUCT>();
    lpDSTSelPoints.assign(kMaxSelectedPoints, SELPOINT{});
    lpIPRPoints.assign(10, IPR_POINT{});
    dAOFMarkerX = 0.0;
    dAOFMarkerY = 0.0;
    // Regime colours: red, green, blue, yellow, magenta, white.
    crRegimeColours = {0xFFFF0000u, 0xFF008000u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFFFFFFFFu};
    // Default plot data: no current plot, page set-up, no selected, DST-selected or marked points.
    iCurrentPlot = -1;
    lpAnalysisPlots->PageSetup.iPageScale = 1;
    lpAnalysisPlots->PageSetup.szHeader.clear();
    lpAnalysisPlots->PageSetup.szFooter = objKorUtils ? objKorUtils->szLoadString("ST_REP_REPORT18") : std::string{};
    iNumDSTSelPoints = 0;
    AllocatePlotRulesData();
}

}  // namespace korva
