// The line-definition dialogs: which rules line a new straight line stands for. One dialog
// confirms the single assignable line, the other offers several; both can leave the line free.
#pragma once

#include <string>
#include <vector>

#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;

// What the user chose: a position in the offered list, a free line, or nothing (cancel).
struct LineDefinitionChoice {
    int iChoice = -1;    // position in the offered entries, -1 none
    bool bFree = false;  // keep the line as a free line
};

class CFrmLineDefinitionBase : public forms::Form {
public:
    CFrmLineDefinitionBase(std::string className, CKorvaGlobalData& engine, std::vector<std::string> entries);

    forms::ListBox lstLines{"lstLines"};
    forms::Button btnOK{"btnOK"};
    forms::Button btnFree{"btnFree"};
    forms::Button btnCancel{"btnCancel"};

    LineDefinitionChoice Choice;

    // OK takes the selected entry (the first when none is selected); it works without a window.
    void btnOK_Click();
    void btnFree_Click();
    void btnCancel_Click();

protected:
    void OnLoad() override;
    CKorvaGlobalData& CobjKR;
    std::vector<std::string> entries_;
};

class CFrmLineDefinition : public CFrmLineDefinitionBase {
public:
    CFrmLineDefinition(CKorvaGlobalData& engine, std::vector<std::string> entries)
        : CFrmLineDefinitionBase("CFrmLineDefinition", engine, std::move(entries)) {}
};

class CFrmMultipleLineDefinition : public CFrmLineDefinitionBase {
public:
    CFrmMultipleLineDefinition(CKorvaGlobalData& engine, std::vector<std::string> entries)
        : CFrmLineDefinitionBase("CFrmMultipleLineDefinition", engine, std::move(entries)) {}
};

}  // namespace korva
