// The curve-filter dialog: From, To and mode of the first three labels of the loaded family, and
// whether results follow the overlay while it moves. Headless: every handler works without a window.
#pragma once

#include <array>

#include "../platform/forms/Form.h"
#include "../platform/forms/controls.h"

namespace korva {

class CKorvaGlobalData;

class CFrmTypeCurve11 : public forms::Form {
public:
    explicit CFrmTypeCurve11(CKorvaGlobalData& engine);

    CKorvaGlobalData& objKorva;

    forms::GroupBox gpb_CurveFilters{"gpb_CurveFilters"};
    forms::Label lbl_Label1{"lbl_Label1"}, lbl_Label2{"lbl_Label2"}, lbl_Label3{"lbl_Label3"};
    forms::Label lbl_From1{"lbl_From1"}, lbl_From2{"lbl_From2"}, lbl_From3{"lbl_From3"};
    forms::ComboBox cmb_From1{"cmb_From1"}, cmb_From2{"cmb_From2"}, cmb_From3{"cmb_From3"};
    forms::Label lbl_To1{"lbl_To1"}, lbl_To2{"lbl_To2"}, lbl_To3{"lbl_To3"};
    forms::ComboBox cmb_To1{"cmb_To1"}, cmb_To2{"cmb_To2"}, cmb_To3{"cmb_To3"};
    forms::Label lbl_Skip1{"lbl_Skip1"}, lbl_Skip2{"lbl_Skip2"}, lbl_Skip3{"lbl_Skip3"};
    forms::ComboBox cmb_Skip1{"cmb_Skip1"}, cmb_Skip2{"cmb_Skip2"}, cmb_Skip3{"cmb_Skip3"};
    forms::CheckBox chk_AutoUpdate{"chk_AutoUpdate"};
    forms::Button btn_Ok{"btn_Ok"};
    forms::Button btn_Apply{"btn_Apply"};
    forms::Button btn_Close{"btn_Close"};

    // Rows shown (1-3): one per label name, at least one.
    int iShownRows() const { return shownRows_; }

    void cmb_Skip_SelectedIndexChanged(int iRow);
    void chk_AutoUpdate_CheckedChanged();
    // Writes the shown rows into the filters, rebuilds the overlay in its place and searches the
    // closest curve again; Apply also refreshes the plot window. The dialog stays open.
    void btn_Apply_Click();
    void btn_Ok_Click();
    void btn_Close_Click();

protected:
    void OnLoad() override;

private:
    struct Row {
        forms::Label* label;
        forms::Label* fromLabel;
        forms::ComboBox* from;
        forms::Label* toLabel;
        forms::ComboBox* to;
        forms::Label* skipLabel;
        forms::ComboBox* skip;
    };
    std::array<Row, 3> rows_;
    int shownRows_ = 1;
    void ApplyFilters();
};

}  // namespace korva
