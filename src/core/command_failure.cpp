#include "core/command_failure.h"

#include <new>
#include <string>
#include <vector>

#include "core/CKorvaGlobalData.h"

namespace korva {

void ReportCommandFailure(CKorvaGlobalData& e, const std::exception& x, const char* noMemoryKey) noexcept {
    try {
        e.bgWizDisable = true;
        if (e.objKorUtils) {
            if (dynamic_cast<const std::bad_alloc*>(&x))
                e.objKorUtils->bHandleError(kMsgError, noMemoryKey);
            else
                e.objKorUtils->bHandleErrorArgs(kMsgError, kCommandFailed, {std::string(x.what())});
        }
    } catch (...) {
    }
    e.bgWizDisable = false;
}

}  // namespace korva
