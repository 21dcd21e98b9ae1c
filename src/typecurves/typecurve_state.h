// Engine fields owned by type-curve matching.
#pragma once

namespace korva {

struct TypeCurveState {
    // ---- constant tables (families, relations, stages)
    // (end constant tables (families, relations, stages))


    // ---- match state
    // (end match state)
};

}  // namespace korva
