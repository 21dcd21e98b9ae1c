#include "lines/line_dialogs.h"

#include <initializer_list>

#include "core/CKorvaGlobalData.h"

namespace korva {

CFrmLineDefinitionBase::CFrmLineDefinitionBase(std::string className, CKorvaGlobalData& engine,
                                               std::vector<std::string> entries)
    : forms::Form(std::move(className)), CobjKR(engine), entries_(std::move(entries)) {
    btnOK.dialogResult = forms::DialogResult::OK;
    btnFree.dialogResult = forms::DialogResult::OK;
    btnCancel.dialogResult = forms::DialogResult::Cancel;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&lstLines, &btnOK, &btnFree, &btnCancel})
        AddControl(*c);
    btnOK.Click.Add({this, "btnOK_Click"}, [this](forms::Control&) { btnOK_Click(); });
    btnFree.Click.Add({this, "btnFree_Click"}, [this](forms::Control&) { btnFree_Click(); });
    btnCancel.Click.Add({this, "btnCancel_Click"}, [this](forms::Control&) { btnCancel_Click(); });
    SetAcceptButton(&btnOK);
    SetCancelButton(&btnCancel);
}

void CFrmLineDefinitionBase::OnLoad() {
    ApplyCommonSetUp(CobjKR.objKorUtils.get());
    lstLines.ClearItems();
    for (const auto& e : entries_) lstLines.AddItem(e);
    if (!entries_.empty()) lstLines.SetSelectedIndex(0);
    forms::Form::OnLoad();
}

void CFrmLineDefinitionBase::btnOK_Click() {
    const int sel = lstLines.SelectedIndex();
    Choice.bFree = false;
    Choice.iChoice = sel >= 0 ? sel : (entries_.empty() ? -1 : 0);
    if (Choice.iChoice < 0) Choice.bFree = true;
}

void CFrmLineDefinitionBase::btnFree_Click() {
    Choice.iChoice = -1;
    Choice.bFree = true;
}

void CFrmLineDefinitionBase::btnCancel_Click() { Choice = LineDefinitionChoice{}; }

}  // namespace korva
