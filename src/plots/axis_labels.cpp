// Axis labels of the analysis plots from the label-key table iAxisStrings.
#include <string>

#include "core/CKorvaGlobalData.h"
#include "plots/analysis_tables.h"
#include "plots/axis_strings.h"

namespace korva {

namespace {

constexpr int kLabelDt = 0;
constexpr int kLabelAgarwal = 2;
constexpr int kLabelSuperposition = 3;
constexpr int kLabelRoot = 4;
constexpr int kLabelRootSuperposition = 5;
constexpr int kLabelProductionTime = 7;

bool bIsAxisPlot(int iPlotType) { return iPlotType >= 2 && iPlotType < 2 + kNoOfAxisPlotTypes; }

// The label index of a plot's time function. On the log-log and type-curve plots the time
// functions are those of their tables: 0 and 8 elapsed time, 1 and 2 Agarwal time, the others
// superposition forms; on the semilog plot 0-2 are elapsed, Horner and Agarwal time and the others
// superposition forms; the Cartesian plot elapsed time; on the other plots 4-6 are the plot's own function of dt, 7-9 its
// superposition form and 10 elapsed time.
int LabelIndex(int iPlotType, int iTimeAxis) {
    if (iTimeAxis < 0 || iTimeAxis >= kNoOfTimeFunctions) return kLabelDt;
    if (iPlotType == 7 || iPlotType == 8) {
        if (iTimeAxis == 0 || iTimeAxis == 8) return kLabelDt;
        if (iTimeAxis == 1 || iTimeAxis == 2) return kLabelAgarwal;
        return kLabelSuperposition;
    }
    // The Cartesian rows are elapsed time whatever the plot's time function.
    if (iPlotType == 2) return kLabelDt;
    // The semilog plot shows elapsed, Horner or Agarwal time for 0-2 and superposition time otherwise.
    if (iPlotType == 3) return iTimeAxis <= kLabelAgarwal ? iTimeAxis : kLabelSuperposition;
    if (iTimeAxis <= kLabelSuperposition) return iTimeAxis;
    if (iTimeAxis <= 6) return kLabelRoot;
    if (iTimeAxis <= 9) return kLabelRootSuperposition;
    return kLabelDt;
}

// The row of the label table: the test type of the one analysed test period, 6 for several.
int TestTypeRow(CKorvaGlobalData& e) {
    if (e.iNoAnalysisTP != 1) return kNoOfTestTypes - 1;
    TPRPtr a = e.GetAnalysisTPR();
    const int tp = e.iAnalysisTP[0];
    if (!a || tp < 0 || tp >= static_cast<int>(a->tpTestPeriod.size())) return 0;
    const int type = a->tpTestPeriod[static_cast<std::size_t>(tp)].iTestType;
    return type >= 0 && type < kNoOfTestTypes - 1 ? type : 0;
}

const std::string* LabelKey(CKorvaGlobalData& e, int iPlotType, int iLabel, int iAxis) {
    const std::size_t p = static_cast<std::size_t>(iPlotType - 2);
    const std::size_t t = static_cast<std::size_t>(TestTypeRow(e));
    const auto& table = e.iAxisStrings;
    if (p >= table.size() || t >= table[p].size() || static_cast<std::size_t>(iLabel) >= table[p][t].size() ||
        table[p][t][static_cast<std::size_t>(iLabel)].size() < 2)
        return nullptr;
    return &table[p][t][static_cast<std::size_t>(iLabel)][static_cast<std::size_t>(iAxis)];
}

std::string Text(CKorvaGlobalData& e, const std::string& key) {
    return e.objKorUtils ? e.objKorUtils->szLoadString(key) : key;
}

bool bProductionDataPlot(const CKorvaGlobalData& e, int iPlotType) { return iPlotType == 8 && e.bgDoingPDATypecurves; }

// The Cartesian production-data curves hold dimensionless values: the rate qD against the
// cumulative QDA, both normalised by the pressure drop and the layer (the log-log ones the
// material-balance time in days and the rate over the pressure change, in the axis's unit).
bool bProductionDataCartesian(const CKorvaGlobalData& e, int iPlotType) {
    return bProductionDataPlot(e, iPlotType) && e.bPDACartesianPlot();
}

}  // namespace

void CKorvaGlobalData::SetXAxisLabel(int iPlot) {
    auto graph = GraphAt(iPlot);
    if (!graph || !bIsAxisPlot(graph->iPlotType)) return;
    std::string label;
    if (bProductionDataCartesian(*this, graph->iPlotType)) {
        label = Text(*this, "ST_AXISLABEL_PDACUM");
    } else {
        const int index = bProductionDataPlot(*this, graph->iPlotType) ? kLabelProductionTime
                                                                        : LabelIndex(graph->iPlotType, graph->iTimeAxis);
        const std::string* key = LabelKey(*this, graph->iPlotType, index, 0);
        if (!key || key->empty()) return;
        label = Text(*this, *key);
    }
    CurrentPlotScope scope(iCurrentPlot, iPlot);
    TRX_SetAxisLabel(iPlot, 0, label);
}

void CKorvaGlobalData::SetYAxisLabel(int iPlot) {
    auto graph = GraphAt(iPlot);
    if (!graph || !bIsAxisPlot(graph->iPlotType)) return;
    std::string label;
    if (bProductionDataCartesian(*this, graph->iPlotType)) {
        label = Text(*this, "ST_AXISLABEL_PDAQD");
    } else if (bProductionDataPlot(*this, graph->iPlotType)) {
        label = Text(*this, "ST_AXISLABEL_PDARATE");
    } else {
        const std::string* key = LabelKey(*this, graph->iPlotType, LabelIndex(graph->iPlotType, graph->iTimeAxis), 1);
        if (!key || key->empty()) return;
        label = Text(*this, *key);
        // Slug tests show a normalised pressure, which no transform changes.
        if (*key != "ST_AXISLABEL_SLUG" && iPseudoPressureType != 0)
            label += " (" + Text(*this, iPseudoPressureType == 1 ? "ST_AXISLABEL_PSQUARED" : "ST_AXISLABEL_PSEUDO") + ")";
    }
    CurrentPlotScope scope(iCurrentPlot, iPlot);
    TRX_SetAxisLabel(iPlot, 1, label);
}

}  // namespace korva
