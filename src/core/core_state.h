// Engine fields owned by the engine core.
#pragma once

namespace korva {

struct CoreState {
    // ---- start-up, reservoir tree and host inputs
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
