// Cells (whole pixels) of many values on one logarithmic axis, as a long gauge record gives them:
// most on the cell of the value before. A value well inside the values of the last cell placed
// takes that cell without its logarithm being taken; any other is placed exactly by the caller.
// Placement is monotone in the value, so the cell given is the one exact placement gives.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace korva {

class LogAxisCells {
public:
    // Positions origin + frac * extent, or origin + (1 - frac) * extent when flipped, with frac
    // the value's base-10 logarithm over [lo, hi]; the cell of a position is the pixel nearest to
    // it (bNearest) or the one it lies in.
    LogAxisCells(double lo, double hi, double origin, double extent, bool bFlipped, bool bNearest)
        : lo_(lo), hi_(hi), origin_(origin), extent_(extent), bFlipped_(bFlipped), bNearest_(bNearest) {}

    // The cell of v when it lies well inside the values of the last cell placed; nullopt when it
    // must be placed exactly.
    std::optional<long> Cell(double v) const {
        if (v > a_ && v < b_) return cell_;
        return std::nullopt;
    }

    // Records that v was placed exactly on cell k. The values of a cell are worked out once it
    // has been placed on twice (noisy values that change cells at every point cost nothing more).
    void Placed(double v, long k) {
        if (k != cell_ || !(v > 0.0)) {
            cell_ = k;
            hits_ = 1;
            a_ = std::numeric_limits<double>::infinity();
            b_ = -a_;
            return;
        }
        if (++hits_ == 2) SetValues();
    }

private:
    // The values of the cell, narrowed by far more than the rounding of the exact placement.
    void SetValues() {
        constexpr double kFarOut = 1e6;    // pixels; beyond, positions are clamped
        constexpr double kMargin = 1e-9;  // relative
        if (!(hi_ > lo_) || !(extent_ > 0.0) || !(std::fabs(static_cast<double>(cell_)) < kFarOut)) return;
        const double edge = bNearest_ ? static_cast<double>(cell_) - 0.5 : static_cast<double>(cell_);
        auto value = [&](double position) {
            double frac = (position - origin_) / extent_;
            if (bFlipped_) frac = 1.0 - frac;
            return std::pow(10.0, lo_ + frac * (hi_ - lo_));
        };
        double a = value(edge), b = value(edge + 1.0);
        if (a > b) std::swap(a, b);
        a *= 1.0 + kMargin;
        b *= 1.0 - kMargin;
        if (std::isfinite(a) && std::isfinite(b) && a > 0.0 && a < b) a_ = a, b_ = b;
    }

    double lo_, hi_, origin_, extent_;
    bool bFlipped_, bNearest_;
    long cell_ = std::numeric_limits<long>::min();
    int hits_ = 0;
    double a_ = std::numeric_limits<double>::infinity(), b_ = -std::numeric_limits<double>::infinity();
};

}  // namespace korva
