// Engine fields owned by the customer-model catalogue.
#pragma once

#include <memory>
#include <vector>

#include "customer_models.h"

namespace korva {

struct ModelsState {
    // ---- customer-model catalogue
    std::shared_ptr<DLMDLLClass> cl;  // plug-in caller
    std::vector<CUSTOMER_MODEL> lpCustomerModels;
    int iNoOfCustomerModels = 0;
    int iNoOfCustomerParams = 0;
    int iNoOfCustomerRules = 0;
    int iNoOfCustomerRegimes = 0;
    CUSTOMER_PARAMETERS CustomerParameters;  // of the loaded customer model
    // Model-library defaults.
    double dImpulseRate = 0.0;
    double dImpulsePressure = 0.0;
    std::vector<double> dPdhSeed;
    std::vector<double> dTdSeed;
    std::vector<double> dgSeedTime;
    std::vector<double> dgSeedPd;
    int igStehfestNumber = 0;
    bool bgCustomerIncludeSkinAndCs = false;
    // (end customer-model catalogue)
};

}  // namespace korva
