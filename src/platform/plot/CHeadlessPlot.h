// A plot component without a window: it keeps axes, channels, annotations and the overlay bitmap,
// converts values to pixels over its plot area, and renders itself to a PNG file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlotClass.h"
#include "log_axis_cells.h"

namespace korva {

// The chart of a headless plot: the window's client size in pixels.
class CHeadlessChart : public IPlotChart {
public:
    int iClientWidth = 640;
    int iClientHeight = 480;
};

enum class PlotToolButton { Move, Zoom, Select };

// Where the legend or the results box is drawn: a corner inside the plot area, or in a panel
// beside it (right of the plot area, the results box first).
enum class PlotBoxPlace { TopLeft, TopRight, BottomLeft, BottomRight, Beside };

class CHeadlessPlot : public PlotClass {
public:
    // A plot with a chart, an x axis "X1" and a y axis "Y1", both linear over 0 .. 1.
    CHeadlessPlot();

    // ---- set-up by the host
    // Adds an axis (or changes the kind of an existing one); names are shared by x and y axes.
    void AddXAxis(const std::string& name, bool bLogarithmic);
    void AddYAxis(const std::string& name, bool bLogarithmic);
    void SetAxisTitle(const std::string& name, const std::string& title);
    // The plot's title, drawn above the plot area.
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& Title() const { return title_; }
    // Window size; the plot area keeps fixed margins inside it.
    void SetClientSize(int width, int height);
    // Adds a channel of plotted values on two named axes; returns its index.
    int AddChannel(const std::string& name, std::vector<double> x, std::vector<double> y,
                   const std::string& xAxis = "X1", const std::string& yAxis = "Y1",
                   std::optional<ColumnProps> props = std::nullopt);
    void ClearChannels();
    // Adds a moving line y = slope x + intercept in the engine's coordinates; returns its index.
    int AddMovingLine(double slope, double intercept);
    // Adds the grouped results box with its lines of text; returns its index.
    int AddGroupedStringBox(std::vector<std::string> lines);
    void SelectToolButton(PlotToolButton button, bool selected);
    // A text on the plot: its left edge `dx` pixels right of the value's position, its middle
    // `dy` pixels below it, on a pale background so that it reads over lines.
    void AddText(const std::string& text, double x, double y, std::uint32_t argb, double dx = 0.0, double dy = 0.0,
                 const std::string& xAxis = "X1", const std::string& yAxis = "Y1");
    void ClearTexts() { texts_.clear(); }
    void SetLegendPlace(PlotBoxPlace place) { legendPlace_ = place; }
    void SetResultsPlace(PlotBoxPlace place) { resultsPlace_ = place; }
    // A panel of that width (pixels) right of the plot area, inside the window; 0 for none.
    void SetSidePanelWidth(int width) { iSidePanel_ = std::max(0, width); }
    // Size in pixels that a text, the legend and the results box with those lines take when rendered.
    struct Size {
        double width = 0.0, height = 0.0;
    };
    static Size MeasureText(const std::string& text);
    Size MeasureLegend() const;
    static Size MeasureResultsBox(const std::vector<std::string>& lines);
    // The pixel rectangle of a box of that size at a place: a corner of the plot area, or the top
    // of the side panel.
    struct Box {
        double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
    };
    Box BoxAt(PlotBoxPlace place, Size size) const;
    PlotBoxPlace ResultsPlace() const { return resultsPlace_; }
    PlotBoxPlace LegendPlace() const { return legendPlace_; }
    // The window's start date as an automation date.
    void SetStartDate(double oleDate) { dStartDate_ = oleDate; }

    // ---- what tests and a host read back
    struct Axis {
        std::string name;
        bool bX = true;
        bool bLog = false;
        double min = 0.0;   // as set, in window values
        double span = 1.0;  // as set, in window values
        double compress = 0.0;
        bool bFixed = false;
        std::string title;
    };
    struct Channel {
        std::string name;
        std::vector<double> x, y;
        std::string xAxis, yAxis;
        ColumnProps props;
        bool bLegend = true;
        int iStyledRows = -1;  // rows given with the last colour properties
    };
    struct MovingLine {
        int index = 0;
        double slope = 0.0;
        double intercept = 0.0;
    };
    struct ResultsBox {
        int index = 0;
        std::vector<std::string> lines;
    };
    struct Text {
        std::string text;
        double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
        std::string xAxis, yAxis;
        std::uint32_t argb = 0xFF000000u;
    };
    struct Overlay {
        std::shared_ptr<drawing::Bitmap> bitmap;  // a copy taken when it was drawn
        int left = 0, top = 0, width = 0, height = 0;
    };

    const Axis* FindAxis(const std::string& name) const;
    const std::vector<Channel>& Channels() const { return channels_; }
    const std::vector<MovingLine>& MovingLines() const { return lines_; }
    const std::vector<ResultsBox>& ResultsBoxes() const { return boxes_; }
    const std::vector<Text>& Texts() const { return texts_; }
    const std::optional<Overlay>& CurrentOverlay() const { return overlay_; }
    void ClearOverlay() { overlay_.reset(); }
    bool IsToolButtonSelected(PlotToolButton button) const;
    int RefreshCount() const { return iRefreshCount_; }
    // Redraws of the chart: one per axis change outside a batch, one per batch.
    int RedrawCount() const { return iRedrawCount_; }
    bool IsUpdating() const { return iUpdateDepth_ > 0; }

