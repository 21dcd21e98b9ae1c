// The plot component of a plot window: the operations the engine calls on a window's chart.
//
// Coordinates: the setters take values as the window shows them (a logarithmic axis takes the
// values themselves, e.g. 10^min and 10^max - 10^min); the scale getters answer in the engine's
// coordinates (base-10 logarithms on a logarithmic axis); the pixel conversions take the value
// itself (10^v on a logarithmic axis) and are linear in the engine's coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korva {

namespace drawing {
class Bitmap;
}

// Colours and style of one channel. Colours are 0xAARRGGBB.
struct ColumnProps {
    std::uint32_t LineColour = 0xFF000000u;
    std::uint32_t MarkerColour = 0xFF000000u;
    int iLineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
    double fLineWidth = 1.0;
    int iMarkerStyle = 0;  // 0 circle, 1 square, 2 triangle, 3 cross
    int iMarkerSize = 5;   // pixels
    bool bLineVisible = true;
    bool bMarkerVisible = true;
};

// Unit type classes of GetObjColorProperties.
inline constexpr int kUnitClassPd = 20;
inline constexpr int kUnitClassDerivativeTypeCurve = 21;

// The chart of a plot component. While a component has none, axis calls push nothing and drawing
// does nothing.
class IPlotChart {
public:
    virtual ~IPlotChart() = default;
};

class PlotClass {
public:
    virtual ~PlotClass() = default;

    // The chart; absent while the window has none.
    std::shared_ptr<IPlotChart> axiPlotX1;
    bool HasChart() const { return axiPlotX1 != nullptr; }

    // A batch of axis changes between them redraws once.
    virtual void StartUpdate() = 0;
    virtual void EndUpdate() = 0;

    // Minimum and span in user units; a logarithmic axis takes linear values.
    virtual void SetXAxisMin(const std::string& axisName, double value) = 0;
    virtual void SetXAxisSpan(const std::string& axisName, double value) = 0;
    virtual void SetYAxisMin(const std::string& axisName, double value) = 0;
    virtual void SetYAxisSpan(const std::string& axisName, double value) = 0;
    // A margin of that fraction of the range on either side (0.02 for automatic axes).
    virtual void CompressAxis(const std::string& axisName, double fraction) = 0;
    // With true the axis shows exactly the range last set.
    virtual void SetAxisScale(const std::string& axisName, bool fixed) = 0;

    // Name of the x or y axis of that index (0 the main axis); empty when there is none.
    virtual std::string GetXAxisName(int index) const = 0;
    virtual std::string GetYAxisName(int index) const = 0;

    // Shown range of the axis of that index, in the engine's coordinates.
    virtual double GetScaleMinX(int axis) const = 0;
    virtual double GetScaleMaxX(int axis) const = 0;
    virtual double GetScaleMinY(int axis) const = 0;
    virtual double GetScaleMaxY(int axis) const = 0;

    // Pixel column or row of a value (the value itself on a logarithmic axis).
    virtual int GetXPositionToPixel(double value, int axis) const = 0;
    virtual int GetYPositionToPixel(double value, int axis) const = 0;

    // The plot area in window pixels.
    virtual int GetPlotLeft() const = 0;
    virtual int GetPlotTop() const = 0;
    virtual int GetPlotWidth() const = 0;
    virtual int GetPlotHeight() const = 0;

    // Draws the bitmap over the chart at that pixel rectangle; its transparent pixels are left out.
    virtual bool DrawBitmapToIOComp(const drawing::Bitmap& bitmap, int left, int top, int width,
                                    int height) = 0;
    virtual void RefreshPlot() = 0;
    // Releases the tool buttons (moving, zooming, selecting).
    virtual void DeselectAllToolButtons() = 0;

    // Moving-line annotations and the grouped results box; false when the index names none.
    virtual bool MoveLine(int lineIndex, double slope, double intercept) = 0;
    virtual bool DeleteMovingLineAnnotation(int lineIndex) = 0;
    virtual bool DeleteGroupedStringBox(int boxIndex) = 0;

    // Channels: a channel's name (empty for none), or the index of the channel of that name (-1).
    virtual std::string GetChannelName(int index) const = 0;
    virtual int GetIndexFromChannelName(const std::string& name) const = 0;
    // Copies plotted values from row `start` on: `count` rows, or as many as the arrays hold when
    // count is 0 or less; with bPlotted the values as the window shows them. False for an unknown
    // channel, a start outside its rows (at or past its row count) or arrays without room:
    // nothing copied.
    virtual bool GetColumnData(const std::string& channel, std::span<double> x, std::span<double> y,
                               int start, int count, bool bPlotted) const = 0;
    // Default colours of a channel by its unit type class (kUnitClassPd, ...) on a plot device.
    virtual ColumnProps GetObjColorProperties(const std::string& name, int index, int unitTypeClass,
                                              int device) const = 0;
    virtual bool SetChannelColorProperties(int channel, const ColumnProps& props, const IPlotChart* chart,
                                           int rows) = 0;
    virtual bool ShowChannelLegend(const std::string& name, bool shown) = 0;

    // The window's start date plus the hours, as an automation date.
    virtual double AddHoursToStartDate(double hours) const = 0;
};

}  // namespace korva
