// The plot window of one plot: a child window of the host's main window holding its plot component.
#pragma once

#include <memory>

#include "platform/plot/PlotClass.h"

namespace korva {

class CFrmMDIChildTemplate {
public:
    CFrmMDIChildTemplate() = default;
    explicit CFrmMDIChildTemplate(std::shared_ptr<PlotClass> plot) : CobjPlot(std::move(plot)) {}
    virtual ~CFrmMDIChildTemplate() = default;

    // The plot component of this window, set by the host; every drawing call on the plot goes
    // through it.
    std::shared_ptr<PlotClass> CobjPlot;

    // The plot component when it has a chart, else nullptr: the test every push and drawing makes.
    PlotClass* PlotWithChart() const { return CobjPlot && CobjPlot->HasChart() ? CobjPlot.get() : nullptr; }
};

}  // namespace korva
