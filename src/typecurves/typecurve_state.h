// Engine fields owned by type-curve matching.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../platform/drawing/Bitmap.h"
#include "tc_tables.h"

namespace korva {

class TPR_DATA;

// Overlay rectangle in pixels (left, top, right, bottom).
struct TCRECT {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// The data points the closest-curve search samples from a paged data table, kept while a move
// of the overlay is under way so that a drag step does not read the paging file again. They
// stand for the table only while it is the same object at the same generation, with the same
// rows and searched columns.
struct TCSearchSamples {
    std::weak_ptr<TPR_DATA> lpTable;
    std::uint64_t lGeneration = 0;
    std::int32_t lNoOfDataRows = 0;
    int iXColumn = -1;
    int iYColumn = -1;
    std::vector<double> x;  // x and y of the sampled rows, in the search's order
    std::vector<double> y;

    bool bHeld() const { return !lpTable.expired() || x.capacity() > 0 || y.capacity() > 0; }
    // Lets the points and the table go.
    void Release() { *this = TCSearchSamples{}; }
};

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


    // ---- shared match state (read and written by several areas of type-curve matching)
    std::shared_ptr<TPR_DATA> lpTCFamilyTPR;  // the loaded family table
    FILEMETRICS FileInfo1;                    // the family file to read
    std::shared_ptr<drawing::Bitmap> TCBmp;           // the overlay bitmap; none while no family is drawn
    TCRECT rcTCRect{};                        // overlay bitmap size, then its position on the plot
    double fxScale = 0.0;                     // internal units per pixel, horizontally
    double fyScale = 0.0;                     // internal units per pixel, vertically
    double iTotalX = 0.0;                     // overlay movement in pixels (a centred overlay of odd
    double iTotalY = 0.0;                     // size lies half a pixel off the grid)
    double iZoomX = 0.0;
    double iZoomY = 0.0;
    int iStage = 0;                           // current plan stage
    int iFirstStage = 0;                      // plan stage at which the run started
    int iNextTCMatchStage = 0;
    int iDeriv = 1;                           // 2: the family holds derivative curves
    int jaxFlag = 0;                          // axis flag of the family file
    int iPdCurves = 1;                        // curves shown: 0 Pd only, 1 both, 2 derivatives only
    int iNumCurves = 0;
    int iMaxDispCurve = 0;
    int iClosestCurve = 0;
    int iSelectedColumn = 0;                  // McKinley selected data point
    std::int32_t lSelectedRow = 0;
    bool bTCDef = false;                      // a family is drawn
    bool bDisplayTC = false;                  // the overlay is shown
    bool bRedrawCurves = false;               // the overlay bitmap is to be rebuilt
    bool bInMatch = false;                    // a move is under way
    bool bInNext = false;
    bool bNextStatus = false;                 // state of the Next / Previous tool buttons
    bool bPrevStatus = false;
    bool bgTCGenerated = false;               // the family was made from a generated response
    bool bgWizDisable = false;                // set while a command shows a message or dialog
    double dgPDAProductivityIndex = 0.0;      // productivity index J of the production-data analysis
    // The family's ranges in internal coordinates (log10 on log axes): x of column 0, y of every curve.
    double fxMin = 0.0;
    double fxMax = 0.0;
    double fyMin = 0.0;
    double fyMax = 0.0;
    // (end shared match state)


    // ---- families, stages and family files
    // The current stage's values while it is being matched, and the backups of one stage.
    double fInitX = 0.0;
    double fInitY = 0.0;
    double fOffsetX = 0.0;
    double fOffsetY = 0.0;
    double fTotalX = 0.0;
    double fTotalY = 0.0;
    double iSaveTotalX = 0.0;
    double iSaveTotalY = 0.0;
    double dSaveCurveValue = 0.0;
    // Labels and filters of the loaded family (per engine object).
    int iNumLabelNames = 0;
    int iNumLabelLocationPreferences = 0;
    int iNumFilterDefaults = 0;
    int iNumDisplayedCurves = 0;
    // Header of the loaded family file, and of the last file read into a new family.
    int iTCModel = 0;
    int iNumPoints = 0;
    int igTCDeriv = 0;
    int iOldTCModel = 0;
    int iNumOldPoints = 0;
    int jOldaxFlag = 0;
    int iOldDeriv = 0;
    // Selection dialog: the last choice was a file of the user's own; the default file tried.
    bool bUserSelected = false;
    std::string szFileName;
    // What the last iTCImport names in its message: the file, then the line(s) of a fault.
    std::vector<std::string> asTCImportArgs;
    // (end families, stages and family files)


    // ---- plot data and overlay
    std::unique_ptr<drawing::Graphics> gTypeCurve;       // drawing surface on TCBmp
    std::vector<drawing::Point> arrTypeCurvePoints;      // one curve's pixel points, one slot per family row
    double fZoomX = 0.0;                                 // zoom and clip corrections, 0 after every rebuild
    double fZoomY = 0.0;
    double iClipX = 0.0;
    double fClipX = 0.0;
    double iClipY = 0.0;
    double fClipY = 0.0;
    bool bZoomed = false;
    // (end plot data and overlay)


    // ---- closest curve and match run
    int iClosestCurve1 = 0;              // late-time closest curve of the dual-porosity radial stage
    bool bVerifySelectedCurves = false;  // set before the nearest-curve dialog is shown
    bool bTCResultsBoxHidden = false;    // the start of the open move hid the results box
    bool bgTCGeneratedPlot = false;      // a generated type curve is on the type-curve plot
    TCSearchSamples TCSamples;           // the search's data points kept for the open move
    // (end closest curve and match run)


    // ---- results from the match point
    double dgPd = 0.0;  // McKinley pressure scale: set by the first McKinley family, read by the second
    // (end results from the match point)


    // ---- production-data axes and dialogs
    // (end production-data axes and dialogs)
};

}  // namespace korva
