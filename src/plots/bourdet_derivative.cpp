#include "plots/bourdet_derivative.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "support/missing_value.h"

namespace korva {

namespace {

// The valid rows of the input are read once, in order, into a window that holds the rows from the
// left point to the right point: the smoothing window, usually a small part of the data, so that
// no copy of the whole data set is made. It is held in chunks of rows: one is taken when the rows
// reach it and given back for reuse once the left point has passed it, so that a wide window (a
// build-up on Agarwal time, whose late rows crowd within the smoothing distance) costs its own
// size and no more, and a window that moves along costs no new memory.
struct WindowRow {
    double x;
    double y;
    std::size_t row;
};

class Window {
public:
    static constexpr std::size_t kChunkShift = 12;
    static constexpr std::size_t kChunkRows = std::size_t{1} << kChunkShift;
    // Row p, for p from the oldest kept (Release) up to the last made room for (Room).
    WindowRow& operator[](std::size_t p) { return slots_[(p >> kChunkShift) & slotMask_][p & (kChunkRows - 1)]; }
    // Room for rows up to p - 1.
    void Room(std::size_t p) {
        while ((first_ + count_) * kChunkRows < p) {
            if (count_ == slots_.size()) Widen();
            WindowRow* chunk = nullptr;
            if (free_.empty()) {
                owned_.push_back(std::make_unique_for_overwrite<WindowRow[]>(kChunkRows));
                chunk = owned_.back().get();
            } else {
                chunk = free_.back();
                free_.pop_back();
            }
            slots_[(first_ + count_) & slotMask_] = chunk;
            ++count_;
        }
    }
    // Rows below `oldest` are no longer asked for: their chunks are kept for reuse.
    void Release(std::size_t oldest) {
        while (count_ > 0 && (first_ + 1) * kChunkRows <= oldest) {
            free_.push_back(slots_[first_ & slotMask_]);
            ++first_;
            --count_;
        }
    }

private:
    // Twice the slots for the chunks in use, each at its chunk number modulo the new size.
    void Widen() {
        std::vector<WindowRow*> wider(slots_.size() * 2);
        const std::size_t mask = wider.size() - 1;
        for (std::size_t c = first_; c < first_ + count_; ++c) wider[c & mask] = slots_[c & slotMask_];
        slots_.swap(wider);
        slotMask_ = mask;
    }

