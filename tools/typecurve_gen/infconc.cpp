// Infinite-conductivity vertical fracture with wellbore storage (family "infconc", model 2).
//
// The groups are those of "unfluxc": x = tDxf, Pd = pD, curves by CDf. The infinite-conductivity
// fracture is the uniform-flux solution read at xD = 0.732, where its pressure equals that of the
// infinite-conductivity fracture (Gringarten, Ramey and Raghavan, 1974): late-time pD =
// 0.5 (ln tDxf + 0.80907) + ln 2, the effective radius xf/2 of the results.
#include "family.h"
#include "solutions.h"

namespace korva::tcgen {

FamilySpec InfiniteConductivityFractureFamily() {
    return FractureFamily(4, "infconc", ".tci", 2, kInfiniteConductivityXD);
}

}  // namespace korva::tcgen
