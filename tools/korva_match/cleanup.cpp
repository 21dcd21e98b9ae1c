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
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "support/folder_entries.h"
#include "support/process_state.h"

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
// Each registered path with the descriptor that holds its lock. A file is known by its folder,
// held open as `dir`, and its `name` there; its writer may make files of its own beside it, named
// from its name (the picture writer's ".NAME.PID-N.tmp"): they start with `derived`, prepared as
// text here, as the signal cleanup cannot allocate.
struct Entry {
    int fd = -1;
    bool folder = false;
    int dir = -1;
    std::string name, derived;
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

// Removes a folder with what it holds; errno is kept.
void RemoveFolder(const char* path) {
    const int saved = errno;
    if (::rmdir(path) != 0 && errno != ENOENT) {
        const int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir >= 0) {
            EmptyFolder(dir, 1);
            ::rmdir(path);
        }
    }
    errno = saved;
}

// Removes the regular files of the folder open as `folder` whose names start with `prefix`; errno
// is kept.
void RemoveDerived(int folder, const char* prefix) {
    const int saved = errno;
    const int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // a reading position of its own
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

// Removes what a registered path made: a folder by its path, a file relative to its folder, with
// what its writer made from it; errno is kept.
void RemoveEntry(const char* path, const Entry& entry) {
    if (entry.folder) {
        RemoveFolder(path);
        return;
    }
    const int saved = errno;
    ::unlinkat(entry.dir, entry.name.c_str(), 0);
    RemoveDerived(entry.dir, entry.derived.c_str());
    errno = saved;
}

// What the signal cleanup removes, before the program ends and once more after.
void RemoveEveryRegistered() {
    for (const auto& [path, entry] : Registered()) RemoveEntry(path.c_str(), entry);
}

// Forgets a registered path and removes it (its lock first, so that the removal has a
// descriptor when the process has no other). Allocates nothing.
void RemoveForgotten(std::map<std::string, Entry>::iterator it) {
    auto node = Registered().extract(it);
    Entry& entry = node.mapped();
    if (entry.fd >= 0) ::close(entry.fd);
    RemoveEntry(node.key().c_str(), entry);
    if (entry.dir >= 0) ::close(entry.dir);
}
void RemoveForgotten(const std::string& path) {
    if (auto it = Registered().find(path); it != Registered().end()) RemoveForgotten(it);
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
// holds none of it (an earlier process had the same id). `registered` says whether this process
// holds it.
bool Ended(long pid, bool registered) {
    if (pid == static_cast<long>(::getpid())) return !registered;
    return !bProcessRuns(pid);
}

bool SameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether this process holds a registered file `name` in the folder that lstat/stat says `folder` is.
bool RegisteredIn(const struct stat& folder, const std::string& name) {
    for (const auto& [path, entry] : Registered()) {
        struct stat held {};
        if (!entry.folder && entry.name == name && ::fstat(entry.dir, &held) == 0 && SameNode(held, folder)) return true;
    }
    return false;
}

// The path of the folder open as `dir` (whose path was `folder`) that names it whatever it is
// called later: through the process's descriptor where /proc shows it, else `folder`.
std::string FolderThroughDescriptor(int dir, const std::string& folder) {
    const std::string own = "/proc/self/fd/" + std::to_string(dir);
    struct stat a {}, b {};
    if (::stat(own.c_str(), &a) == 0 && ::fstat(dir, &b) == 0 && SameNode(a, b)) return own;
    return folder;
}

// Whether `path` is what lstat says `kind` is (S_IFREG, S_IFDIR) and belongs to this user.
bool OwnEntry(const std::string& path, mode_t kind, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind && st.st_uid == ::geteuid();
}

// The folders of the targets of a rename step (the registered files' own descriptors), each held
// by an exclusive flock while the object lasts, so that the steps of runs writing the same
// outputs do not interleave (the table of one beside the picture of another). Taken in the order
// of their device and inode, which every run shares; a folder that cannot be locked (a file system
// without flock, a lock held for long) is renamed into unlocked, as before. The locks are
// undone explicitly: the descriptors stay the registry's.
class FolderLocks {
public:
    explicit FolderLocks(const std::vector<const Entry*>& entries) {
        std::vector<std::pair<std::pair<dev_t, ino_t>, int>> open;
        for (const Entry* e : entries) {
            struct stat st {};
            if (!e || e->dir < 0 || ::fstat(e->dir, &st) != 0 ||
                std::any_of(open.begin(), open.end(), [&](const auto& o) { return o.first == std::pair{st.st_dev, st.st_ino}; }))
                continue;
            open.push_back({{st.st_dev, st.st_ino}, e->dir});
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
            if (bLocked) fds_.push_back(fd);
        }
    }
    ~FolderLocks() {
        for (int fd : fds_) ::flock(fd, LOCK_UN);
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

std::string CreateRegisteredFile(const std::string& folder, const std::string& name) {
    std::lock_guard lock(Lock());
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return {};
    std::string path, derived;
    try {
        path = (fs::path(FolderThroughDescriptor(dir, folder)) / name).string();
        derived = "." + name;
        // The entry is made before the file, so that nothing is left when no memory is left for it.
        auto [it, bNew] = Registered().try_emplace(path, Entry{-1, false, dir, name, std::move(derived)});
        if (!bNew) {  // the name is made already
            ::close(dir);
            errno = EEXIST;
            return {};
        }
        const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            const int saved = errno;
            Registered().erase(it);
            ::close(dir);
            errno = saved;
            return {};
        }
        ::flock(fd, LOCK_EX | LOCK_NB);  // a fresh file: nobody else holds it
        it->second.fd = fd;
    } catch (const std::bad_alloc&) {
        ::close(dir);
        throw;
    }
    return path;
}

std::string CreateRegisteredFolder(const std::string& pattern) {
    std::lock_guard lock(Lock());
    // Another run's purge may take the folder while it is empty, before its lock file is made (when
    // this process looks ended to it: another PID namespace on the same folder): a new one is made.
    for (int attempt = 0;; ++attempt) {
        std::string path = pattern;
        if (!::mkdtemp(path.data())) return {};
        const int fd = ::open((fs::path(path) / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ENOENT && attempt < 8) continue;
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int saved = errno;
            if (fd >= 0) ::close(fd);
            RemoveFolder(path.c_str());
            errno = saved;
            return {};
        }
        Registered()[path] = Entry{fd, true, -1, {}, {}};
        return path;
    }
}

namespace {

// Whether `folder` no longer names the folder open as `dir`: the path that one has now ("" when
// the system cannot tell, or no memory is left to tell it), or nullopt.
std::optional<std::string> MovedFolder(int dir, const std::string& folder) noexcept {
    struct stat held {}, named {};
    if (folder.empty() || ::fstat(dir, &held) != 0) return std::nullopt;
    if (::stat(folder.c_str(), &named) == 0 && SameNode(held, named)) return std::nullopt;
    char own[40], now[PATH_MAX];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", dir);
    const ssize_t n = ::readlink(own, now, sizeof now);
    try {
        return n > 0 && static_cast<std::size_t>(n) < sizeof now ? std::string(now, static_cast<std::size_t>(n)) : std::string();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

}  // namespace

std::optional<RenameFailure> RenameRegisteredFiles(const std::vector<PendingRename>& renames,
                                                   std::vector<std::optional<std::string>>* moved) {
    // How each target took its new file, so that it can be undone.
    enum class Done { kNew, kExchanged, kReplaced };
    std::vector<Done> done;
    done.reserve(renames.size());
    std::vector<const Entry*> entries;
    entries.reserve(renames.size());
    if (moved) {
        moved->clear();
        moved->reserve(renames.size());
    }
    std::optional<RenameFailure> failed;
    std::lock_guard lock(Lock());
    for (const PendingRename& r : renames) {
        const auto it = Registered().find(r.tmp);
        entries.push_back(it != Registered().end() && !it->second.folder ? &it->second : nullptr);
    }
    {
        const FolderLocks folders(entries);
        for (std::size_t i = 0; i < renames.size() && !failed; ++i) {
            const Entry* e = entries[i];
            if (!e) {
                failed = RenameFailure{i, ENOENT, 0};
                break;
            }
            const char* tmp = e->name.c_str();
            const char* target = renames[i].target.c_str();
            struct stat st {};
            const bool bExists = ::fstatat(e->dir, target, &st, AT_SYMLINK_NOFOLLOW) == 0;
            // Only a regular file is replaced (a link, FIFO or device that came meanwhile stays).
            if (bExists && !S_ISREG(st.st_mode)) {
                failed = RenameFailure{i, 0, static_cast<unsigned>(st.st_mode & S_IFMT)};
                break;
            }
            // An exchange keeps the old file under the temporary's name until all are in place.
            if (bExists && ::renameat2(e->dir, tmp, e->dir, target, RENAME_EXCHANGE) == 0) done.push_back(Done::kExchanged);
            else if (::renameat(e->dir, tmp, e->dir, target) == 0) done.push_back(bExists ? Done::kReplaced : Done::kNew);
            else failed = RenameFailure{i, errno, 0};
        }
        if (failed) {
            for (std::size_t i = done.size(); i-- > 0;) {
                const Entry* e = entries[i];
                const char* tmp = e->name.c_str();
                const char* target = renames[i].target.c_str();
                if (done[i] == Done::kExchanged) ::renameat2(e->dir, tmp, e->dir, target, RENAME_EXCHANGE);
                else if (done[i] == Done::kNew) ::renameat(e->dir, target, e->dir, tmp);
            }
        } else if (moved) {
            for (std::size_t i = 0; i < renames.size(); ++i) moved->push_back(MovedFolder(entries[i]->dir, renames[i].folder));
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
    while (!Registered().empty()) RemoveForgotten(Registered().begin());
}

void PurgeEndedScratchFolders(const std::string& base) {
    std::lock_guard lock(Lock());
    ForEachEntry(base, [&](const FolderEntry& entry) {
        const fs::path entryPath = fs::path(base) / entry.Name();
        const std::string path = entryPath.string();
        const long pid = ScratchPid(entry.Name());
        struct stat st {}, lockSt {};
        const std::string lockFile = (entryPath / kLockName).string();
        if (!pid || !OwnEntry(path, S_IFDIR, st) || !Ended(pid, Registered().count(path) > 0)) return;
        if (::lstat(lockFile.c_str(), &lockSt) != 0) {
            // A run killed before it made its lock file left the folder empty; rmdir takes nothing else.
            if (errno == ENOENT) ::rmdir(path.c_str());
            return;
        }
        if (!OwnEntry(lockFile, S_IFREG, lockSt)) return;
        // The lock tells a process that has ended from one that only looks so (another PID
        // namespace on the same folder): only a free lock lets it go.
        const int fd = OpenLocked(lockFile, O_RDONLY);
        if (fd < 0) return;
        RemoveFolder(path.c_str());
        ::close(fd);
    });
}

void PurgeEndedTemporaries(const std::string& folder, const std::string& target) {
    std::lock_guard lock(Lock());
    struct stat folderSt {};
    const bool bHeldHere = ::stat(folder.c_str(), &folderSt) == 0;
    ForEachEntry(folder, [&](const FolderEntry& entry) {
        const fs::path entryPath = fs::path(folder) / entry.Name();
        const std::string path = entryPath.string();
        std::string base;
        bool bDerived = false;
        const long pid = TemporaryPid(entry.Name(), target, &base, &bDerived);
        struct stat st {};
        const std::string basePath = (entryPath.parent_path() / base).string();
        if (!pid || !OwnEntry(path, S_IFREG, st) || !Ended(pid, bHeldHere && RegisteredIn(folderSt, base))) return;
        // What the picture writer made from a temporary carries no lock: the temporary's lock (or
        // its absence) tells that its run has ended.
        const int fd = OpenLocked(bDerived ? basePath : path, O_RDONLY);
        if (fd < 0 && !(bDerived && errno == ENOENT)) return;
        struct stat held {};
        if (bDerived || (::fstat(fd, &held) == 0 && held.st_ino == st.st_ino && held.st_dev == st.st_dev))
            ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
    });
}

namespace {

bool bSigpipeHandled = false;  // SIGPIPE is blocked and ends the program after the cleanup

// Closes every descriptor of a child of the signal cleanup but the folders of the registered
// files, which it removes them through. Allocates nothing.
void CloseAllButFolders(int most) {
    constexpr int kMostKept = 16;
    int keep[kMostKept];
    int n = 0;
    for (const auto& [path, entry] : Registered())
        if (!entry.folder && entry.dir >= 0 && n < kMostKept) keep[n++] = entry.dir;
    std::sort(keep, keep + n);
    bool ok = true;
    unsigned from = 0;
    for (int i = 0; i < n && ok; ++i) {
        const auto kept = static_cast<unsigned>(keep[i]);
        if (kept > from) ok = ::close_range(from, kept - 1, 0) == 0;
        from = kept + 1;
    }
    if (ok && ::close_range(from, ~0U, 0) == 0) return;
    for (int fd = 0; fd < most; ++fd)
        if (std::find(keep, keep + n, fd) == keep + n) ::close(fd);
}

}  // namespace

std::optional<std::string> InstallSignalCleanup() {
    ::signal(SIGXFSZ, SIG_IGN);
    // A signal ignored on entry stays ignored (nohup, a shell's background job, trap '' TERM): it
    // neither stops the run nor is waited for. An ignored SIGPIPE makes a write to a closed pipe
    // fail as a write.
    sigset_t set;
    sigemptyset(&set);
    bool bAny = false, bPipeDefault = false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction was {};
        if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        sigaddset(&set, sig);
        bAny = true;
        if (sig == SIGPIPE) bPipeDefault = true;
    }
    if (!bAny) return std::nullopt;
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
                CloseAllButFolders(most);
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
        // Under a limit of the address space, EAGAIN is mostly the thread's stack that does not fit.
        struct rlimit space {};
        const bool bLimited = ::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
        return std::string("the thread that cleans up after a signal cannot be started: ") + e.what() +
               (bLimited ? "; memory may have run out for its stack (ulimit -v allows " +
                               std::to_string(space.rlim_cur >> 20) + " MiB of address space)"
                         : std::string());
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
