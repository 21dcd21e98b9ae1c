// The utility object of the plot-record tests: texts are their keys, messages are recorded (and
// answered No), and the units database knows a plain unit (1), a scaled unit (2: x10) and a
// shifted unit (3: x2, +5).
#pragma once

#include <memory>

#include "support/fake_key_utils.h"

namespace korva::test {

inline std::shared_ptr<FakeKeyUtils> MakePlotRecUtils() {
    auto u = std::make_shared<FakeKeyUtils>();
    u->AddPlainTitle(1);
    u->AddScaledTitle(2, 10.0);
    u->AddShiftedTitle(3, 2.0, 5.0);
    return u;
}

}  // namespace korva::test
