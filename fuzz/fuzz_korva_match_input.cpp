// korva-match's readers: any bytes as its measured-test CSV, INI file or rate history, or as a
// number or a date-time text (the first byte chooses). Reading never crashes and throws nothing
// but InputError; what is read holds: rising finite times, finite values in their range.
#include <cmath>
#include <memory>
#include <string>

#include "fuzz_common.h"
#include "korva_match/input.h"
#include "platform/utils/CKorUtils.h"
#include "support/missing_value.h"

namespace {

using korva::fuzz::Check;

const korva::match::UserUnits& Units() {
    static const auto utils = [] {
        korva::CKorUtilsOptions o;
        o.szConfigFolder = (korva::fuzz::ScratchFolder() / "config").string();
        o.presenter = std::make_shared<korva::fuzz::DiscardMessages>();
        auto u = std::make_shared<korva::CKorUtils>(o);
        korva::match::AddFluidTitles(*u);
        return u;
    }();
    static const korva::match::UserUnits units(*utils, 0);
    return units;
}

void CheckRises(const std::vector<double>& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        Check(std::isfinite(t[i]));
        if (i > 0) Check(t[i] > t[i - 1]);
    }
}

bool Positive(double v) { return std::isnan(v) || (v > 0.0 && std::isfinite(v)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int which = data[0] % 5;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    namespace m = korva::match;
    try {
        switch (which) {
            case 0: {
                const auto v = m::ParseNumber(text);
                Check(!v || std::isfinite(*v) || korva::IsMissing(*v));
                break;
            }
            case 1: {
                const auto v = m::ParseDateTime(text);
                Check(!v || std::isfinite(*v));
                break;
            }
            case 2: {
                const auto file = korva::fuzz::WriteScratch("data.csv", data + 1, size - 1);
                const m::MeasuredTest t = m::ReadMeasuredTest(file.string(), {}, Units());
                Check(t.t.size() >= 2 && t.p.size() == t.t.size() && t.q.size() == t.t.size());
                CheckRises(t.t);
                bool anyPressure = false;
                for (std::size_t i = 0; i < t.t.size(); ++i) {
                    Check(std::isfinite(t.q[i]) && std::fabs(t.q[i]) <= 1e6);
                    // a pressure above 0 and below any reservoir's, or none (an empty cell)
                    Check(korva::IsMissing(t.p[i]) || (t.p[i] > 0.0 && t.p[i] <= 1e6));
                    anyPressure |= !korva::IsMissing(t.p[i]);
                }
                Check(anyPressure);
                break;
            }
            case 3: {
                const auto file = korva::fuzz::WriteScratch("well.ini", data + 1, size - 1);
                const m::IniInput ini = m::ReadIniFile(file.string(), Units());
                const m::WellData& w = ini.well;
                Check(Positive(w.rw) && Positive(w.h) && Positive(w.B) && Positive(w.mu) && Positive(w.ct));
                Check(std::isnan(w.phi) || (w.phi > 0.0 && w.phi <= 1.0));
                std::vector<double> times;
                for (const m::RateStep& s : ini.rates) {
                    times.push_back(s.t);
                    Check(std::isfinite(s.q));
                }
                CheckRises(times);
                break;
            }
            default: {
                const auto file = korva::fuzz::WriteScratch("rates.csv", data + 1, size - 1);
                std::vector<double> times;
                for (const m::RateStep& s : m::ReadRateHistory(file.string(), Units(), std::nullopt)) {
                    times.push_back(s.t);
                    Check(std::isfinite(s.q));
                }
                CheckRises(times);
                break;
            }
        }
    } catch (const m::InputError&) {
        // a refused input, with its place
    }
    return 0;
}
