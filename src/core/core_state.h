// Engine fields owned by the engine core.
#pragma once

#include <memory>

#include "core/records_plot.h"
#include "platform/utils/IKorUtils.h"

namespace korva {

struct CoreState {
    // ---- start-up, reservoir tree and host inputs
    std::shared_ptr<IKorUtils> objKorUtils;  // the utility object of this engine
    int iCurrentPlot = 0;
    int iCurrentWell = 0;
    int iCurrentLayer = 0;
    int iCurrentTPR = 0;
    // (end start-up)


    // ---- plot list and plot records
    // (records: core/records_plot.h)
    std::shared_ptr<GRSTRUCT> lpAnalysisPlots;  // created by the plot set-up at start-up
    TAB enumCurrentTab = TAB::SourceExplorerTab;
    bool bgWizNewData = false;
    double dAOFMarkerX = 0.0;
    double dAOFMarkerY = 0.0;
    bool bIsochronal = false;            // host: the deliverability test is isochronal
    int iCurrentIPRAnalysisType = 0;     // host: analysis type of the current IPR plot
    // (end plot list)


    // ---- engine properties and progress bar
    // (end properties)


    // ---- numeric, parameter and plot-time helpers
    // (end helpers)


    // ---- interpretations and generated sets
    // (end interpretations)
};

}  // namespace korva
