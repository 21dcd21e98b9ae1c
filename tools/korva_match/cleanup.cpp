#include "korva_match/cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// Every change of the registry and of the file system it tracks happens under this lock, so the
// cleanup never misses a file made just before it or removes one just renamed into place.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
// Each registered path with the descriptor that holds its lock.
std::map<std::string, int>& Registered() {
    static std::map<std::string, int> paths;
    return paths;
}

void RemovePath(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

void Forget(const std::string& path) {
    auto it = Registered().find(path);
    if (it == Registered().end()) return;
    if (it->second >= 0) ::close(it->second);
    Registered().erase(it);
}

// A descriptor of `path` holding its exclusive lock; -1 when it cannot be opened or another holds it.
int OpenLocked(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ProcessAlive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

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

// The process id in a temporary output's name (".NAME.tmp-PID-N"), or 0.
long TemporaryPid(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const auto tmp = name.rfind(".tmp-");
    if (tmp == std::string::npos || tmp < 2) return 0;
    const std::string rest = name.substr(tmp + 5);
    const auto dash = rest.find('-');
    if (dash == std::string::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1))) return 0;
    return std::strtol(rest.c_str(), nullptr, 10);
}

// Whether what the process `pid` made may be gone: it has ended, or it is this process, which
// holds none of it (an earlier process had the same id).
bool Ended(long pid, const std::string& path) {
    if (pid == static_cast<long>(::getpid())) return Registered().count(path) == 0;
    return !ProcessAlive(pid);
}

}  // namespace

std::string ScratchFolderPattern(const std::string& base) {
    return (fs::path(base) / (kScratchPrefix + std::to_string(static_cast<long>(::getpid())) + "-XXXXXX")).string();
}

std::string TemporaryName(const std::string& target, unsigned serial) {
    return "." + target + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(serial);
}

bool CreateRegisteredFile(const std::string& path) {
    std::lock_guard lock(Lock());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX | LOCK_NB);  // a fresh file: nobody else holds it
    Registered()[path] = fd;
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
        RemovePath(path);
        errno = saved;
        return {};
    }
    Registered()[path] = fd;
    return path;
}

bool RenameRegisteredFile(const std::string& path, const std::string& target) {
    std::lock_guard lock(Lock());
    if (::rename(path.c_str(), target.c_str()) != 0) return false;
    Forget(path);
    return true;
}

void RemoveRegistered(const std::string& path) {
    std::lock_guard lock(Lock());
    RemovePath(path);
    Forget(path);
}

void RemoveAllRegistered() {
    std::lock_guard lock(Lock());
    while (!Registered().empty()) {
        const std::string path = Registered().begin()->first;
        RemovePath(path);
        Forget(path);
    }
}

void PurgeEndedRuns(const std::string& folder) {
    std::lock_guard lock(Lock());
    const uid_t me = ::geteuid();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        const std::string name = it->path().filename().string();
        const long scratchPid = ScratchPid(name), tmpPid = scratchPid ? 0 : TemporaryPid(name);
        if (!scratchPid && !tmpPid) continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != me) continue;
        if (scratchPid ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        if (!Ended(scratchPid ? scratchPid : tmpPid, path)) continue;
        // The lock tells a process that has ended from one that only looks so (another PID
        // namespace on the same folder): only a free lock lets it go.
        const int fd = scratchPid ? OpenLocked((it->path() / kLockName).string(), O_RDONLY) : OpenLocked(path, O_RDONLY);
        if (fd < 0) continue;
        struct stat held {};
        if (scratchPid) RemovePath(path);
        else if (::fstat(fd, &held) == 0 && held.st_ino == st.st_ino && held.st_dev == st.st_dev) ::unlink(path.c_str());
        ::close(fd);
    }
}

namespace {

bool bSigpipeHandled = false;  // SIGPIPE is blocked and ends the program after the cleanup

}  // namespace

void InstallSignalCleanup() {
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
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    bSigpipeHandled = bPipeDefault;
    std::thread([set] {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0) return;
        // Under the lock for good: nothing is registered or renamed after the cleanup.
        Lock().lock();
        std::vector<std::string> paths;
        for (const auto& [path, fd] : Registered()) paths.push_back(path);
        for (const std::string& p : paths) RemovePath(p);
        // The run goes on until the signal ends it and may make a folder again (the configuration
        // store and the paging files create theirs): a child process removes the paths once more
        // when the program has ended.
        const pid_t parent = ::getpid();
        if (::fork() == 0) {
            while (::getppid() == parent) ::usleep(1000);
            for (const std::string& p : paths) RemovePath(p);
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
