// Line services of the straight-line analysis that the plot-record functions call: tying plot
// lines to the analysis-method rules, recomputing line results, and a few small conversions.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "lines/line_dialogs.h"

namespace korva {

namespace {

LINE_TABLE* SlotLineTable(RULES_TABLE2& rules, int iPlotType) {
    const int slot = iRulesSlotFromPlotType(iPlotType);
    if (slot < 0 || slot >= static_cast<int>(rules.LineTable.size())) return nullptr;
    return &rules.LineTable[static_cast<std::size_t>(slot)];
}

int EntryCount(const LINE_TABLE& t) { return std::clamp<int>(t.iNoOfLines, 0, static_cast<int>(t.lpLineEntry.size())); }

const REGIME_ENTRY* RegimeOf(const RULES_TABLE2& rules, const LINE_ENTRY& e) {
    const int n = std::clamp<int>(rules.iNoOfFlowRegimes, 0, static_cast<int>(rules.lpRegimeEntries.size()));
    return (e.iRegimeID >= 0 && e.iRegimeID < n) ? &rules.lpRegimeEntries[static_cast<std::size_t>(e.iRegimeID)] : nullptr;
}

// Regime types of the rules (resources/rules/README.md); a plug-in's rules may hold others.
constexpr int kRegimeStorage = 1, kRegimeRadial = 2, kRegimeLinear = 3, kRegimeBilinear = 4, kRegimeSpherical = 5,
              kRegimeTransition = 6;
constexpr int kAnyRegime = -1, kOtherRegime = -2, kNoRegime = 0;

bool bKnownRegime(int iRegimeType) { return iRegimeType >= kRegimeStorage && iRegimeType <= kRegimeTransition; }

// The regime a line of a creation type stands for: 1-5 name the storage, radial, linear, bilinear
// and spherical flow regimes; the boundary lines 6-8 none of those nor the transition, only a
// regime the engine does not name (a plug-in's); a general line (9) and a line made from others
// (10) any regime.
int iCreationTypeRegime(int iType) {
    switch (iType) {
        case 1: return kRegimeStorage;
        case 2: return kRegimeRadial;
        case 3: return kRegimeLinear;
        case 4: return kRegimeBilinear;
        case 5: return kRegimeSpherical;
        case 6: case 7: case 8: return kOtherRegime;
        case 9: case 10: return kAnyRegime;
        default: return kNoRegime;
    }
}

// Whether a straight line on a flow-regime plot can show a regime the engine names: storage on the
// Cartesian plot, radial flow and the dual-porosity transition on the semilog plot, every
// characteristic slope on the log-log plot, linear, bilinear and spherical flow on their own plots.
bool bPlotShowsRegime(int iPlotType, int iRegimeType) {
    switch (iPlotType) {
        case 2: return iRegimeType == kRegimeStorage;
        case 3: return iRegimeType == kRegimeRadial || iRegimeType == kRegimeTransition;
        case 7: return iRegimeType >= kRegimeStorage && iRegimeType <= kRegimeSpherical;
        case 4: return iRegimeType == kRegimeLinear;
        case 5: return iRegimeType == kRegimeBilinear;
        case 6: return iRegimeType == kRegimeSpherical;
        default: return false;
    }
}

// The regime-type-per-plot filter: on a flow-regime plot (types 2-7) a line of creation type iType
// may stand for a regime of the type its creation type names, where the plot shows it. The
// deliverability plots show no flow regime, and there the creation type chooses nothing.
bool bLineMayStandFor(int iPlotType, int iType, int iRegimeType) {
    if (iPlotType < 2 || iPlotType > 7) return true;
    const bool bShown = bKnownRegime(iRegimeType) ? bPlotShowsRegime(iPlotType, iRegimeType) : true;
    switch (const int wanted = iCreationTypeRegime(iType)) {
        case kNoRegime: return false;
        case kAnyRegime: return bShown;
        case kOtherRegime: return !bKnownRegime(iRegimeType);
        default: return wanted == iRegimeType && bShown;
    }
}

// The type-curve match data: a run (or a family) still in place ends, its family, fixed curves,
// stage status, movement and match stage going, and with them the type-curve plot's results;
// the stage records are cleared, so a later run starts without the old match's positions.
void ClearTypeCurveMatch(CKorvaGlobalData& e) {
    const bool bSetUp =
        std::any_of(e.iStageStatus.begin(), e.iStageStatus.end(), [](int s) { return s != kNoTCFamily; });
    if (e.bTCDef || e.lpTCFamilyTPR || e.iTCMatchStage != 0 || bSetUp) e.FreeTCData();
    std::fill(e.TCMovement.begin(), e.TCMovement.end(), TCMOVEMENT{});
}

}  // namespace

void CKorvaGlobalData::RemoveLineFromRules(int iPlot, int iLine) {
    if (!bListDefined) return;
    LINE_TABLE* table = SlotLineTable(AnalysisMethodsList, iPlot);
    if (!table) return;
    const int n = EntryCount(*table);
    for (int i = 0; i < n; ++i)
        if (table->lpLineEntry[static_cast<std::size_t>(i)].iLineNo == iLine) {
            table->lpLineEntry[static_cast<std::size_t>(i)].iLineNo = -1;
            break;
        }
    for (int i = 0; i < n; ++i) {
        auto& e = table->lpLineEntry[static_cast<std::size_t>(i)];
        if (e.iLineNo > iLine) --e.iLineNo;
    }
}

void CKorvaGlobalData::BuildValidLines(int iType, bool bUndefined) { BuildValidLinesOn(iCurrentPlot, iType, bUndefined); }

void CKorvaGlobalData::BuildValidLinesOn(int iGraph, int iType, bool bUndefined) {
    iNoValid = -1;
    iValidLines.assign(kMaxPlotLines, 0);
    lpLTable = LINE_TABLE{};
    auto graph = GraphAt(iGraph);
    if (!bListDefined || !graph) return;
    LINE_TABLE* table = SlotLineTable(AnalysisMethodsList, graph->iPlotType);
    if (!table) return;
    lpLTable = *table;
    int count = 0;
    const int n = EntryCount(*table);
    for (int i = 0; i < n && count < kMaxPlotLines; ++i) {
        const LINE_ENTRY& e = table->lpLineEntry[static_cast<std::size_t>(i)];
        if (bUndefined && e.iLineNo != -1) continue;  // already holds a line
        const REGIME_ENTRY* regime = RegimeOf(AnalysisMethodsList, e);
        if (!regime) continue;
        if (!bLineMayStandFor(graph->iPlotType, iType, regime->iRegimeType)) continue;
        // An automatic fit draws the line of one regime.
        if (bRegimesLineFit && CurrentiFR != -1 && regime->iRegimeID != CurrentiFR) continue;
        // Every semilog line of a non-Darcy analysis is the radial-flow line of one test period.
        if (bNonDarcyAnalysis && graph->iPlotType == 3 && regime->iRegimeType != kRegimeRadial) continue;
        iValidLines[static_cast<std::size_t>(count++)] = i;
    }
    iNoValid = count > 0 ? count : -1;
}

int CKorvaGlobalData::bSetupLineType(int iLine, int iType) { return SetupLineTypeOn(iCurrentPlot, iLine, iType); }

int CKorvaGlobalData::SetupLineTypeOn(int iGraph, int iLine, int iType) {
    auto graph = GraphAt(iGraph);
    if (!graph || iLine < 0 || iLine >= static_cast<int>(graph->lpLineData.size())) return -1;
    BuildValidLinesOn(iGraph, iType, true);
    if (iNoValid <= 0) return 3;  // nothing to assign: a free line

    std::vector<std::string> names;
    for (int i = 0; i < iNoValid; ++i) {
        const LINE_ENTRY& e = lpLTable.lpLineEntry[static_cast<std::size_t>(iValidLines[static_cast<std::size_t>(i)])];
        const REGIME_ENTRY* regime = RegimeOf(AnalysisMethodsList, e);
        const std::string regimeText = objKorUtils ? objKorUtils->szLoadString("ST_LINEDEF_REGIME") : "";
        const std::string calcText = objKorUtils ? objKorUtils->szLoadString("ST_LINEDEF_CALC") : "";
        names.push_back(regimeText + " " + std::to_string(regime ? regime->iRegimeID : 0) + ", " + calcText + " " +
                        std::to_string(e.iCalcID));
    }
    LineDefinitionChoice choice;
    int result = 1;
    if (iNoValid == 1) {
        CFrmLineDefinition dlg(*this, names);
        if (dlg.ShowDialog() != forms::DialogResult::OK) choice = {};
        else choice = dlg.Choice;
        result = 1;
    } else {
        CFrmMultipleLineDefinition dlg(*this, names);
        if (dlg.ShowDialog() != forms::DialogResult::OK) choice = {};
        else choice = dlg.Choice;
        result = 2;
    }
    if (choice.bFree) return 3;
    if (choice.iChoice < 0 || choice.iChoice >= iNoValid) return -1;

    iLType = choice.iChoice;
    const int k = iValidLines[static_cast<std::size_t>(iLType)];
    LINE_TABLE* table = SlotLineTable(AnalysisMethodsList, graph->iPlotType);
    if (!table || k >= EntryCount(*table)) return -1;
    LINE_ENTRY& entry = table->lpLineEntry[static_cast<std::size_t>(k)];
    entry.iLineNo = static_cast<std::int16_t>(iLine);
    const REGIME_ENTRY* regime = RegimeOf(AnalysisMethodsList, entry);
    LINE_DATA& line = graph->lpLineData[static_cast<std::size_t>(iLine)];
    line.iRegimeType = regime ? regime->iRegimeType : -1;
    line.iRegimeIndex = entry.iRegimeID;
    // The flow regime the line stands for.
    FLOW_REGIME fr;
    fr.iRegimeType = line.iRegimeType;
    fr.iRegimeID = regime ? regime->iRegimeID : 0;
    fr.iPlotType = graph->iPlotType;
    fr.iLineNo = iLine;
    lpRegimes.push_back(fr);
    iNoOfFlowRegimes = static_cast<int>(lpRegimes.size());
    return result;
}

void CKorvaGlobalData::CalculateLineGeneral(int iPlot) {
    auto graph = GraphAt(iPlot);
    if (!graph) return;
    const int type = graph->iPlotType;
    if (type == -1 || type == 8 || type == 13) return;

    // Intersections and time marks come from the rules of the plot's slot.
    graph->Intersections = INTERSECTIONS{};
    if (!bListDefined) return;
    const int slot = iRulesSlotFromPlotType(type);
    if (slot < 0) return;
    const auto s = static_cast<std::size_t>(slot);
    const int nLines = static_cast<int>(graph->lpLineData.size());
    if (s < AnalysisMethodsList.LineTable.size() && s < AnalysisMethodsList.IntersectTable.size()) {
        const LINE_TABLE& lines = AnalysisMethodsList.LineTable[s];
        const INTERSECT_TABLE& xs = AnalysisMethodsList.IntersectTable[s];
        const int nx = std::clamp<int>(xs.iNoOfIntersects, 0, static_cast<int>(xs.lpIntersectEntry.size()));
        auto lineOf = [&](int entry) {
            if (entry < 0 || entry >= EntryCount(lines)) return -1;
            const int l = lines.lpLineEntry[static_cast<std::size_t>(entry)].iLineNo;
            return (l >= 0 && l < nLines) ? l : -1;
        };
        for (int i = 0; i < nx && graph->Intersections.iNoIntersections < kMaxIntersections; ++i) {
            const INTERSECT_ENTRY& e = xs.lpIntersectEntry[static_cast<std::size_t>(i)];
            const int l1 = lineOf(e.iLine1);
            const int l2 = lineOf(e.iLine2);
            if (l1 < 0 || l2 < 0) continue;
            const LINE_DATA& a = graph->lpLineData[static_cast<std::size_t>(l1)];
            const LINE_DATA& b = graph->lpLineData[static_cast<std::size_t>(l2)];
            if (a.dSlope == b.dSlope) continue;  // parallel lines do not meet
            const double x = (b.dIntercept - a.dIntercept) / (a.dSlope - b.dSlope);
            const auto k = static_cast<std::size_t>(graph->Intersections.iNoIntersections++);
            graph->Intersections.iLine1[k] = l1;
            graph->Intersections.iLine2[k] = l2;
            graph->Intersections.iNoResults[k] = 2;
            graph->Intersections.iParamID[k] = {e.iCalcID, e.iCalcID, 0};
            graph->Intersections.fParamValue[k] = {x, a.dSlope * x + a.dIntercept, 0.0};
        }
    }
    // Time marks assigned in the rules: the marks the graph holds stay, unassigned ones go.
    if (s < AnalysisMethodsList.TimeMarkTable.size()) {
        const TMARK_TABLE& marks = AnalysisMethodsList.TimeMarkTable[s];
        const int nm = std::clamp<int>(marks.iNoOfTimeMarks, 0, static_cast<int>(marks.lpTMarks.size()));
        int used = 0;
        for (int i = 0; i < nm; ++i) {
            const TMARK_ENTRY& e = marks.lpTMarks[static_cast<std::size_t>(i)];
            if (e.iMark >= 0 && e.iMark < std::min(graph->iNoOfTMarks, kMaxPlotTimeMarks) && used < kMaxPlotTimeMarks)
                graph->iTMarks[static_cast<std::size_t>(e.iMark)] = e.iCalcID, ++used;
        }
    }
}

void CKorvaGlobalData::CopyAnalysisMethodsList(RULES_TABLE2& lpAnalysisMethDest, const RULES_TABLE2& lpAnalysisMethSrc) {
    if (lpAnalysisMethSrc.lpRegimeEntries.empty()) return;
    // Every table is a value copy: the destination shares nothing with the source.
    lpAnalysisMethDest = lpAnalysisMethSrc;
    lpAnalysisMethDest.LineTable.resize(kNoOfRulesSlots);
    lpAnalysisMethDest.IntersectTable.resize(kNoOfRulesSlots);
    lpAnalysisMethDest.TimeMarkTable.resize(kNoOfRulesSlots);
}

void CKorvaGlobalData::FreeTable2Fields(RULES_TABLE2& table) {
    for (auto& t : table.LineTable) t = LINE_TABLE{};
    for (auto& t : table.IntersectTable) t = INTERSECT_TABLE{};
    for (auto& t : table.TimeMarkTable) t = TMARK_TABLE{};
}

bool CKorvaGlobalData::bResultsConsistencyCheck(int iRow, bool bDelete) {
    auto graph = CurrentGraph();
    const int type = graph ? graph->iPlotType : -1;
    if (!bListDefined) {
        TRX_PurgeLinesFromPlot(iCurrentPlot);
        if (graph) graph->iNoOfTMarks = 0;
        PurgeTimeMarks(type);
        return true;
    }
    if (iRow < 0 || iRow >= static_cast<int>(RulesTableB.size())) return false;
    auto clearRegimes = [&] {
        lpRegimes.clear();
        iNoOfFlowRegimes = 0;
    };
    if (type == 13) {
        clearRegimes();
        TRX_PurgeLinesFromPlot(iCurrentPlot);
    }
    const auto& row = RulesTableB[static_cast<std::size_t>(iRow)];
    for (int item = 0; item < 6; ++item) {
        switch (row[static_cast<std::size_t>(item)]) {
            case 1:
                if (item == 0) clearRegimes();
                else if (item == 1) TRX_PurgeLinesFromPlot(iCurrentPlot);
                else if (item == 2) TRX_PurgeTimeMarksFromPlot(type);
                else if (item == 3) ClearTypeCurveMatch(*this);
                else if (item == 5) TRX_PurgeResultsFromPlot(iCurrentPlot);
                break;
            case 2:
                ReMatchFlowRegimes();
                break;
            case 3:
                bFirstReAssign = true;
                ReAssignLines(bDelete);
                bFirstReAssign = false;
                break;
            default:
                break;
        }
    }
    if (iRow == 5 || iRow == 6) {
        // A new analysis: the generated data of the old one leaves the plot.
        bInitialiseGenerate(false, lpOtherGenerateSet);
        std::shared_ptr<CGenSet> set;
        if (bIsGenSetAlreadyPresent(iCurrentWell, iCurrentLayer, iAnalysisTP, set) && set)
            bInitGenerate(set->lpOtherGenerateSet, type);
    }
    return true;
}

void CKorvaGlobalData::ReMatchFlowRegimes() {
    // Regimes whose regime no longer exists in the rules go.
    const int n = std::clamp<int>(AnalysisMethodsList.iNoOfFlowRegimes, 0,
                                  static_cast<int>(AnalysisMethodsList.lpRegimeEntries.size()));
    std::erase_if(lpRegimes, [&](const FLOW_REGIME& fr) {
        for (int i = 0; i < n; ++i)
            if (AnalysisMethodsList.lpRegimeEntries[static_cast<std::size_t>(i)].iRegimeID == fr.iRegimeID) return false;
        return true;
    });
    iNoOfFlowRegimes = static_cast<int>(lpRegimes.size());
}

void CKorvaGlobalData::ReAssignLines(bool bDelete) {
    auto graph = CurrentGraph();
    if (!graph) return;
    LINE_TABLE* table = SlotLineTable(AnalysisMethodsList, graph->iPlotType);
    if (table) {
        const int n = EntryCount(*table);
        for (int i = 0; i < n; ++i) table->lpLineEntry[static_cast<std::size_t>(i)].iLineNo = -1;
        // Each line takes the first free entry of its regime type again.
        for (int l = 0; l < static_cast<int>(graph->lpLineData.size()); ++l) {
            LINE_DATA& line = graph->lpLineData[static_cast<std::size_t>(l)];
            if (line.iRegimeType == -1) continue;
            bool found = false;
            for (int i = 0; i < n && !found; ++i) {
                LINE_ENTRY& e = table->lpLineEntry[static_cast<std::size_t>(i)];
                const REGIME_ENTRY* regime = RegimeOf(AnalysisMethodsList, e);
                if (e.iLineNo == -1 && regime && regime->iRegimeType == line.iRegimeType) {
                    e.iLineNo = static_cast<std::int16_t>(l);
                    line.iRegimeIndex = e.iRegimeID;
                    found = true;
                }
            }
            if (!found && bDelete) line.iRegimeType = -1;
        }
    } else if (bDelete) {
        for (LINE_DATA& line : graph->lpLineData) line.iRegimeType = -1;
    }
    CalculateLineGeneral(iCurrentPlot);
}

double CKorvaGlobalData::dGetEffectiveWellboreRadius(double FCD) {
    static constexpr double a[3] = {-0.66886, -0.71716, -0.36615};
    static constexpr double b[3] = {0.91614, 0.648553, 0.02629};
    static constexpr double c[3] = {0.0, -0.344738, 0.0};
    static constexpr double d[3] = {0.0, 0.057101, 0.0};
    if (!(FCD > 0.0)) return 0.0;  // no fracture conductivity, no effective radius
    const int i = FCD <= 0.4 ? 0 : (FCD <= 30.0 ? 1 : 2);
    const double u = std::log10(FCD);
    const double r = std::pow(10.0, a[i] + b[i] * u + c[i] * u * u + d[i] * u * u * u);
    return std::min(r, 0.5);
}

void CKorvaGlobalData::GetMultiphaseFlows(double& total, double& water, double& gas) {
    total = water = gas = 0.0;
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(Reservoir.lpLayers.size())) return;
    const OIL_PVT& pvt = Reservoir.lpLayers[static_cast<std::size_t>(iCurrentLayer)].OilPVT;
    water = (pvt.fWaterCut > 0.0 && pvt.fWaterCut < 1.0) ? pvt.fWaterCut / (1.0 - pvt.fWaterCut) : 0.0;
    gas = pvt.fSolutionGOR < pvt.fProducedGOR ? (pvt.fProducedGOR - pvt.fSolutionGOR) / 5.615 : 0.0;
    total = pvt.fOilFVF + pvt.fWaterFVF * water + pvt.fGasFVF * gas;
}

}  // namespace korva
