#include "core/command_failure.h"

#include <new>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"

namespace korva {

void ReportCommandFailure(IKorUtils* utils, const std::exception& x, const char* noMemoryKey) noexcept {
    if (!utils) return;
    try {
        if (dynamic_cast<const std::bad_alloc*>(&x))
            utils->bHandleError(kMsgError, noMemoryKey);
        else
            utils->bHandleErrorArgs(kMsgError, kCommandFailed, {std::string(x.what())});
    } catch (...) {
    }
}

void ReportCommandMessage(CKorvaGlobalData& e, const char* key) noexcept {
    e.bgWizDisable = true;
    try {
        if (e.objKorUtils) e.objKorUtils->bHandleError(kMsgError, key);
    } catch (...) {
    }
    e.bgWizDisable = false;
}

void ReportCommandFailure(CKorvaGlobalData& e, const std::exception& x, const char* noMemoryKey) noexcept {
    e.bgWizDisable = true;
    ReportCommandFailure(e.objKorUtils.get(), x, noMemoryKey);
    e.bgWizDisable = false;
}

}  // namespace korva
