#include "korva_match/cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::match {

namespace {

namespace fs = std::filesystem;

constexpr const char* kScratchPrefix = "korva-match-";
constexpr const char* kLockName = "korva-match.lock";
constexpr const char* kTemporaryMark = ".korva-match-tmp-";  // ".NAME.korva-match-tmp-PID-N"

// Every change of the registry and of the file system it tracks happens under this lock, so the
// cleanup never misses a file made just before it or removes one just renamed into place.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
// Each registered path with the descriptor that holds its lock. A file's writer may make files of
// its own beside it, named from its name (the picture writer's ".NAME.PID-N.tmp"): they start
// with `derived` in `folder`, both prepared as text here, as the signal cleanup cannot allocate.
struct Entry {
    int fd = -1;
    bool folder = false;
    std::string parent, derived;
};
std::map<std::string, Entry>& Registered() {
    static std::map<std::string, Entry> paths;
    return paths;
}

// Removal by system calls alone (no allocation, no lock), so that the signal cleanup and the
// process it forks may run it: a file takes no descriptor, a folder one for each level.
constexpr int kDeepestLevel = 16;  // a scratch folder is a few levels deep; deeper is no run's

// Removes what the folder open as `dir` holds, `level` levels below the one removed; closes `dir`.
void EmptyFolder(int dir, int level) {
    alignas(8) char buffer[2048];
    // What is removed while the folder is read may hide an entry from that reading: read it again
    // while the reading removes something.
    for (int pass = 0; pass < 4; ++pass) {
        bool bRemoved = false;
        if (::lseek(dir, 0, SEEK_SET) != 0) break;
        for (ssize_t n; (n = ::getdents64(dir, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* d = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += d->d_reclen;
                const char* name = d->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                bool bFolder = d->d_type == DT_DIR;
                if (d->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    bFolder = ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
                }
                if (bFolder && level < kDeepestLevel) {
                    const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (sub >= 0) EmptyFolder(sub, level + 1);
                }
                if (::unlinkat(dir, name, bFolder ? AT_REMOVEDIR : 0) == 0) bRemoved = true;
            }
        }
        if (!bRemoved) break;
    }
    ::close(dir);
}

// Removes a file, or a folder with what it holds; errno is kept.
void RemovePath(const char* path, bool bFolder) {
    const int saved = errno;
    if (!bFolder) {
        ::unlink(path);
    } else if (::rmdir(path) != 0 && errno != ENOENT) {
        const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir >= 0) {
            EmptyFolder(dir, 1);
            ::rmdir(path);
        }
    }
    errno = saved;
}

// Removes the regular files of the folder `folder` whose names start with `prefix`; errno is kept.
void RemoveDerived(const char* folder, const char* prefix) {
    const int saved = errno;
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        errno = saved;
        return;
    }
    alignas(8) char buffer[2048];
    for (ssize_t n; (n = ::getdents64(dir, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += d->d_reclen;
            std::size_t i = 0;
            while (prefix[i] != '\0' && d->d_name[i] == prefix[i]) ++i;
            if (prefix[i] != '\0') continue;
            struct stat st {};
            if (::fstatat(dir, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) ::unlinkat(dir, d->d_name, 0);
        }
    }
    ::close(dir);
    errno = saved;
}

// What the signal cleanup removes, before the program ends and once more after.
void RemoveEveryRegistered() {
    for (const auto& [path, entry] : Registered()) {
        RemovePath(path.c_str(), entry.folder);
        if (!entry.folder) RemoveDerived(entry.parent.c_str(), entry.derived.c_str());
    }
}

// Closes the lock of a registered path and forgets it; whether it was a folder.
bool Forget(const std::string& path) {
    auto it = Registered().find(path);
    if (it == Registered().end()) return false;
    const bool bFolder = it->second.folder;
    if (it->second.fd >= 0) ::close(it->second.fd);
    Registered().erase(it);
    return bFolder;
}

// Forgets a registered path and removes it (its lock first, so that the removal has a
// descriptor when the process has no other).
void RemoveForgotten(const std::string& path) {
    const bool bFolder = Forget(path);
    RemovePath(path.c_str(), bFolder);
}

// A descriptor of `path` holding its exclusive lock; -1 when it cannot be opened or another holds it.
int OpenLocked(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the process `pid` runs: it exists and is no zombie (a process that has ended, whose
// exit status its parent has not collected yet).
bool ProcessAlive(long pid) {
    if (pid <= 0 || !(::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return false;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char stat[512];
    const ssize_t n = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (n <= 0) return true;
    stat[n] = '\0';
    // "PID (NAME) STATE ...": the name may hold parentheses, the state follows the last one.
    const char* end = std::strrchr(stat, ')');
    return !(end && end[1] == ' ' && (end[2] == 'Z' || end[2] == 'X'));
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a scratch folder's name ("korva-match-PID-XXXXXX"), or 0.
long ScratchPid(const std::string& name) {
    const std::string prefix = kScratchPrefix;
    if (name.rfind(prefix, 0) != 0) return 0;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || rest.size() - dash - 1 != 6 || !AllDigits(rest.substr(0, dash))) return 0;
    return std::strtol(rest.c_str(), nullptr, 10);
}

// The output's name as its temporaries hold it: as it stands, or, when it is so long that the
// name of a temporary (and of what the picture writer makes from that) would pass the longest
// file name, its start and a hash of the whole.
constexpr std::size_t kLongestTargetInName = 160;
std::string TargetInName(const std::string& target) {
    if (target.size() <= kLongestTargetInName) return target;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : target) hash = (hash ^ c) * 1099511628211ull;
    std::size_t cut = kLongestTargetInName - 17;
    while (cut > 0 && (static_cast<unsigned char>(target[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
    char hex[24];
    std::snprintf(hex, sizeof hex, "~%016llx", static_cast<unsigned long long>(hash));
    return target.substr(0, cut) + hex;
}

// The process id in the name of a temporary of the output `target`
// (".TARGET.korva-match-tmp-PID-N"), or 0. With `derived`, also in the name of a file the
// picture writer made from such a temporary (a '.' before it, a '.' and more after it), and
// `derived` says which it is; `base` is the name of the temporary.
long TemporaryPid(const std::string& name, const std::string& target, std::string* base = nullptr, bool* derived = nullptr) {
    const std::string prefix = "." + TargetInName(target) + kTemporaryMark;
    auto parse = [&](const std::string& own, bool bSuffix) -> long {
        if (own.size() <= prefix.size() || own.compare(0, prefix.size(), prefix) != 0) return 0;
        const std::string rest = own.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string::npos) return 0;
        std::string serial = rest.substr(dash + 1);
        if (bSuffix) {
            const auto dot = serial.find('.');
            if (dot == std::string::npos || dot + 1 == serial.size()) return 0;
            serial.resize(dot);
        }
        if (!AllDigits(rest.substr(0, dash)) || !AllDigits(serial)) return 0;
        if (base) *base = prefix + rest.substr(0, dash) + "-" + serial;
        return std::strtol(rest.c_str(), nullptr, 10);
    };
    if (derived) *derived = false;
    if (const long pid = parse(name, false)) return pid;
    if (!derived || name.size() < 2 || name[0] != '.') return 0;
    const long pid = parse(name.substr(1), true);
    *derived = pid != 0;
    return pid;
}

// Whether what the process `pid` made may be gone: it has ended, or it is this process, which
// holds none of it (an earlier process had the same id).
bool Ended(long pid, const std::string& path) {
    if (pid == static_cast<long>(::getpid())) return Registered().count(path) == 0;
    return !ProcessAlive(pid);
}

// Whether `path` is what lstat says `kind` is (S_IFREG, S_IFDIR) and belongs to this user.
bool OwnEntry(const std::string& path, mode_t kind, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind && st.st_uid == ::geteuid();
}

// The folders of the targets of a rename step, each held by an exclusive flock while the object
// lasts, so that the steps of runs writing the same outputs do not interleave (the table of one
// beside the picture of another). Taken in the order of their device and inode, which every run
// shares; a folder that cannot be opened or locked (a file system without flock, a lock held for
// long) is renamed into unlocked, as before.
class FolderLocks {
public:
    explicit FolderLocks(const std::vector<PendingRename>& renames) {
        std::vector<std::pair<std::pair<dev_t, ino_t>, int>> open;
        for (const PendingRename& r : renames) {
            const fs::path target(r.target);
            const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0) continue;
            if (::fstat(fd, &st) != 0 ||
                std::any_of(open.begin(), open.end(), [&](const auto& o) { return o.first == std::pair{st.st_dev, st.st_ino}; })) {
                ::close(fd);
                continue;
            }
            open.push_back({{st.st_dev, st.st_ino}, fd});
        }
        std::sort(open.begin(), open.end());
        for (const auto& [id, fd] : open) {
            // Another run holds it only while it renames: a few system calls.
            bool bLocked = false;
            for (int attempt = 0; attempt < 5000 && !bLocked; ++attempt) {
                bLocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                if (!bLocked && errno != EWOULDBLOCK && errno != EINTR) break;
                if (!bLocked) {
                    const timespec pause{0, 1'000'000};
                    ::nanosleep(&pause, nullptr);
                }
            }
            fds_.push_back(fd);
        }
    }
    ~FolderLocks() {
        for (int fd : fds_) ::close(fd);  // closing the descriptor frees its lock
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

private:
    std::vector<int> fds_;
};

}  // namespace

std::string ScratchFolderPattern(const std::string& base) {
    return (fs::path(base) / (kScratchPrefix + std::to_string(static_cast<long>(::getpid())) + "-XXXXXX")).string();
}

std::string TemporaryName(const std::string& target, unsigned serial) {
    return "." + TargetInName(target) + kTemporaryMark + std::to_string(static_cast<long>(::getpid())) + "-" +
           std::to_string(serial);
}

bool CreateRegisteredFile(const std::string& path) {
    std::lock_guard lock(Lock());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX | LOCK_NB);  // a fresh file: nobody else holds it
    const fs::path p(path);
    Registered()[path] = Entry{fd, false, p.has_parent_path() ? p.parent_path().string() : std::string("."),
                               "." + p.filename().string()};
    return true;
}

std::string CreateRegisteredFolder(const std::string& pattern) {
    std::lock_guard lock(Lock());
    std::string path = pattern;
    if (!::mkdtemp(path.data())) return {};
    const int fd = ::open((fs::path(path) / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        RemovePath(path.c_str(), true);
        errno = saved;
        return {};
    }
    Registered()[path] = Entry{fd, true, {}, {}};
    return path;
}

std::optional<std::size_t> RenameRegisteredFiles(const std::vector<PendingRename>& renames) {
    // How each target took its new file, so that it can be undone.
    enum class Done { kNew, kExchanged, kReplaced };
    std::vector<Done> done;
    done.reserve(renames.size());
    std::optional<std::size_t> failed;
    std::lock_guard lock(Lock());
    const FolderLocks folders(renames);
    for (std::size_t i = 0; i < renames.size() && !failed; ++i) {
        const char* tmp = renames[i].tmp.c_str();
        const char* target = renames[i].target.c_str();
        struct stat st {};
        const bool bExists = ::lstat(target, &st) == 0;
        // An exchange keeps the old file under the temporary's name until all are in place (a
        // file only: an exchange would put a folder there as well).
        if (bExists && S_ISREG(st.st_mode) && ::renameat2(AT_FDCWD, tmp, AT_FDCWD, target, RENAME_EXCHANGE) == 0)
            done.push_back(Done::kExchanged);
        else if (::rename(tmp, target) == 0) done.push_back(bExists ? Done::kReplaced : Done::kNew);
        else failed = i;
    }
    if (failed) {
        for (std::size_t i = done.size(); i-- > 0;) {
            const char* tmp = renames[i].tmp.c_str();
            const char* target = renames[i].target.c_str();
            if (done[i] == Done::kExchanged) ::renameat2(AT_FDCWD, tmp, AT_FDCWD, target, RENAME_EXCHANGE);
            else if (done[i] == Done::kNew) ::rename(target, tmp);
        }
    }
    // Each temporary's name now holds an old file, a new one taken back, or nothing.
    for (const PendingRename& r : renames) RemoveForgotten(r.tmp);
    return failed;
}

void RemoveRegistered(const std::string& path) {
    std::lock_guard lock(Lock());
    RemoveForgotten(path);
}

void RemoveAllRegistered() {
    std::lock_guard lock(Lock());
    while (!Registered().empty()) RemoveForgotten(std::string(Registered().begin()->first));
}

void PurgeEndedScratchFolders(const std::string& base) {
    std::lock_guard lock(Lock());
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        const long pid = ScratchPid(it->path().filename().string());
        struct stat st {}, lockSt {};
        const std::string lockFile = (it->path() / kLockName).string();
        if (!pid || !OwnEntry(path, S_IFDIR, st) || !OwnEntry(lockFile, S_IFREG, lockSt) || !Ended(pid, path)) continue;
        // The lock tells a process that has ended from one that only looks so (another PID
        // namespace on the same folder): only a free lock lets it go.
        const int fd = OpenLocked(lockFile, O_RDONLY);
        if (fd < 0) continue;
        RemovePath(path.c_str(), true);
        ::close(fd);
    }
}

void PurgeEndedTemporaries(const std::string& folder, const std::string& target) {
    std::lock_guard lock(Lock());
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        std::string base;
        bool bDerived = false;
        const long pid = TemporaryPid(it->path().filename().string(), target, &base, &bDerived);
        struct stat st {};
        const std::string basePath = (it->path().parent_path() / base).string();
        if (!pid || !OwnEntry(path, S_IFREG, st) || !Ended(pid, basePath)) continue;
        // What the picture writer made from a temporary carries no lock: the temporary's lock (or
        // its absence) tells that its run has ended.
        const int fd = OpenLocked(bDerived ? basePath : path, O_RDONLY);
        if (fd < 0 && !(bDerived && errno == ENOENT)) continue;
        struct stat held {};
        if (bDerived || (::fstat(fd, &held) == 0 && held.st_ino == st.st_ino && held.st_dev == st.st_dev))
            ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
    }
}

namespace {

bool bSigpipeHandled = false;  // SIGPIPE is blocked and ends the program after the cleanup

}  // namespace

std::optional<std::string> InstallSignalCleanup() {
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    // An ignored SIGPIPE stays ignored: a write to a closed pipe then fails as a write.
    struct sigaction pipe {};
    const bool bPipeDefault = ::sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL;
    if (bPipeDefault) sigaddset(&set, SIGPIPE);
    if (const int e = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); e != 0)
        return std::string("the signals that stop the program cannot be blocked: ") + std::strerror(e);
    // The descriptors the process may have, for a child that closes them all.
    struct rlimit files {};
    const int most = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                         ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20))
                         : 1 << 16;
    try {
        std::thread([set, most] {
            int sig = 0;
            if (::sigwait(&set, &sig) != 0) return;
            // From here on only system calls that are safe in a signal handler and after a fork:
            // the registry is read as it stands, nothing is allocated. Under the lock for good:
            // nothing is registered or renamed after the cleanup, and renames under way end first.
            Lock().lock();
            RemoveEveryRegistered();
            // The run goes on until the signal ends it and may make a folder again (the configuration
            // store and the paging files create theirs): a child process removes the paths once more
            // when the program has ended. It holds none of the program's descriptors, so a caller
            // reading the program's output sees its end when the program ends.
            const pid_t parent = ::getpid();
            if (::fork() == 0) {
                if (::close_range(0, ~0U, 0) != 0)
                    for (int fd = 0; fd < most; ++fd) ::close(fd);
                const timespec pause{0, 1'000'000};
                while (::getppid() == parent) ::nanosleep(&pause, nullptr);
                RemoveEveryRegistered();
                ::_exit(0);
            }
            // End by the signal itself, as the default action would have.
            ::signal(sig, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            ::raise(sig);
            std::_Exit(128 + sig);
        }).detach();
    } catch (const std::exception& e) {  // no thread (EAGAIN), or no memory for it
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return std::string("the thread that cleans up after a signal cannot be started: ") + e.what();
    }
    bSigpipeHandled = bPipeDefault;
    return std::nullopt;
}

bool BrokenPipe() {
    if (!bSigpipeHandled) return false;
    sigset_t pending;
    sigemptyset(&pending);
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

void EndByBrokenPipe() {
    RemoveAllRegistered();
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGPIPE);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);  // the pending SIGPIPE ends the program here
    ::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);
}

}  // namespace korva::match
