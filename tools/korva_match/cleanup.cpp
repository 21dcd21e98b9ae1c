#include "korva_match/cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace korva::match {

namespace {

// Every change of the registry and of the file system it tracks happens under this lock, so the
// cleanup never misses a file made just before it or removes one just renamed into place.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::set<std::string>& Registered() {
    static std::set<std::string> paths;
    return paths;
}

void RemovePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace

bool CreateRegisteredFile(const std::string& path) {
    std::lock_guard lock(Lock());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    Registered().insert(path);
    return true;
}

std::string CreateRegisteredFolder(const std::string& pattern) {
    std::lock_guard lock(Lock());
    std::string path = pattern;
    if (!::mkdtemp(path.data())) return {};
    Registered().insert(path);
    return path;
}

bool RenameRegisteredFile(const std::string& path, const std::string& target) {
    std::lock_guard lock(Lock());
    if (::rename(path.c_str(), target.c_str()) != 0) return false;
    Registered().erase(path);
    return true;
}

void RemoveRegistered(const std::string& path) {
    std::lock_guard lock(Lock());
    RemovePath(path);
    Registered().erase(path);
}

void RemoveAllRegistered() {
    std::lock_guard lock(Lock());
    for (const std::string& p : Registered()) RemovePath(p);
    Registered().clear();
}

void InstallSignalCleanup() {
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread([set] {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0) return;
        // Under the lock for good: nothing is registered or renamed after the cleanup.
        Lock().lock();
        const std::vector<std::string> paths(Registered().begin(), Registered().end());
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

}  // namespace korva::match
