// Where the engine keeps its tables: the lists GetTPR searches and the well slots.
#include <algorithm>

#include "core/CKorvaGlobalData.h"

namespace korva {

void CKorvaGlobalData::ForEachTPRList(int iWell, const std::function<bool(std::span<const TPRPtr>)>& fn) {
    if (iWell >= 0 && iWell < static_cast<int>(Reservoir.lpWells.size())) {
        const WELL& w = Reservoir.lpWells[static_cast<std::size_t>(iWell)];
        if (fn(w.lpTPR) || fn(w.lpRateScheduleTPR)) return;
    }
    // The analysis-plot lists, the overlay lists and the type-curve list.
    for (const auto* list : {&lpLogLogTPR, &lpCartesianTPR, &lpSemilogTPR, &lpSquareRootTPR, &lpFourthRootTPR,
                             &lpSphericalTPR, &lpSkinvsRateTPR, &lpLoglogOvlyTPR, &lpCartesianOvlyTPR,
                             &lpSemilogOvlyTPR, &lpSquareRootOvlyTPR, &lpFourthRootOvlyTPR, &lpSphericalOvlyTPR,
                             &lpTypeCurveTPR})
        if (fn(*list)) return;
    // The deliverability tables: the IPR analyses, then the LIT and C-and-n lists.
    for (const auto& ipr : lpIPRTPR) {
        if (!ipr) continue;
        for (const auto& row : ipr->lpIPR_TPR_Data)
            if (fn(row)) return;
    }
    if (fn(lpLITTPR) || fn(lpCANTPR)) return;
    // Quick-match traces, generated and forecast tables of the graphs.
    if (lpAnalysisPlots) {
        for (const auto& g : lpAnalysisPlots->Graphs) {
            if (!g) continue;
            if (fn(g->QMControl.lpTPR)) return;
            const TPRPtr own[] = {g->lpGenLoglogTPR,    g->lpGenSemilogTPR,   g->lpGenSquareTPR,
                                  g->lpGenQuarterTPR,   g->lpGenCartesianTPR, g->lpGenSphereTPR,
                                  g->lpGenTypecurveTPR, g->lpGenDSTTPR,       g->lpProdForeQTPR,
                                  g->lpProdForeQVTPR,   g->lpProdForeVPTPR,   g->lpProdForePPTPR};
            if (fn(own)) return;
        }
    }
    // Then the working table of the analysed test period.
    fn(std::span<const TPRPtr>(&lpTestTPR, 1));
}

void CKorvaGlobalData::RemoveFromWellLists(const TPRPtr& tpr) {
    if (!tpr) return;
    for (WELL& w : Reservoir.lpWells) {
        const int n = std::min<int>(w.iNoOfTPR, static_cast<int>(w.lpTPR.size()));
        for (int i = 0; i < n; ++i) {
            if (w.lpTPR[static_cast<std::size_t>(i)] != tpr) continue;
            for (int j = i; j + 1 < static_cast<int>(w.lpTPR.size()); ++j)
                w.lpTPR[static_cast<std::size_t>(j)] = w.lpTPR[static_cast<std::size_t>(j) + 1];
            w.lpTPR.back().reset();
            --w.iNoOfTPR;
            // The analysis slot keeps naming the same table.
            if (w.iAnalysisTPR == i) w.iAnalysisTPR = -1;
            else if (w.iAnalysisTPR > i) --w.iAnalysisTPR;
            return;
        }
    }
}

}  // namespace korva