    std::vector<std::unique_ptr<WindowRow[]>> owned_;
    std::vector<WindowRow*> slots_ = std::vector<WindowRow*>(8);  // chunk c at slot c & slotMask_
    std::size_t slotMask_ = 7;
    std::vector<WindowRow*> free_;
    std::size_t first_ = 0, count_ = 0;  // the chunks of rows first_ * kChunkRows on
};

// Three-point derivative over the rows that source.Get(i, x, y) accepts. Left point l: the last
// row with x[k] - x[l] >= dL (and > 0); right point r: the first row with x[r] - x[k] >= dL (and
// > 0). Over a non-decreasing x both only move forward. store(row, d) writes one result.
template <class Source, class Store>
void WindowDerivative(const Source& source, std::size_t n, double dL, Store store) {
    // A distance counts when it is at least dL and above zero: one comparison with the larger of
    // dL and the smallest positive number (a negative or NaN dL smooths nothing).
    const double reach = dL > std::numeric_limits<double>::denorm_min() ? dL : std::numeric_limits<double>::denorm_min();
    Window w;
    std::size_t input = 0;     // next input row to read
    std::size_t produced = 0;  // valid rows read so far
    std::size_t l = 0;
    std::size_t r = 1;
    // Reads up to a chunk of valid rows, or to the end of the input; false when nothing was added.
    auto fill = [&]() {
        w.Release(l);
        const std::size_t before = produced;
        const std::size_t limit = produced + Window::kChunkRows;
        w.Room(limit);
        while (input < n && produced < limit) {
            WindowRow& e = w[produced];
            if (source.Get(input, e.x, e.y)) {
                e.row = input;
                ++produced;
            }
            ++input;
        }
        return produced > before;
    };
    for (std::size_t k = 0;; ++k) {
        if (k >= produced && !fill()) break;
        const double xk = w[k].x;
        while (l + 1 < k && xk - w[l + 1].x >= reach) ++l;
        const bool left = l < k && xk - w[l].x >= reach;
        if (r <= k) r = k + 1;
        bool right = false;
        for (;;) {
            if (r >= produced && !fill()) break;
            if (w[r].x - xk >= reach) {
                right = true;
                break;
            }
            ++r;
        }
        if (!right) break;  // no later row has a right point either
        if (!left) continue;
        const double dxl = xk - w[l].x;
        const double dxr = w[r].x - xk;
        const double yk = w[k].y;
        // (ml dxr + mr dxl)/(dxl + dxr) with the slopes ml = dyl/dxl, mr = dyr/dxr, in one division.
        const double dyl = yk - w[l].y;
        const double dyr = w[r].y - yk;
        store(w[k].row, (dyl * dxr * dxr + dyr * dxl * dxl) / (dxl * dxr * (dxl + dxr)));
    }
}

struct PlainSource {
    std::span<const double> x, y;
    bool Get(std::size_t i, double& xi, double& yi) const {
        xi = x[i];
        yi = y[i];
        return !IsMissing(xi) && !IsMissing(yi);
    }
};

// Log-log rows: base-10 logarithms of time function and pressure change, read as ln of the time
// function and the pressure change itself.
struct LogLogSource {
    std::span<const double> log10Time, log10Dp;
    bool Get(std::size_t i, double& xi, double& yi) const {
        const double lt = log10Time[i], lp = log10Dp[i];
        if (IsMissing(lt) || IsMissing(lp)) return false;
        xi = lt * std::numbers::ln10;
        yi = std::exp(lp * std::numbers::ln10);
        return true;
    }
};

// Input rows read block by block; a row converts as the log-log or the Cartesian source does.
class BlockSource {
public:
    BlockSource(std::size_t n, bool bLog, std::size_t block,
                const std::function<bool(std::size_t, std::span<double>, std::span<double>)>& read)
        : n_(n), block_(block), log_(bLog), read_(read), x_(block), y_(block) {}
    bool Get(std::size_t i, double& xi, double& yi) const {
        if (failed_) return false;
        if (i < first_ || i >= first_ + count_) {
            first_ = i;
            count_ = std::min(block_, n_ - i);
            if (!read_(first_, std::span<double>(x_).first(count_), std::span<double>(y_).first(count_))) {
                failed_ = true;
                return false;
            }
        }
        const double a = x_[i - first_], b = y_[i - first_];
        if (IsMissing(a) || IsMissing(b)) return false;
        xi = log_ ? a * std::numbers::ln10 : a;
        yi = log_ ? std::exp(b * std::numbers::ln10) : b;
        return true;
    }
    bool Failed() const { return failed_; }

private:
    std::size_t n_, block_;
    bool log_;
    const std::function<bool(std::size_t, std::span<double>, std::span<double>)>& read_;
    mutable std::vector<double> x_, y_;
    mutable std::size_t first_ = 0, count_ = 0;
    mutable bool failed_ = false;
};

// Results gathered block by block, missing where no result came; rows arrive in order.
class BlockSink {
public:
    BlockSink(std::size_t n, std::size_t block, const std::function<bool(std::size_t, std::span<const double>)>& write)
        : n_(n), block_(block), write_(write), values_(block, kMissingValue) {}
    void Put(std::size_t row, double d) {
        while (row >= first_ + block_) Flush();
        values_[row - first_] = d;
    }
    bool Finish() {
        while (first_ < n_) Flush();
        return ok_;
    }

private:
    void Flush() {
        const std::size_t count = std::min(block_, n_ - first_);
        if (!write_(first_, std::span<const double>(values_).first(count))) ok_ = false;
        std::fill(values_.begin(), values_.end(), kMissingValue);
        first_ += count;
    }
    std::size_t n_, block_;
    const std::function<bool(std::size_t, std::span<const double>)>& write_;
    std::vector<double> values_;
    std::size_t first_ = 0;
    bool ok_ = true;
};

double Log10OrMissing(double v) { return v > 0.0 && std::isfinite(v) ? std::log10(v) : kMissingValue; }

}  // namespace

void BourdetDerivative(std::span<const double> x, std::span<const double> y, double dL,
                       std::span<double> out) {
    const std::size_t n = std::min({x.size(), y.size(), out.size()});
    std::fill(out.begin(), out.end(), kMissingValue);
    WindowDerivative(PlainSource{x, y}, n, dL, [out](std::size_t row, double d) { out[row] = d; });
}

void LogLogDerivative(std::span<const double> log10Time, std::span<const double> log10Dp, double dL,
                      std::span<double> log10Derivative) {
    const std::size_t n = std::min({log10Time.size(), log10Dp.size(), log10Derivative.size()});
    std::fill(log10Derivative.begin(), log10Derivative.end(), kMissingValue);
    WindowDerivative(LogLogSource{log10Time, log10Dp}, n, dL,
                     [out = log10Derivative](std::size_t row, double d) { out[row] = Log10OrMissing(d); });
}

bool StreamedDerivative(std::size_t n, bool bLog, double dL,
                        const std::function<bool(std::size_t, std::span<double>, std::span<double>)>& read,
                        const std::function<bool(std::size_t, std::span<const double>)>& write, std::size_t blockRows) {
    const std::size_t block = std::max<std::size_t>(blockRows, 1);
    BlockSource source(n, bLog, block, read);
    BlockSink sink(n, block, write);
    WindowDerivative(source, n, dL, [&sink, bLog](std::size_t row, double d) {
        sink.Put(row, Log10OrMissing(bLog ? d : std::fabs(d)));
    });
    if (source.Failed()) return false;
    return sink.Finish();
}

void CartesianDerivative(std::span<const double> time, std::span<const double> pressure, double dL,
                         std::span<double> log10Derivative) {
    const std::size_t n = std::min({time.size(), pressure.size(), log10Derivative.size()});
    std::fill(log10Derivative.begin(), log10Derivative.end(), kMissingValue);
    WindowDerivative(PlainSource{time, pressure}, n, dL, [out = log10Derivative](std::size_t row, double d) {
        out[row] = Log10OrMissing(std::fabs(d));
    });
}

}  // namespace korva
