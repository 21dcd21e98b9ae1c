// Engine fields owned by the analysis-plot services (time functions, axis labels).
#pragma once

namespace korva {

struct PlotsState {
    // fields
};

}  // namespace korva