    // Renders the window at that size to a PNG file (the size becomes the window's). False, with
    // the reason in RenderError() and no file written, when there is no chart, the size is
    // refused, the file cannot be written, or the channels hold values but none of them lies
    // within the axes (a picture that would show none of its data).
    bool RenderToPng(const std::string& path, int width, int height);
    // Why the last RenderToPng returned false; empty after one that wrote its file.
    const std::string& RenderError() const { return szRenderError_; }
    // The channels hold values but none lies within the shown ranges of its axes: the text names
    // each channel's values and what its axes show. Empty when some value is shown, or when no
    // channel holds a value.
    std::string DataOutsideAxes() const;

    // ---- PlotClass
    void StartUpdate() override;
    void EndUpdate() override;
    void SetXAxisMin(const std::string& axisName, double value) override;
    void SetXAxisSpan(const std::string& axisName, double value) override;
    void SetYAxisMin(const std::string& axisName, double value) override;
    void SetYAxisSpan(const std::string& axisName, double value) override;
    void CompressAxis(const std::string& axisName, double fraction) override;
    void SetAxisScale(const std::string& axisName, bool fixed) override;
    std::string GetXAxisName(int index) const override;
    std::string GetYAxisName(int index) const override;
    double GetScaleMinX(int axis) const override;
    double GetScaleMaxX(int axis) const override;
    double GetScaleMinY(int axis) const override;
    double GetScaleMaxY(int axis) const override;
    int GetXPositionToPixel(double value, int axis) const override;
    int GetYPositionToPixel(double value, int axis) const override;
    int GetPlotLeft() const override;
    int GetPlotTop() const override;
    int GetPlotWidth() const override;
    int GetPlotHeight() const override;
    bool DrawBitmapToIOComp(const drawing::Bitmap& bitmap, int left, int top, int width, int height) override;
    void RefreshPlot() override;
    void DeselectAllToolButtons() override;
    bool MoveLine(int lineIndex, double slope, double intercept) override;
    bool DeleteMovingLineAnnotation(int lineIndex) override;
    bool DeleteGroupedStringBox(int boxIndex) override;
    std::string GetChannelName(int index) const override;
    int GetIndexFromChannelName(const std::string& name) const override;
    bool GetColumnData(const std::string& channel, std::span<double> x, std::span<double> y, int start,
                       int count, bool bPlotted) const override;
    ColumnProps GetObjColorProperties(const std::string& name, int index, int unitTypeClass,
                                      int device) const override;
    bool SetChannelColorProperties(int channel, const ColumnProps& props, const IPlotChart* chart,
                                   int rows) override;
    bool ShowChannelLegend(const std::string& name, bool shown) override;
    double AddHoursToStartDate(double hours) const override;

    // Plot-area margins inside the window, pixels.
    static constexpr int kMarginLeft = 80;
    static constexpr int kMarginTop = 30;
    static constexpr int kMarginRight = 30;
    static constexpr int kMarginBottom = 60;

    // Shown range of an axis in the engine's coordinates (log10 on a logarithmic axis).
    struct Range {
        double lo = 0.0;
        double hi = 1.0;
    };
    static Range ShownRange(const Axis& axis);

    // Whole pixels of values on one axis as GetXPositionToPixel and GetYPositionToPixel give
    // them, with the axis range and the plot area taken once: for many points. Valid until the
    // axis or the window size changes.
    class PixelScale {
    public:
        int operator()(double value);

    private:
        friend class CHeadlessPlot;
        bool bValid = false, bX = true, bLog = false;
        Range range;
        double origin = 0.0, extent = 0.0;  // plot area start and size along the axis
        std::optional<LogAxisCells> cells;  // log axes: the pixel of the value before
    };
    PixelScale XPixelScale(int axis) const;
    PixelScale YPixelScale(int axis) const;

private:
    Axis* AxisNamed(const std::string& name, bool bX);
    const Axis* AxisAt(bool bX, int index) const;
    void AxisChanged();
    const CHeadlessChart* Chart() const;
    // The x and y axes a channel is drawn on: its named ones, else the main ones (null: none).
    std::pair<const Axis*, const Axis*> ChannelAxes(const Channel& channel) const;
    // Fractional pixel of a value on an axis; nullopt when it has no pixel (no chart, no axis).
    std::optional<double> PixelOf(const Axis& axis, double value) const;
    PixelScale ScaleOf(const Axis* axis) const;
    // Fractional pixel of a value over a shown range and the plot area's start and size.
    static double PixelAt(bool bX, bool bLog, const Range& r, double origin, double extent, double value);

    std::vector<Axis> axes_;
    std::vector<Channel> channels_;
    std::vector<MovingLine> lines_;
    std::vector<ResultsBox> boxes_;
    std::vector<Text> texts_;
    PlotBoxPlace legendPlace_ = PlotBoxPlace::TopLeft;
    PlotBoxPlace resultsPlace_ = PlotBoxPlace::TopRight;
    int iSidePanel_ = 0;
    std::optional<Overlay> overlay_;
    bool tools_[3] = {false, false, false};
    int iNextLine_ = 0;
    int iNextBox_ = 0;
    int iRefreshCount_ = 0;
    int iRedrawCount_ = 0;
    int iUpdateDepth_ = 0;
    bool bPendingRedraw_ = false;
    double dStartDate_ = 0.0;
    std::string title_;
    std::string szRenderError_;
};

}  // namespace korva
