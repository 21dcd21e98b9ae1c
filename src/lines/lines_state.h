// Engine fields owned by line and flow-regime analysis (rules tables).
#pragma once

namespace korva {

struct LinesState {
    // ---- rules tables
    // (end rules tables)


    // ---- line services
    // (end line services)
};

}  // namespace korva
