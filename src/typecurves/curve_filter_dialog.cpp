#include "typecurves/curve_filter_dialog.h"

#include <algorithm>

#include "core/CKorvaGlobalData.h"
#include "typecurves/dialog_setup.h"
#include "core/records_plot.h"
#include "platform/plot/CFrmMDIChildTemplate.h"
#include "platform/plot/PlotClass.h"
#include "typecurves/curve_filters.h"
#include "typecurves/match_run_util.h"

namespace korva {

namespace {

int At(const std::vector<int>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0; }

void Set(std::vector<int>& v, int i, int value) {
    if (i >= 0 && i < static_cast<int>(v.size())) v[static_cast<std::size_t>(i)] = value;
}

}  // namespace

CFrmTypeCurve11::CFrmTypeCurve11(CKorvaGlobalData& engine)
    : forms::Form("CFrmTypeCurve11"),
      objKorva(engine),
      rows_{Row{&lbl_Label1, &lbl_From1, &cmb_From1, &lbl_To1, &cmb_To1, &lbl_Skip1, &cmb_Skip1},
            Row{&lbl_Label2, &lbl_From2, &cmb_From2, &lbl_To2, &cmb_To2, &lbl_Skip2, &cmb_Skip2},
            Row{&lbl_Label3, &lbl_From3, &cmb_From3, &lbl_To3, &cmb_To3, &lbl_Skip3, &cmb_Skip3}} {
    SetText("Modify Type Curve Filter(s)");
    AddControl(gpb_CurveFilters);
    for (int r = 0; r < 3; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        row.label->SetText("Label" + std::to_string(r + 1));
        row.fromLabel->SetText("From");
        row.toLabel->SetText("To");
        row.skipLabel->SetText("Skip");
        for (forms::Control* c : {static_cast<forms::Control*>(row.label), static_cast<forms::Control*>(row.fromLabel),
                                  static_cast<forms::Control*>(row.from), static_cast<forms::Control*>(row.toLabel),
                                  static_cast<forms::Control*>(row.to), static_cast<forms::Control*>(row.skipLabel),
                                  static_cast<forms::Control*>(row.skip)})
            gpb_CurveFilters.AddControl(*c);
        row.skip->SelectedIndexChanged.Add({this, "cmb_Skip_SelectedIndexChanged" + std::to_string(r + 1)},
                                           [this, r](forms::Control&) { cmb_Skip_SelectedIndexChanged(r); });
    }
    chk_AutoUpdate.SetText("Auto Update Results");
    btn_Ok.SetText("&OK");
    btn_Apply.SetText("&Apply");
    btn_Close.SetText("&Close");
    AddControl(chk_AutoUpdate);
    AddControl(btn_Ok);
    AddControl(btn_Apply);
    AddControl(btn_Close);
    SetAcceptButton(&btn_Ok);
    SetCancelButton(&btn_Close);
    chk_AutoUpdate.CheckedChanged.Add({this, "chk_AutoUpdate_CheckedChanged"},
                                      [this](forms::Control&) { chk_AutoUpdate_CheckedChanged(); });
    btn_Ok.Click.Add({this, "btn_Ok_Click"}, [this](forms::Control&) { btn_Ok_Click(); });
    btn_Apply.Click.Add({this, "btn_Apply_Click"}, [this](forms::Control&) { btn_Apply_Click(); });
    btn_Close.Click.Add({this, "btn_Close_Click"}, [this](forms::Control&) { btn_Close_Click(); });
}

void CFrmTypeCurve11::OnLoad() {
    CKorvaGlobalData& e = objKorva;
    TypeCurveDialogSetUp(*this, e, "ST_TC_TITLE11");

    const int labels = std::clamp(e.iNumLabelNames, 0, std::min(kTCMaxLabels, static_cast<int>(e.aslabelNames.size())));
    shownRows_ = std::clamp(labels, 1, 3);
    for (int r = 0; r < 3; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        const bool shown = r < shownRows_;
        for (forms::Control* c : {static_cast<forms::Control*>(row.label), static_cast<forms::Control*>(row.fromLabel),
                                  static_cast<forms::Control*>(row.from), static_cast<forms::Control*>(row.toLabel),
                                  static_cast<forms::Control*>(row.to), static_cast<forms::Control*>(row.skipLabel),
                                  static_cast<forms::Control*>(row.skip)}) {
            c->Visible = shown;
            c->Enabled = shown;
        }
        if (!shown) continue;
        if (labels == 0)
            row.label->SetText(TypeCurveText(e, "ST_TCFILTER_CURVEVALUE"));
        else
            row.label->SetText(e.aslabelNames[static_cast<std::size_t>(r)]);

        row.from->ClearItems();
        row.to->ClearItems();
        row.skip->ClearItems();
        const int n = e.TCSetFilterComboLists(r);
        for (int p = 0; p < n; ++p) {
            const std::string& text = e.asFilterComboText[static_cast<std::size_t>(p)][static_cast<std::size_t>(r)];
            row.from->AddItem(text);
            row.to->AddItem(text);
        }
        for (const char* key : {"ST_TCFILTER_SHOWALL", "ST_TCFILTER_SKIP1", "ST_TCFILTER_SKIP2", "ST_TCFILTER_SHOWONLY"})
            row.skip->AddItem(TypeCurveText(e, key));
        // Positions outside the lists select the nearest entry.
        if (n > 0) {
            row.from->SetSelectedIndex(ClampTCFilterPosition(At(e.aiFilterFromIndex, r), n));
            row.to->SetSelectedIndex(ClampTCFilterPosition(At(e.aiFilterToIndex, r), n));
        }
        row.skip->SetSelectedIndex(std::clamp(At(e.aiFilterSkipIndex, r), kTCFilterShowAll, kTCFilterShowOnly));
        cmb_Skip_SelectedIndexChanged(r);
    }

    const std::string& file = e.FileInfo1.szFilename;
    if (file.find("FINCON") != std::string::npos && file.find("FINCON10") == std::string::npos)
        cmb_Skip2.Enabled = false;

    chk_AutoUpdate.SetChecked(e.bUpdateTCInRealTime);
    forms::Form::OnLoad();
}

void CFrmTypeCurve11::cmb_Skip_SelectedIndexChanged(int iRow) {
    if (iRow < 0 || iRow >= 3) return;
    Row& row = rows_[static_cast<std::size_t>(iRow)];
    const bool restricts = row.skip->SelectedIndex() > 0;
    row.from->Enabled = restricts;
    row.to->Enabled = restricts;
}

void CFrmTypeCurve11::chk_AutoUpdate_CheckedChanged() {
    CKorvaGlobalData& e = objKorva;
    e.bUpdateTCInRealTime = chk_AutoUpdate.Checked();
    // Showing the stored state on opening leaves the results box as it is.
    if (IsLoading()) return;
    if (auto graph = e.CurrentGraph()) graph->iFlags &= ~kPlotResultsShown;
}

void CFrmTypeCurve11::ApplyFilters() {
    CKorvaGlobalData& e = objKorva;
    for (int r = 0; r < shownRows_; ++r) {
        const Row& row = rows_[static_cast<std::size_t>(r)];
        Set(e.aiFilterFromIndex, r, ClampTCFilterPosition(row.from->SelectedIndex(), row.from->ItemCount()));
        Set(e.aiFilterToIndex, r, ClampTCFilterPosition(row.to->SelectedIndex(), row.to->ItemCount()));
        Set(e.aiFilterSkipIndex, r, ClampTCFilterPosition(row.skip->SelectedIndex(), row.skip->ItemCount()));
    }
    e.bResetScales = false;
    e.bRedrawCurves = true;
    match_run::BuildOverlayAtItsPlace(e);
    e.SearchForClosestCurve();
}

void CFrmTypeCurve11::btn_Apply_Click() {
    ApplyFilters();
    if (auto graph = objKorva.CurrentGraph())
        if (graph->CobjFrmChildTemplate && graph->CobjFrmChildTemplate->CobjPlot)
            graph->CobjFrmChildTemplate->CobjPlot->RefreshPlot();
}

void CFrmTypeCurve11::btn_Ok_Click() {
    ApplyFilters();
    SetDialogResult(forms::DialogResult::OK);
}

void CFrmTypeCurve11::btn_Close_Click() { SetDialogResult(forms::DialogResult::Cancel); }

}  // namespace korva
