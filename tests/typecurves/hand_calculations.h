// The expected results boxes of the hand-calculated cases, by case name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "typecurves/results_fixture.h"

namespace korva::testing {

struct HandCalculation {
    const char* name;
    Results box;
};

inline const std::vector<HandCalculation>& HandCalculations() {
    static const std::vector<HandCalculation> cases = {
#include "typecurves/hand_calculations.inc"
    };
    return cases;
}

inline Results Expected(const std::string& name) {
    for (const auto& c : HandCalculations())
        if (name == c.name) return c.box;
    ADD_FAILURE() << "no hand calculation " << name;
    return {};
}

}  // namespace korva::testing
