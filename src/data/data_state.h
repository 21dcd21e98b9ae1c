// Engine fields owned by the test data store (tables, test periods, transforms).
#pragma once

namespace korva {

struct DataStoreState {
    // fields
};

}  // namespace korva
