// Engine fields owned by the customer-model catalogue.
#pragma once

namespace korva {

struct ModelsState {
    // fields
};

}  // namespace korva
