#include "plots/bourdet_derivative.h"

#include <algorithm>
#include <vector>

#include "support/missing_value.h"

namespace korva {

void BourdetDerivative(std::span<const double> x, std::span<const double> y, double dL,
                       std::span<double> out) {
    const std::size_t n = std::min({x.size(), y.size(), out.size()});
    std::fill(out.begin(), out.end(), kMissingValue);
    if (!(dL >= 0.0)) dL = 0.0;  // a negative or NaN distance smooths nothing

    // Compact the usable rows so that the moving indices never stop on a missing value.
    std::vector<std::size_t> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!IsMissing(x[i]) && !IsMissing(y[i])) rows.push_back(i);
    }
    const std::size_t m = rows.size();
    if (m < 3) return;

    // Left point l: the last valid row with x[i] - x[l] >= dL (and > 0); it only moves forward.
    // Right point r: the first valid row with x[r] - x[i] >= dL (and > 0); it only moves forward.
    std::size_t l = 0;
    bool haveLeft = false;
    std::size_t r = 1;
    for (std::size_t k = 0; k < m; ++k) {
        const double xi = x[rows[k]];
        while (l + 1 < k) {
            const double d = xi - x[rows[l + 1]];
            if (d >= dL && d > 0.0) {
                ++l;
            } else {
                break;
            }
        }
        haveLeft = false;
        if (l < k) {
            const double d = xi - x[rows[l]];
            haveLeft = d >= dL && d > 0.0;
        }
        if (r <= k) r = k + 1;
        while (r < m) {
            const double d = x[rows[r]] - xi;
            if (d >= dL && d > 0.0) break;
            ++r;
        }
        if (!haveLeft || r >= m) continue;

        const double yi = y[rows[k]];
        const double dxl = xi - x[rows[l]];
        const double dxr = x[rows[r]] - xi;
        const double ml = (yi - y[rows[l]]) / dxl;
        const double mr = (y[rows[r]] - yi) / dxr;
        out[rows[k]] = (ml * dxr + mr * dxl) / (dxl + dxr);
    }
}

}  // namespace korva
