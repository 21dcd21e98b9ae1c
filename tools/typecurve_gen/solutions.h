// The solutions behind the families, for the generator and for the tests that check them.
#pragma once

#include <vector>

#include "family.h"

namespace korva::tcgen {

enum class Inversion { Stehfest, DeHoog };

// Storage and skin in tau = tD/CD for one CDe2S; pd and dpD/d ln tau.
CurvePoint StorageSkin(double tau, double cde2s, Inversion method);
std::vector<double> RadialHomogeneousCDe2S();

}  // namespace korva::tcgen
