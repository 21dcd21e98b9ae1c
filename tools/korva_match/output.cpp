#include "korva_match/output.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "korva_match/report.h"
#include "support/net_format.h"

namespace korva::match {

bool WriteAtomically(const std::string& path, const std::function<bool(const std::string& tmp)>& write) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path tmp = target.parent_path() /
                         ("." + target.filename().string() + ".tmp-" + std::to_string(static_cast<long>(::getpid())));
    bool ok = false;
    try {
        ok = write(tmp.string());
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        fs::rename(tmp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

std::string FormatTitleValue(IKorUtils& utils, int iTitleID, double userValue) {
    sTitleData t;
    utils.bGetTitleData(iTitleID, t);
    return FormatNet(t.szExpFormat.empty() ? std::string("{0:G7}") : t.szExpFormat, userValue);
}

bool WriteLogLogCsv(const std::string& path, const std::vector<LogLogRow>& rows, const PlotQuantity& y,
                    const std::string& timeName) {
    return WriteAtomically(path, [&](const std::string& tmp) {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << timeName << " (hr)," << y.name << " (" << y.unit << "),derivative (" << y.unit << ")\n";
        for (const LogLogRow& r : rows) {
            out << FormatG(r.te, 10) << ',' << FormatG(r.dp * y.factor, 10) << ',';
            if (!std::isnan(r.derivative)) out << FormatG(r.derivative * y.factor, 10);
            out << '\n';
        }
        out.flush();
        return static_cast<bool>(out);
    });
}

}  // namespace korva::match
