// Report defaults that start-up sets.
#include "core/CKorvaGlobalData.h"

namespace korva {

namespace {

// Shared by InitialiseReport and InitialiseTemplate, so both leave the same sizes. The margins are
// float literals widened to double: 0.2f is stored as about 0.200000003, so an exact comparison
// with the double 0.2 fails.
void SetLayoutSizes(REPORTLAYOUT& layout) {
    layout.fMarginTop = static_cast<double>(0.2f);
    layout.fMarginBottom = static_cast<double>(0.2f);
    layout.fMarginLeft = static_cast<double>(0.7f);
    layout.fMarginRight = static_cast<double>(0.3f);
    layout.fHeaderSize = 1.0;
    layout.fFooterSize = 0.5;
}

}  // namespace

// Returns false at the first step that fails, before the layout sizes, titles, page count and
// template defaults are set here.
bool CKorvaGlobalData::InitialiseReport() {
    if (!lpReport.InitializeReport()) return false;
    if (!InitialiseRemarks()) return false;
    SetLayoutSizes(lpReport.Layout);
    // Without objKorUtils each text is an empty string, and the report still initialises.
    auto text = [this](const char* key) { return objKorUtils ? objKorUtils->szLoadString(key) : std::string{}; };
    lpReport.Layout.szReportTitle1 = text("ST_REP_TITLE1");
    lpReport.Layout.szReportTitle2 = text("ST_REP_TITLE2");
    lpReport.Layout.szReportTitle3 = text("ST_REP_TITLE3");
    iTotalPages = 0;
    InitialiseTemplate(lpReport);
    szTemplateName = text("ST_REP_TEMPLATE46");
    return true;
}

// Fills whichever report is passed, but takes the current well and its TPR from this engine.
// Titles, szTemplateName and iTotalPages are left as they are.
void CKorvaGlobalData::InitialiseTemplate(REPORT& report) {
    REPORTLAYOUT& l = report.Layout;
    l.bIncludeCoverPage = l.bIncludeRemarks = l.bIncludeSummary = true;
    l.bShowHeader = l.bShowFooter = l.bShowLogo = l.bShowDate = l.bShowCopyright = l.bShowPageNumbers = true;
    l.iCurrentPagePosition = 0;
    l.iCurrentPageNumber = 1;
    SetLayoutSizes(l);
    report.bIncludeDataprep = report.bIncludeAnalysis = report.bIncludeDeliverability = true;

    REPORTDATAPREP& d = report.Dataprep;
    d.iReservoirParameters = d.iLayerParameters = d.iWellParameters = d.iFluidProperties = 1;
    d.iBoundaryConfig = d.iModelParameters = d.iTPRData = d.iRateChangeData = 1;
    d.iImageWellData = d.iPUZData = d.iUCtData = d.iMPData = 0;
    d.iObservationPointData = d.iGeneratedData = d.iNumSelectedCols = 0;
    d.iCurrentWell = iCurrentWell;
    // The index is checked before lpWells is read: with three entries, an iCurrentWell of 3 or -1
    // gives -1 here, while d.iCurrentWell above keeps the raw value.
    d.iCurrentTPR = (iCurrentWell >= 0 && iCurrentWell < static_cast<int>(Reservoir.lpWells.size()))
                        ? Reservoir.lpWells[static_cast<std::size_t>(iCurrentWell)].iAnalysisTPR
                        : -1;
    d.MasterTPR.assign(5, 0);
    d.szComments.clear();
    d.iNumericalInput = d.iNumericalSimTime = d.iNumericalReservoir2D = d.iNumericalReservoir3D = 1;
    d.iNumericalBoundaryCond = d.iNumericalInternalNoFlow = d.iNumericalWellConfig = d.iNumericalMatPropsAll = 1;
    d.iNumericalMatPropsDiffer = 0;

    // A shorter array is filled as far as it goes; entries from index 16 on keep their values.
    for (std::size_t i = 0; i < 16 && i < report.AnalysisData.size(); ++i) {
        REPORTPLOTDATA& p = report.AnalysisData[i];
        p.bShowPlot = true;
        p.iDescriptionBox = p.iLineDetails = p.iTimeMarks = p.iModelResults = p.iTypeCurveData = 1;
        p.iTransformedData = p.iSimulatedData = p.iQuickMatch = p.iConfidence = 0;
    }
    for (std::size_t i = 0; i < 5 && i < report.DeliverabilityData.size(); ++i) {
        REPORTPLOTDATA& p = report.DeliverabilityData[i];
        p.bShowPlot = true;
        // The other choices, such as iLineDetails, keep what the entry already held.
        p.iDescriptionBox = p.iDeliverabilityResults = 1;
    }
}

}  // namespace korva
