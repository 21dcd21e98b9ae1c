// Engine fields owned by deliverability and production forecasting.
#pragma once

namespace korva {

struct DeliverabilityState {
    // fields
};

}  // namespace korva
