// Engine fields owned by the engine core.
#pragma once

#include <memory>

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
    // (end plot list)


    // ---- engine properties and progress bar
    // (end properties)


    // ---- numeric, parameter and plot-time helpers
    // (end helpers)


    // ---- interpretations and generated sets
    // (end interpretations)
};

}  // namespace korva
