#include "core/host_answers.h"

#include <cmath>
#include <vector>

#include "core/KorvaneEvent.h"

namespace korva {

namespace {

bool bUsableAnswer(bool answered, double value) { return answered && std::isfinite(value) && value > 0.0; }

}  // namespace

double fHostLayerViscosity(void* sender, double dLayerValue) {
    LayerViscosityEventArgs args;
    bool answered = KorvaneEvent::RaiseGetLayerViscosityEvent(sender, &args);
    return bUsableAnswer(answered, args.dLayerViscosity) ? args.dLayerViscosity : dLayerValue;
}

double fHostLayerFormationFactor(void* sender, double dLayerValue) {
    LayerFormationFactorEventArgs args;
    bool answered = KorvaneEvent::RaiseGetLayerFormationFactorEvent(sender, &args);
    return bUsableAnswer(answered, args.dLayerFormationFactor) ? args.dLayerFormationFactor : dLayerValue;
}

bool bHostPVTCalculation(void* sender) {
    PVTCalulationParamsEventArgs args(std::vector<double>(12, 0.0));
    return KorvaneEvent::RaisePVTCalculationEvent(sender, &args);
}

}  // namespace korva
