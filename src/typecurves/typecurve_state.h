// Engine fields owned by type-curve matching.
#pragma once

namespace korva {

struct TypeCurveState {
    // fields
};

}  // namespace korva
