// The missing-parameter prompt. Calculations on the worker threads of quick match, regression and
// simulation ask too: their prompt runs on the user-interface thread through the dialog
// presenter's Invoke while the worker waits.
#include <thread>

#include "core/CFrmGetParam1.h"
#include "core/CKorvaGlobalData.h"
#include "platform/forms/dialog_presenter.h"

namespace korva {

bool CKorvaGlobalData::bPromptforReservoirVariable(int iParameterID, double& fParam) {
    const double current = fParam;
    bool bAccepted = false;
    double answer = current;
    auto ask = [&] {
        igParameterID = iParameterID;
        fgParam = current;
        bGetParam = false;
        CFrmGetParam1 dialog(this);
        if (dialog.ShowDialog() == forms::DialogResult::OK) {
            answer = fgParam;
            bAccepted = true;
        } else {
            bGetParam = true;
        }
    };
    if (std::this_thread::get_id() == idUserInterfaceThread)
        ask();
    else
        forms::Invoke(ask);
    if (bAccepted) fParam = answer;
    return bAccepted;
}

}  // namespace korva
