// Engine fields owned by model generation and quick match.
#pragma once

namespace korva {

struct GenerateState {
    // fields
};

}  // namespace korva
