#include "korva_match/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "korva_match/cleanup.h"
#include "korva_match/report.h"
#include "support/net_format.h"

namespace korva::match {

namespace {

namespace fs = std::filesystem;

// The file an output at `path` replaces: the path itself, or the regular file a symbolic link
// there leads to (the link stays).
fs::path ResolvedTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::canonical(path, ec);
        if (!ec && fs::is_regular_file(target, ec)) return target;
    }
    return path;
}

// A fresh temporary file beside `target`, made and registered; "" when none can be made.
std::string CreateTemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> serial{0};
    // A name an earlier process of the same id left is passed over.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string tmp = (target.parent_path() / TemporaryName(target.filename().string(), ++serial)).string();
        if (CreateRegisteredFile(tmp)) return tmp;
        if (errno != EEXIST) break;
    }
    return {};
}

// Whether `path` is the file open as the descriptor `fd`.
bool SameAsDescriptor(const std::string& path, int fd) {
    struct stat a {}, b {};
    return ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes the registered temporary file through `write`; it is removed when that fails.
bool WriteTemporary(const std::string& tmp, const std::function<bool(const std::string&)>& write) {
    bool ok = false;
    try {
        ok = write(tmp);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) RemoveRegistered(tmp);
    return ok;
}

}  // namespace

std::optional<std::string> OutputPathProblem(const std::string& path) {
    if (path.empty()) return "an empty file name";
    if (path == "-") return "korva-match writes its outputs to files, not to standard output (./- names a file '-')";
    const fs::path p(path);
    if (p.filename().empty() || p.filename() == "." || p.filename() == "..") return "not a file name";
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    const fs::file_status fst = fs::status(folder, ec);
    if (!fs::exists(fst)) return "the folder " + folder.string() + " does not exist";
    if (!fs::is_directory(fst)) return folder.string() + " is not a folder";
    const fs::file_status link = fs::symlink_status(p, ec);
    if (!fs::exists(link)) return std::nullopt;  // a new file
    const fs::file_status st = fs::status(p, ec);
    // The program's own standard output or error (/dev/stdout, a link to the file they go to).
    for (const auto& [fd, name] : {std::pair{STDOUT_FILENO, "standard output"}, std::pair{STDERR_FILENO, "standard error"}})
        if (SameAsDescriptor(path, fd))
            return std::string("the file the program's ") + name + " goes to: an output never replaces what it prints";
    if (fs::is_regular_file(st)) return std::nullopt;
    if (fs::is_symlink(link) && !fs::exists(st)) return "a symbolic link to nothing";
    const char* kind = fs::is_directory(st) ? "a folder" : fs::is_fifo(st) ? "a FIFO"
                       : (fs::is_character_file(st) || fs::is_block_file(st)) ? "a device"
                       : fs::is_socket(st) ? "a socket" : "not a regular file";
    return std::string(kind) + ", not a regular file: an output replaces only a regular file or takes a new name";
}

OutputFiles::~OutputFiles() {
    for (const Pending& p : pending_) RemoveRegistered(p.tmp);
}

bool OutputFiles::Add(const std::string& path, const std::function<bool(const std::string& tmp)>& write) {
    if (OutputPathProblem(path)) return false;
    const fs::path target = ResolvedTarget(path);
    PurgeEndedRuns(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    const std::string tmp = CreateTemporaryBeside(target);
    if (tmp.empty() || !WriteTemporary(tmp, write)) return false;
    pending_.push_back({path, tmp});
    return true;
}

std::optional<std::string> OutputFiles::Commit() {
    std::optional<std::string> failed;
    for (const Pending& p : pending_) {
        if (failed) {
            RemoveRegistered(p.tmp);
            continue;
        }
        if (OutputPathProblem(p.path) || !RenameRegisteredFile(p.tmp, ResolvedTarget(p.path).string())) {
            RemoveRegistered(p.tmp);
            failed = p.path;
        }
    }
    pending_.clear();
    return failed;
}

std::string FormatTitleValue(IKorUtils& utils, int iTitleID, double userValue) {
    sTitleData t;
    utils.bGetTitleData(iTitleID, t);
    return FormatNet(t.szExpFormat.empty() ? std::string("{0:G7}") : t.szExpFormat, userValue);
}

bool WriteLogLogCsv(const std::string& path, const std::vector<LogLogRow>& rows, const PlotQuantity& y,
                    const std::string& timeName) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << timeName << " (hr)," << y.name << " (" << y.unit << "),derivative (" << y.unit << ")\n";
    for (const LogLogRow& r : rows) {
        out << FormatG(r.te, 10) << ',' << FormatG(r.dp * y.factor, 10) << ',';
        if (!std::isnan(r.derivative)) out << FormatG(r.derivative * y.factor, 10);
        out << '\n';
    }
    out.close();
    return static_cast<bool>(out);
}

}  // namespace korva::match
