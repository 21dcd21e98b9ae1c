// The customer-model catalogue: each ".dli" description found in the customer-model folder with its
// ".dlm" library. Nothing is loaded when the catalogue is built.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace korva {

struct CUSTOMER_MODEL {
    std::string szModelName;        // the description's file stem until the description is read
    std::string szDescriptionFile;  // full path of the ".dli" file
    std::string szLibraryFile;      // full path of the matching ".dlm" file
};

// Parameters of the loaded customer model.
struct CUSTOMER_PARAMETERS {
    int iNoOfParameters = 0;
    std::vector<int> lpParamID;  // parameter title IDs, in the model's order
};

// Loads customer-model libraries and calls their exports (one per engine).
class DLMDLLClass {
public:
    std::string szLoadedLibrary;  // empty while no library is loaded
};

// Scans one folder: every ".dli" file whose ".dlm" library (matched without case) lies beside it
// goes into `found`; every description without a library into `missing` (full paths).
void ScanCustomerModelFolder(const std::string& folder, std::vector<CUSTOMER_MODEL>& found,
                             std::vector<std::string>& missing);

}  // namespace korva
