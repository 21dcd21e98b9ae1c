// Engine fields owned by the analysis-plot services (time functions, axis labels).
#pragma once

namespace korva {

struct PlotsState {
    // ---- start-up tables (axis labels, time functions, plotting defaults)
    // (end start-up tables (axis labels, time functions, plotting defaults))


    // ---- analysis-plot transforms
    // (end analysis-plot transforms)
};

}  // namespace korva
