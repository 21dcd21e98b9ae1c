// Small hooks of the engine object.
#include "core/CKorvaGlobalData.h"
#include "core/KorvaneEvent.h"

namespace korva {

// Skin correction of the type-curve and pseudo-radial skin results: none in this engine.
double CKorvaGlobalData::CalculateSfc(double X) { return X; }

// Limited-height convergence skin of a partially penetrating fracture. No such model is used: 0 leaves
// the pseudo-radial and deliverability skins that add it unchanged.
double CKorvaGlobalData::fLimHeightConvSkin(double, double, double, double, double, double) { return 0.0; }

// Quasi-pressure factor of the log-log transforms.
double CKorvaGlobalData::fCalculateQuasiPressure(double, double) { return 1.0; }

void CKorvaGlobalData::InitAllbScalesSetFlags(std::vector<std::shared_ptr<GRAPH>>& Graphs) {
    for (auto& graph : Graphs)
        if (graph) graph->bScalesSet = 0;
}

void CKorvaGlobalData::RestorePlotSetups() {
    struct Saved {
        int iPlotType;
        const std::string& szTitle;
        const int* iFlags;  // null: only the title is restored
    };
    const Saved saved[] = {{1, szDSTTitle, &iDSTFlags},
                           {7, szLoglogTitle, &iLoglogFlags},
                           {2, szCartesianTitle, &iCartesianFlags},
                           {8, szTypecurveTitle, nullptr}};
    for (const Saved& s : saved) {
        auto graph = GetGraphByType(s.iPlotType);
        if (!graph) continue;
        graph->Title.szText = s.szTitle;
        if (s.iFlags) graph->iFlags = *s.iFlags;
    }
}

void CKorvaGlobalData::ResetPlot(int iPlot) {
    EventArgs args;
    KorvaneEvent::RaiseResetPlot(this, &args, iPlot);
}

// Tool-bar, window and message-pump hooks of the desktop host: nothing to do here.
void CKorvaGlobalData::SetPDAToolbar() {}
void CKorvaGlobalData::ResetPDAMode() {}
void CKorvaGlobalData::SetupANToolbarPlots() {}
void CKorvaGlobalData::EnableTimeFunction(bool) {}
void CKorvaGlobalData::PurgeTileList() {}
void CKorvaGlobalData::AddToTileList(int) {}
void CKorvaGlobalData::func1(int&) {}
void CKorvaGlobalData::MultiTask(int) {}

}  // namespace korva
