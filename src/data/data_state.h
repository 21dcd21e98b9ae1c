// Engine fields owned by the test data store (tables, test periods, transforms).
#pragma once

namespace korva {

struct DataStoreState {
    // ---- test data store
    // (end test data store)


    // ---- reservoir helpers and transforms
    // (end reservoir helpers and transforms)
};

}  // namespace korva
