// Engine fields owned by line and flow-regime analysis (rules tables).
#pragma once

namespace korva {

struct LinesState {
    // fields
};

}  // namespace korva
