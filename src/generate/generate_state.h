// Engine fields owned by model generation and quick match.
#pragma once

namespace korva {

struct GenerateState {
    // ---- start-up
    // (end start-up)


    // ---- generated sets
    // (end generated sets)
};

}  // namespace korva
