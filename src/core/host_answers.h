// Questions the engine asks the host through KorvaneEvent, with the engine's own value kept when
// nobody answers. A raise with no handler leaves the argument object at its initial value (0.0) and
// the PVT output record as it was; callers go through these helpers instead of reading those blindly.
#pragma once

namespace korva {

// Layer viscosity from GetLayerViscosityEvent. The host's value counts when a handler ran and left a
// positive, finite number; otherwise dLayerValue (the layer's own PVT viscosity) is returned.
double fHostLayerViscosity(void* sender, double dLayerValue);

// Layer formation volume factor from GetLayerFormationFactorEvent, with the same rule.
double fHostLayerFormationFactor(void* sender, double dLayerValue);

// Raises DoPVTCalculationEvent with twelve zero composition percentages. Returns false when no
// handler ran: the PVT output record is then stale and must not be read as a fresh result.
bool bHostPVTCalculation(void* sender);

}  // namespace korva
