#include "korva_match/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "korva_match/cleanup.h"
#include "korva_match/printable.h"
#include "korva_match/report.h"
#include "support/net_format.h"
#include "support/regular_file.h"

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

// Why a file could not be made or written: "cannot be written", with what the error `err` says
// where it is the reason for sure (the file's own open), else only when descriptors ran out.
std::string WriteProblem(int err, bool bOwnOpen) {
    if (err == EMFILE || err == ENFILE || (!bOwnOpen && OutOfFileDescriptors()))
        return "cannot be written: " + FileErrorText(err == ENFILE ? ENFILE : EMFILE);
    if (bOwnOpen && err != 0) return "cannot be written: " + FileErrorText(err);
    return "cannot be written";
}

// A fresh temporary file beside `target`, made and registered; "" (with errno) when none can be made.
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

// Writes the registered temporary file through `write`; it is removed when that fails, and the
// problem said.
std::optional<std::string> WriteTemporary(const std::string& tmp, const std::function<bool(const std::string&)>& write) {
    bool ok = false;
    errno = 0;
    try {
        ok = write(tmp);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) return std::nullopt;
    const std::string problem = WriteProblem(errno, false);
    RemoveRegistered(tmp);
    return problem;
}

}  // namespace

bool OutOfFileDescriptors() {
    const int saved = errno;
    const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool bOut = fd < 0 && errno == EMFILE;
    if (fd >= 0) ::close(fd);
    errno = saved;
    return bOut;
}

std::optional<std::string> OutputPathProblem(const std::string& path) {
    if (path.empty()) return "an empty file name";
    if (path == "-") return "korva-match writes its outputs to files, not to standard output (./- names a file '-')";
    const fs::path p(path);
    if (p.filename().empty() || p.filename() == "." || p.filename() == "..") return "not a file name";
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    const fs::file_status fst = fs::status(folder, ec);
    if (!fs::exists(fst)) return "the folder " + PrintableName(folder.string()) + " does not exist";
    if (!fs::is_directory(fst)) return PrintableName(folder.string()) + " is not a folder";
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

std::optional<std::string> OutputFiles::Add(const std::string& path,
                                            const std::function<bool(const std::string& tmp)>& write) {
    if (auto problem = OutputPathProblem(path)) return problem;
    const fs::path target = ResolvedTarget(path);
    PurgeEndedTemporaries(target.has_parent_path() ? target.parent_path().string() : std::string("."),
                          target.filename().string());
    const std::string tmp = CreateTemporaryBeside(target);
    if (tmp.empty()) return WriteProblem(errno, true);
    if (auto problem = WriteTemporary(tmp, write)) return problem;
    pending_.push_back({path, tmp});
    return std::nullopt;
}

std::optional<std::string> OutputFiles::Commit() {
    std::vector<PendingRename> renames;
    std::optional<std::string> failed;
    for (const Pending& p : pending_) {
        if (!failed && OutputPathProblem(p.path)) failed = p.path;
        renames.push_back({p.tmp, ResolvedTarget(p.path).string()});
    }
    const std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    if (failed) {
        for (const PendingRename& r : renames) RemoveRegistered(r.tmp);
        return failed;
    }
    if (auto index = RenameRegisteredFiles(renames)) return pending[*index].path;
    return std::nullopt;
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
