// The type-curve overlay: a transparent bitmap with the family's curves and labels that the plot
// component draws over the type-curve plot.
#pragma once

#include <span>
#include <string>

#include "platform/drawing/Bitmap.h"

namespace korva {

class CKorvaGlobalData;

// Largest overlay bitmap, in pixels (width x height); a larger one is not made.
inline constexpr long long kMaxOverlayPixels = 4096LL * 4096LL;

// Transparent colour of the overlay.
inline constexpr drawing::Color kTCTransparent = drawing::colors::Transparent;

// Plot marks of the drawn family columns; every bit of 0x21 set: a drawn Pd curve, of 0x22: a
// drawn derivative curve.
inline constexpr int kTCDrawnPd = 49185;
inline constexpr int kTCDrawnDerivative = 49186;
inline constexpr bool bIsDrawnPd(int iPlotData) { return (iPlotData & 0x21) == 0x21; }
inline constexpr bool bIsDrawnDerivative(int iPlotData) { return (iPlotData & 0x22) == 0x22; }

// Paints a curve's label in "Arial" 8 on a white box, in the pen's colour, next to one of the
// lNoOfDataRows points: location 0 or 2 right of the first point, 3 at the middle point, any
// other value left of the point at 95 % of the curve.
void DrawTCLabel(int iLocation, const std::string& szDataName, int lNoOfDataRows,
                 std::span<const drawing::Point> arrPoints, drawing::Graphics& gTypeCurve, const drawing::Pen& pen);

// Shown in place of a type-curve step whose service this build does not have yet ("ST_TC_UNAVAILABLE").
void RefuseUnavailableTCStep(CKorvaGlobalData& engine);

}  // namespace korva
