// The rate-dependency host command.
#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/records_plot.h"
#include "data/CFrmChangeF.h"

namespace korva {

void CKorvaGlobalData::Change_F_Parameter() try {
    if (!bHostCommandAllowed()) return;
    lPrevHelp = lHelp = 141;
    strHelpID = "141";
    CFrmChangeF dialog(*this);
    if (dialog.ShowDialog() != forms::DialogResult::OK) return;
    TRX_PurgeDataSets(3);
    auto graph = CurrentGraph();
    if (!graph) return;
    graph->igSemilogDataset = -1;
    if (graph->iPlotType == 3) InitialiseAnalysisPlot(3);
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
}

}  // namespace korva
