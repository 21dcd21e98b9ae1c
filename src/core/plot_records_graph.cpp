/*
 * Builds a plot record in which nothing has been selected or fitted yet. The constructor first
 * resets indexes, lists and results, then derives the display flags from the plot type and gives
 * the four axes generic labels. Only after that does a plot type from 0 to 14 add its own title
 * and axis ranges from a constant table, so any other type ends with the neutral setup. Texts are
 * loaded through the utilities object passed in and stay empty without one.
 */
#include "core/records_plot.h"

#include <string>

namespace korva {

namespace {

// A row's position in the table is its plot type, so rows must not be reordered, and a new type
// needs both a row and a wider range check in the constructor.
struct PlotTypeDefaults {
    const char* szTitleKey;
    double dRange[4][2];  // axes 0-3: lower, upper
};

// Title and axis ranges of a new plot by plot type 0-14 (14 is set up like 13).
constexpr PlotTypeDefaults kPlotDefaults[] = {
    {"ST_PLOT_TITLE0", {{-20, 180}, {-2000, 10000}, {0, 1000}, {0, 300}}},
    {"ST_PLOT_TITLE1", {{0, 4000}, {0, 5}, {0, 1000}, {0, 1000}}},
    {"ST_PLOT_TITLE2", {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}},
    {"ST_PLOT_TITLE3", {{-3, 2}, {0, 1000}, {-3, 2}, {0, 1000}}},
    {"ST_PLOT_TITLE4", {{-3, 2}, {-3, 2}, {-3, 2}, {-3, 2}}},
    {"ST_PLOT_TITLE5", {{-3, 2}, {-3, 2}, {-3, 2}, {-3, 2}}},
    {"ST_PLOT_TITLE6", {{-3, 2}, {-3, 2}, {-3, 2}, {-3, 2}}},
    {"ST_PLOT_TITLE7", {{-3, 2}, {-3, 2}, {-3, 2}, {-3, 2}}},
    {"ST_PLOT_TITLE8", {{-3, 2}, {-3, 2}, {-3, 2}, {-3, 2}}},
    {"ST_PLOT_TITLE9", {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}},
    {"ST_PLOT_TITLE10", {{-2, 2}, {-2, 2}, {-2, 2}, {-2, 2}}},
    {"ST_PLOT_TITLE11", {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}},
    {"ST_PLOT_TITLE12", {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}},
    {"ST_PLOT_TITLE18", {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}},
    {"ST_PLOT_TITLE18", {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}},
};

// Fallback labels for axes 0 to 3; plot types 1 and 9 overwrite some of them later.
constexpr const char* kGenericAxisLabels[4] = {"ST_GENERAL_STRING56", "ST_GENERAL_STRING57",
                                               "ST_GENERAL_STRING58", "ST_GENERAL_STRING59"};

// Opaque black as a signed ARGB value.
constexpr int kOpaqueBlack = static_cast<int>(0xFF000000u);

}  // namespace

GRAPH::GRAPH(int iPlot, int iWell, int iTPR, int iColumn, std::shared_ptr<IKorUtils> utils)
    : objKorUtils(std::move(utils)) {
    // Reads the member, because the utils parameter has already been moved from.
    auto text = [this](const char* key) { return objKorUtils ? objKorUtils->szLoadString(key) : std::string(); };

    iCurrentInterpretation = -1;
    iAddedDataSet = 0;
    iResultIndex = -1;
    iQMResultIndex = -1;
    bTitleChanged = false;
    iAutoFitLines = 0;
    iLineFitType = -1;
    DataPrepPlotList.assign(kDataPrepPlotListSize, TPRColumnDescript1{});
    igNumberinDataPrepPlotList = 0;
    iSelectedTP = -1;

    iPlotType = iPlot;
    iWellNo = iWell;
    iTPRNo = iTPR;
    iPressureCol = iColumn;
    bShowRateSchedule = true;
    iDataPrepRateScheduleDataSet = -1;
    igAnalysisRateScheduleDataSet = -1;

    arriTestPeriod.fill(0);
    dFRMarkersForToolbar = {};
    bZoomed = false;
    bUpdateZoom = false;
    bTidalZoom = false;
    bAutoScale = true;
    iPLotType_IPR = -1;
    iFirstTP = 10001;
    iLastTP = -1;
    iInterpOnWhichQMWasDone = -1;
    iTagInformation = -1;
    iCurrentPlotWindowWidth = iCurrentPlotWindowHeight = iCurrentPlotWindowTop = iCurrentPlotWindowLeft = -1.0;
    bIsochronalTestType = false;
    iIPRGraphAnalysisType = -1;
    iProdGraphAnalysisType = -1;

    // The point lists get their full length here. RemoveDataSetAt later packs the used entries at
    // the front and blanks the rest instead of shrinking the list.
    lpSelectedPoints.assign(kMaxSelectedPoints, SELPOINT{});
    lpDeletedPoints.assign(kMaxSelectedPoints, SELPOINT{});
    TPRMarkedPoints.assign(kMaxMarkedPointTPRs, MARKED_POINTS{});
    Intersections = INTERSECTIONS{};
    dTMarks.fill(0.0);
    iTMarks.fill(0);
    Annotation.clear();
    Results.iResultID.fill(0);
    Results.fResult.fill(0.0);
    arrAXIS = {};
    Zoom.InitialiseZoom();
    lstChalInfo.clear();
    lstDataSetToRemove.clear();
    // Each slot gets an object of its own, so filling one does not change another.
    for (auto& qm : arrQMMultipleInterp) qm = std::make_shared<QMMultipleInterp>();
    QMControl = QM_CONTROL{};
    QMControl.InitializeQMData();
    lpGenerateParameters.InitializeModelData();
    backuplpGenerateParameters.InitializeModelData();

    // The base value is 5 (binary 101) or 6 (binary 110); the legend and results bits are then
    // OR-ed in, and TRX_ShowPlotLegend and TRX_ShowPlotResults switch them later.
    iFlags = (iPlot == 0 || iPlot == 12) ? 5 : 6;
    if (iPlot == 13 || iPlot == 14) iFlags |= kPlotLegendShown;
    if (iPlot == 12) iFlags |= kPlotResultsShown;

    iAxisTypes = 0;
    // Minus one means no dataset, since 0 would name the first one.
    igLoglogDataset = igSemilogDataset = igSphereDataset = igQuarterDataset = -1;
    igTypeCurveDataset = igCartesianDataset = igSquareDataset = igDSTDataset = -1;
    iArrCurrentTPRIndex.assign(kMaxTPRIndexSlots, -1);
    Results.iNoOfResults = 0;
    Description.szText.clear();
    Description.Colour = kOpaqueBlack;

    // Must follow the reset of arrAXIS above, which would wipe these labels.
    for (int k = 0; k < 4; ++k) {
        arrAXIS[k].szText = text(kGenericAxisLabels[k]);
        arrAXIS[k].iUnitID1 = kNoUnit;
        arrAXIS[k].iUnitID2 = kNoUnit;
        arrAXIS[k].bDeltaUnit = false;
    }
    iTimeAxis = 0;

    // Guards the table lookup, which has rows for 0 to 14 only.
    if (iPlot < 0 || iPlot > 14) return;
    const PlotTypeDefaults& d = kPlotDefaults[iPlot];
    Title.szText = text(d.szTitleKey);
    if (iPlot == 1) {
        arrAXIS[0].szText = text("ST_XLABEL7");
        arrAXIS[1].szText = text("ST_YLABEL1");
        arrAXIS[3].szText = text("ST_XLABEL30");
    } else if (iPlot == 9) {
        arrAXIS[1].szText = text("ST_YLABEL23");
    }
    for (int k = 0; k < 4; ++k) {
        // The current and the normal range start out equal; for plot type 1, axis 1 gets 0 to 5 in
        // both.
        arrAXIS[k].fMin = arrAXIS[k].fNormalMin = d.dRange[k][0];
        arrAXIS[k].fMax = arrAXIS[k].fNormalMax = d.dRange[k][1];
    }
}

}  // namespace korva
