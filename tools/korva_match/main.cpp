// korva-match: matches a measured well test from a CSV file on the type-curve plot.
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "korva_match/app.h"
#include "korva_match/cleanup.h"

namespace {

// The run's tables are large vectors, zero-filled as they are made, and freed and made again
// from one step to the next. The heap takes them (not a mapping of their own each), keeps what
// is freed for the next, and its first stretch is in huge pages where the system has them: a run
// takes hundreds of page faults where it took thousands. Only advice: nothing fails without it.
void PrepareHeap() {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    constexpr std::size_t kStretch = std::size_t{64} << 20;
    // One arena: the few threads of a run (the picture's deflate, the font set-up) take their
    // buffers from the same heap instead of paging in fresh arenas of their own.
    if (::mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || ::mallopt(M_TRIM_THRESHOLD, 1 << 30) == 0 ||
        ::mallopt(M_ARENA_MAX, 1) == 0 || ::mallopt(M_TOP_PAD, static_cast<int>(kStretch)) == 0)
        return;
    constexpr std::uintptr_t kNoBreak = static_cast<std::uintptr_t>(-1);
    const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // More than the heap holds free: it grows by the stretch (volatile: the call stays).
    void* volatile grow = std::malloc(1 << 20);
    std::free(grow);
    const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    ::mallopt(M_TOP_PAD, 128 << 10);  // later growth as before
    const std::uintptr_t from = (before + kHuge - 1) & ~(kHuge - 1), to = after & ~(kHuge - 1);
    if (before != kNoBreak && after != kNoBreak && to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

int main(int argc, char** argv) {
    // A standard stream the program was started without is held by /dev/null, read-only: no
    // file the run opens takes its number, and what is printed there fails as a write.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDONLY) != fd) return korva::match::kExitBadInput;
    // First, before any thread: what a stopped run leaves is removed. Before the heap's stretch
    // too, which would take the address space of the thread's stack under a tight ulimit -v.
    if (auto problem = korva::match::InstallSignalCleanup()) {
        std::cerr << "korva-match: " << *problem << '\n';
        return korva::match::kExitBadInput;
    }
    PrepareHeap();
    int code = korva::match::kExitOk;
    try {
        const std::vector<std::string> args(argv, argv + argc);
        code = korva::match::RunKorvaMatch(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "korva-match: memory ran out\n";
        code = korva::match::kExitBadInput;
    }
    if (korva::match::BrokenPipe()) korva::match::EndByBrokenPipe();
    return code;
}
