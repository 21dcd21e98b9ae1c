// Engine fields owned by deliverability and production forecasting.
#pragma once

namespace korva {

struct DeliverabilityState {
    // ---- start-up
    // (end start-up)
};

}  // namespace korva
