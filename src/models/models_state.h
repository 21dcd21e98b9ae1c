// Engine fields owned by the customer-model catalogue.
#pragma once

namespace korva {

struct ModelsState {
    // ---- customer-model catalogue
    // (end customer-model catalogue)
};

}  // namespace korva
