#include "korva_match/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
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

// A fresh temporary file for the output `name` in `folder`, made and registered: the path it is
// written through, "" (with errno) when none can be made.
std::string CreateTemporaryBeside(const std::string& folder, const std::string& name) {
    static std::atomic<unsigned> serial{0};
    // A name an earlier process of the same id left is passed over.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string tmp = CreateRegisteredFile(folder, TemporaryName(name, ++serial));
        if (!tmp.empty()) return tmp;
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
// problem said: memory running out (an allocation that failed, or a writer that says ENOMEM: the
// picture's pixels, its deflate), or why the file cannot be written.
std::optional<OutputFailure> WriteTemporary(const std::string& tmp, const std::function<bool(const std::string&)>& write) {
    bool ok = false, bMemory = false;
    errno = 0;
    try {
        ok = write(tmp);
    } catch (const std::bad_alloc&) {
        bMemory = true;
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) return std::nullopt;
    const int err = errno;
    RemoveRegistered(tmp);  // first: what follows may allocate
    if (bMemory || err == ENOMEM) return OutputFailure{"memory ran out writing it", true};
    return OutputFailure{WriteProblem(err, false)};
}

// Why a name is longer than the system takes, or nullopt: the whole of it, or one of its names
// (beyond what the file system of the folder it is in takes; a folder that does not exist takes
// what the one above it does).
std::optional<std::string> NameLengthProblem(const fs::path& p) {
    const std::size_t whole = p.native().size();
    if (whole >= PATH_MAX)
        return "the name is " + std::to_string(whole) + " bytes long; the system takes at most " +
               std::to_string(PATH_MAX - 1) + " in a path";
    fs::path at = p.has_root_directory() ? p.root_path() : fs::path(".");
    long most = NAME_MAX;
    const fs::path relative = p.relative_path();
    for (auto c = relative.begin(); c != relative.end(); ++c) {
        const std::size_t size = c->native().size();
        // A name no file system refuses needs no look at the folder's.
        if (size > _POSIX_NAME_MAX)
            if (const long m = ::pathconf(at.c_str(), _PC_NAME_MAX); m > 0) most = m;
        if (size > static_cast<std::size_t>(most))
            return (std::next(c) == relative.end() ? std::string("the file name") : "the folder name " + PrintableName(c->string())) +
                   " is " + std::to_string(size) + " bytes long; the file system takes at most " + std::to_string(most) +
                   " in a name";
        at /= *c;
    }
    return std::nullopt;
}

// The file a name stands for: an existing file's device and inode (through links); a new file's
// folder's, and its name there.
struct FileKey {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
    bool operator==(const FileKey&) const = default;
};
std::optional<FileKey> KeyOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return FileKey{st.st_dev, st.st_ino, {}};
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (p.filename().empty() || ::stat(folder.c_str(), &st) != 0) return std::nullopt;
    return FileKey{st.st_dev, st.st_ino, p.filename().string()};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const auto ka = KeyOf(a), kb = KeyOf(b);
    if (ka && kb) return *ka == *kb;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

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
    if (auto problem = NameLengthProblem(p)) return problem;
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

std::optional<OutputFailure> OutputFiles::Add(const std::string& option, const std::string& path,
                                              const std::function<bool(const std::string& tmp)>& write) {
    if (auto problem = OutputPathProblem(path)) return OutputFailure{*problem};
    try {
        const fs::path target = ResolvedTarget(path);
        Pending p{option, path, {}, target.has_parent_path() ? target.parent_path().string() : std::string("."),
                  target.filename().string()};
        PurgeEndedTemporaries(p.folder, p.target);
        pending_.reserve(pending_.size() + 1);  // the file once made is kept without another allocation
        p.tmp = CreateTemporaryBeside(p.folder, p.target);
        if (p.tmp.empty()) return OutputFailure{WriteProblem(errno, true)};
        if (auto problem = WriteTemporary(p.tmp, write)) return problem;
        pending_.push_back(std::move(p));
    } catch (const std::bad_alloc&) {
        return OutputFailure{"memory ran out writing it", true};
    }
    return std::nullopt;
}

std::optional<std::string> OutputFiles::Commit(std::vector<std::string>* notes) {
    // The temporaries stay the object's until the rename step has taken them: what fails before
    // (memory too) leaves them to the destructor.
    std::vector<PendingRename> renames;
    std::vector<std::optional<std::string>> moved;
    std::optional<std::string> failed;
    for (const Pending& p : pending_) {
        renames.push_back({p.tmp, p.target, p.folder});
        // What stands under its name now, seen through the folder the temporary is in.
        const std::string there = (fs::path(p.tmp).parent_path() / p.target).string();
        if (auto problem = OutputPathProblem(there); problem && !failed)
            failed = p.option + " " + PrintableName(p.path) + ": " + *problem;
    }
    if (failed) return failed;
    const auto stop = RenameRegisteredFiles(renames, &moved);
    const std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    if (stop) {
        const Pending& p = pending[stop->index];
        std::string why = FileErrorText(stop->error);
        if (stop->found)
            why = std::string(stop->found == S_IFDIR ? "a folder" : stop->found == S_IFLNK ? "a symbolic link"
                              : stop->found == S_IFIFO ? "a FIFO" : stop->found == S_IFSOCK ? "a socket" : "a device") +
                  " took its name while the run ran; an output replaces only a regular file";
        return p.option + " " + PrintableName(p.path) + ": cannot be put in place: " + why;
    }
    for (std::size_t i = 0; i < moved.size() && notes; ++i)
        if (moved[i])
            notes->push_back(pending[i].option + " " + PrintableName(pending[i].path) + ": its folder " +
                             PrintableName(pending[i].folder) +
                             " was moved or replaced while the run ran; the file was put in the folder it was written in" +
                             (moved[i]->empty() ? std::string() : ", now " + PrintableName(*moved[i])));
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
