// The utility object of the helper tests: a units database of a few titles (one scaled, one
// shifted and scaled), texts of the main string table are their keys, and questions are answered
// Yes.
#pragma once

#include <memory>

#include "support/fake_key_utils.h"

namespace korva::testing {

inline std::shared_ptr<test::FakeKeyUtils> MakeHelpersUtils() {
    using test::FakeKeyUtils;
    auto u = std::make_shared<FakeKeyUtils>();
    u->keyFallback = FakeKeyUtils::KeyFallback::kMainTableOnly;
    u->messageAnswer = true;
    // Title 11: permeability, user unit scaled by 2. Title 28: temperature, shifted and scaled.
    u->titles[11] = FakeKeyUtils::Title("Permeability", "mD", 2.0, 0.0, 0.0, 1e6);
    u->titles[28] = FakeKeyUtils::Title("Temperature", "degC", 5.0 / 9.0, -32.0, -400.0, 1000.0);
    u->titles[92] = FakeKeyUtils::Title("Drainage area", "acres", 1.0, 0.0, 0.0, 1e9);
    u->titles[159] = FakeKeyUtils::Title("Gauge error", "psi", 0.5, 0.0, 0.0, 100.0);
    u->titles[25] = FakeKeyUtils::Title("Time", "hr", 1.0, 0.0, 0.0, 1e9);
    u->titles[26] = FakeKeyUtils::Title("Rate", "m3/d", 0.159, 0.0, 0.0, 1e9);
    u->titles[30] = FakeKeyUtils::Title("Pressure", "kPa", 6.894757, 0.0, -1e9, 1e9);
    return u;
}

}  // namespace korva::testing
