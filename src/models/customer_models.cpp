#include "models/customer_models.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string_view>

#include "core/CKorvaGlobalData.h"
#include "support/ascii_case.h"
#include "support/folder_entries.h"

namespace korva {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

void ScanCustomerModelFolder(const std::string& folder, std::vector<CUSTOMER_MODEL>& found,
                             std::vector<std::string>& missing) {
    namespace fs = std::filesystem;
    if (folder.empty()) return;  // no customer-model folder configured
    std::map<std::string, fs::path> libraries;  // lower-case stem -> library
    std::vector<fs::path> descriptions;
    const fs::path where(folder);
    // A folder that cannot be read holds no customer models.
    ForEachEntry(where, [&](const FolderEntry& entry) {
        const std::string_view name = entry.Name();
        const std::string_view ext = NameExtension(name);
        const bool bDescription = EqualsNoCase(ext, ".dli"), bLibrary = EqualsNoCase(ext, ".dlm");
        if ((!bDescription && !bLibrary) || entry.Kind(true) != EntryKind::File) return;
        if (bDescription) descriptions.push_back(where / name);
        else libraries.emplace(Lower(std::string(name.substr(0, name.size() - ext.size()))), where / name);
    });
    std::sort(descriptions.begin(), descriptions.end());
    for (const auto& d : descriptions) {
        auto lib = libraries.find(Lower(d.stem().string()));
        if (lib == libraries.end()) {
            missing.push_back(d.string());
            continue;
        }
        found.push_back(CUSTOMER_MODEL{d.stem().string(), d.string(), lib->second.string()});
    }
}

void CKorvaGlobalData::InitialiseCustomerModels() {
    lpCustomerModels.clear();
    iNoOfCustomerModels = 0;
    iNoOfCustomerParams = 0;
    iNoOfCustomerRules = 0;
    iNoOfCustomerRegimes = 0;
    CustomerParameters = CUSTOMER_PARAMETERS{};
    if (!objKorUtils) return;
    std::string section = objKorUtils->szLoadString("ST_GENERAL_STRING42", kKorvaPathTable);
    std::string name = objKorUtils->szLoadString("ST_GENERAL_STRING121", kKorvaPathTable);
    std::vector<std::string> missing;
    ScanCustomerModelFolder(objKorUtils->Registry_GetString(section, name), lpCustomerModels, missing);
    iNoOfCustomerModels = static_cast<int>(lpCustomerModels.size());
    for (std::size_t i = 0; i < missing.size(); ++i) objKorUtils->bHandleError(kMsgError, "ST_DLI_ERROR20");
}

bool CKorvaGlobalData::bShowSkinOnCustomerModel() {
    // The customer model chosen for the current layer's current interpretation.
    if (iCurrentLayer < 0 || iCurrentLayer >= static_cast<int>(gInterpretation.size())) return true;
    const auto& row = gInterpretation[static_cast<std::size_t>(iCurrentLayer)];
    int current = iCurrentLayer < static_cast<int>(igCurrentInterpretation.size())
                      ? igCurrentInterpretation[static_cast<std::size_t>(iCurrentLayer)]
                      : 0;
    if (current < 0 || current >= static_cast<int>(row.size())) return true;
    int choice = row[static_cast<std::size_t>(current)].iCustomerChoice;
    if (choice < 0 || choice >= static_cast<int>(lpCustomerModels.size())) return true;
    const std::string& n = lpCustomerModels[static_cast<std::size_t>(choice)].szModelName;
    return !(n == "Probe/Probe OBS" || n == "Probe/Probe Active" || n == "Packer/Probe Obs");
}

}  // namespace korva
