// The plot window of one plot: a child window of the host's main window holding its plot component.
#pragma once

#include <memory>
#include <string>

#include "../forms/control_base.h"
#include "PlotClass.h"

namespace korva {

class CFrmMDIChildTemplate {
public:
    enum class FormWindowState { Normal, Minimized, Maximized };

    // A timer of the window; what it drives is the host's.
    struct Timer {
        bool Enabled = false;
        int Interval = 100;  // ms
    };

    CFrmMDIChildTemplate() { InitializeComponent(); }
    explicit CFrmMDIChildTemplate(std::shared_ptr<PlotClass> plot) : CobjPlot(std::move(plot)) { InitializeComponent(); }
    // `F` is the host's main window, which becomes the parent (not owned); `bResizePlot` is not read.
    CFrmMDIChildTemplate(void* F, bool /*bResizePlot*/) : MdiParent(F) {
        Visible = false;
        InitializeComponent();
        WindowState = FormWindowState::Normal;
        ifrmCurrentPlot = -1;
    }
    virtual ~CFrmMDIChildTemplate() = default;

    int ifrmCurrentPlot = -1;
    // The plot component of this window, set by the host; every drawing call on the plot goes
    // through it.
    std::shared_ptr<PlotClass> CobjPlot;
    forms::Control ToolPanel{"ToolPanel"};  // kept for the host
    Timer TCTimer;
    forms::Control PlotPanel{"PlotPanel"};
    bool bPlotPanelFillsWindow = false;

    // Window.
    std::string Name = "CFrmMDIChildTemplate";
    void* MdiParent = nullptr;
    bool Visible = true;
    int ClientWidth = 300;
    int ClientHeight = 300;
    bool ControlBox = false;
    bool SizableToolWindow = true;  // border style
    FormWindowState WindowState = FormWindowState::Normal;

    // The plot component when it has a chart, else nullptr: the test every push and drawing makes.
    PlotClass* PlotWithChart() const { return CobjPlot && CobjPlot->HasChart() ? CobjPlot.get() : nullptr; }

private:
    void InitializeComponent() {
        bPlotPanelFillsWindow = true;  // docked to fill the window
        TCTimer.Enabled = true;
    }
};

}  // namespace korva
