// The rate-dependency host command.
#include "core/CKorvaGlobalData.h"
#include "core/command_failure.h"
#include "core/host_constants.h"
#include "core/records_plot.h"
#include "data/CFrmChangeF.h"
#include "plots/analysis_tables.h"

namespace korva {

void CKorvaGlobalData::Change_F_Parameter() try {
    if (!bHostCommandAllowed()) return;
    lPrevHelp = lHelp = 141;
    strHelpID = "141";
    CFrmChangeF dialog(*this);
    if (dialog.ShowDialog() != forms::DialogResult::OK) return;
    // The semilog plot of the analysis loses its datasets, and a current semilog plot is built
    // anew. The rebuild replaces the plot's datasets and its tables in lpSemilogTPR together, or
    // says why and leaves both as they were: then nothing else changes either. A plot emptied
    // without a rebuild lets its tables go.
    auto graph = CurrentGraph();
    const std::shared_ptr<GRAPH> semilog = PurgedGraph(kPlotTypeSemilog);
    const bool bRebuild = graph && graph->iPlotType == kPlotTypeSemilog;
    if (bRebuild && !bInitialiseAnalysisPlot(kPlotTypeSemilog)) return;
    if (semilog && !(bRebuild && semilog == graph)) {
        DropDatasetTables(*semilog, lpSemilogTPR);
        PurgeGraphDataSets(*semilog);
    }
    if (graph) graph->igSemilogDataset = -1;
} catch (const std::exception& x) {
    ReportCommandFailure(*this, x);
}

}  // namespace korva
