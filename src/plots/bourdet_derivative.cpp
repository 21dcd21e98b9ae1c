#include "plots/bourdet_derivative.h"

#include <algorithm>
#include <cmath>
#include <numbers>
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

namespace {

void StoreLog10(std::span<double> values, bool magnitude) {
    for (double& v : values) {
        if (IsMissing(v)) continue;
        const double a = magnitude ? std::fabs(v) : v;
        v = a > 0.0 && std::isfinite(a) ? std::log10(a) : kMissingValue;
    }
}

}  // namespace

void LogLogDerivative(std::span<const double> log10Time, std::span<const double> log10Dp, double dL,
                      std::span<double> log10Derivative) {
    const std::size_t n = std::min({log10Time.size(), log10Dp.size(), log10Derivative.size()});
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double lt = log10Time[i], lp = log10Dp[i];
        x[i] = IsMissing(lt) ? kMissingValue : lt * std::numbers::ln10;
        y[i] = IsMissing(lp) ? kMissingValue : std::exp(lp * std::numbers::ln10);
    }
    const std::span<double> out = log10Derivative.first(n);
    BourdetDerivative(x, y, dL, out);
    StoreLog10(out, false);
    std::fill(log10Derivative.begin() + static_cast<std::ptrdiff_t>(n), log10Derivative.end(), kMissingValue);
}

void CartesianDerivative(std::span<const double> time, std::span<const double> pressure, double dL,
                         std::span<double> log10Derivative) {
    BourdetDerivative(time, pressure, dL, log10Derivative);
    StoreLog10(log10Derivative, true);
}

}  // namespace korva
