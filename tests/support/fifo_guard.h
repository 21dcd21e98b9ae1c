// A FIFO for tests of readers and writers that must never wait on one. Should a reader open it and
// block, the guard opens the write end after a grace time (and closes it), so the reader sees an
// empty file; should a writer block, the guard opens the read end and takes what it writes. Either
// way the test fails on its time instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace korva::test {

class FifoGuard {
public:
    explicit FifoGuard(std::filesystem::path path, std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
        : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!made_) return;
        watchdog_ = std::thread([this, grace] {
            const auto until = std::chrono::steady_clock::now() + grace;
            while (!done_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (done_) return;
            // Unblocks a reader held in open(); fails harmlessly (ENXIO) when none is there.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                unblocked_ = true;
                ::close(fd);
                return;
            }
            // Unblocks a writer held in open(), and reads what it writes until it closes.
            const int in = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            if (in < 0) return;
            char buf[4096];
            for (int wait = 0; wait < 200; ++wait) {
                const ssize_t n = ::read(in, buf, sizeof buf);
                if (n > 0) {
                    unblocked_ = true;
                    wait = 0;
                } else if (n == 0 && unblocked_) {
                    break;  // the writer closed
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            ::close(in);
        });
    }
    ~FifoGuard() {
        done_ = true;
        if (watchdog_.joinable()) watchdog_.join();
        std::error_code ec;
        if (made_) std::filesystem::remove(path_, ec);
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool Made() const { return made_; }
    // A reader was found waiting on the FIFO and had to be released.
    bool HadToUnblock() const { return unblocked_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> unblocked_{false};
    std::thread watchdog_;
};

}  // namespace korva::test
