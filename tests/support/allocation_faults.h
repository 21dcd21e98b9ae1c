// Memory that runs out on purpose. The one source file of a test program that defines
// KORVA_TEST_REPLACE_OPERATOR_NEW before including this header replaces the program's operator
// new: it counts what it hands out and fails as it does when memory runs out, past a byte budget
// (AllocationCount), at the n-th allocation of the thread that asked for it (AllocationFailure),
// or at every allocation from some point on (FailEveryAllocation).
// The other files of the program include the header without the definition.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <thread>

namespace korva::test {

namespace allocation {

inline std::atomic<bool> gCounting{false};
inline std::atomic<long long> gLive{0};
inline std::atomic<long long> gPeak{0};
inline std::atomic<long long> gBudget{-1};
// The allocation of gFailThread that fails: the gFailAt-th one from the arming (0: none).
inline std::atomic<long long> gFailAt{0};
inline std::atomic<long long> gSeen{0};
inline std::atomic<bool> gFailed{false};
inline std::atomic<std::thread::id> gFailThread;
inline std::atomic<bool> gFailAll{false};

// The allocator behind the replaced operator new (defined with it).
void* Allocate(std::size_t n) noexcept;
void Release(void* p) noexcept;

}  // namespace allocation

// Makes every allocation of every thread fail from now on, to the end of the process (for a test
// that ends a process it made).
inline void FailEveryAllocation() { allocation::gFailAll = true; }

// Counts (and with a budget limits) what operator new hands out until it goes.
class AllocationCount {
public:
    explicit AllocationCount(long long budget = -1) {
        allocation::gLive = 0;
        allocation::gPeak = 0;
        allocation::gBudget = budget;
        allocation::gCounting = true;
    }
    ~AllocationCount() { Stop(); }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    void Stop() {
        allocation::gCounting = false;
        allocation::gBudget = -1;
    }
    long long Live() const { return allocation::gLive; }
    long long Peak() const { return allocation::gPeak; }
};

// Makes the n-th allocation (from 1) of this thread fail, once, until it goes.
class AllocationFailure {
public:
    explicit AllocationFailure(long long n) {
        allocation::gSeen = 0;
        allocation::gFailed = false;
        allocation::gFailThread = std::this_thread::get_id();
        allocation::gFailAt.store(n, std::memory_order_release);
    }
    ~AllocationFailure() { Stop(); }
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
    void Stop() { allocation::gFailAt = 0; }
    // The allocation that was to fail was reached (and failed).
    bool Failed() const { return allocation::gFailed; }
    long long Seen() const { return allocation::gSeen; }
};

}  // namespace korva::test

#ifdef KORVA_TEST_REPLACE_OPERATOR_NEW
namespace korva::test::allocation {

// Not inlined into the operators, so that the compiler pairs no new expression with free().
[[gnu::noinline]] void* Allocate(std::size_t n) noexcept {
    if (gFailAll.load(std::memory_order_relaxed)) return nullptr;
    if (gFailAt.load(std::memory_order_acquire) > 0 && std::this_thread::get_id() == gFailThread.load() &&
        ++gSeen == gFailAt.load()) {
        gFailed = true;
        return nullptr;
    }
    if (gCounting) {
        const long long budget = gBudget;
        if (budget >= 0 && gLive + static_cast<long long>(n) > budget) return nullptr;
    }
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p && gCounting) {
        const long long live = gLive += static_cast<long long>(::malloc_usable_size(p));
        for (long long peak = gPeak; live > peak && !gPeak.compare_exchange_weak(peak, live);) {
        }
    }
    return p;
}

[[gnu::noinline]] void Release(void* p) noexcept {
    if (!p) return;
    if (gCounting) gLive -= static_cast<long long>(::malloc_usable_size(p));
    std::free(p);
}

}  // namespace korva::test::allocation

void* operator new(std::size_t n) {
    if (void* p = korva::test::allocation::Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = korva::test::allocation::Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return korva::test::allocation::Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return korva::test::allocation::Allocate(n); }
void operator delete(void* p) noexcept { korva::test::allocation::Release(p); }
void operator delete[](void* p) noexcept { korva::test::allocation::Release(p); }
void operator delete(void* p, std::size_t) noexcept { korva::test::allocation::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { korva::test::allocation::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { korva::test::allocation::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { korva::test::allocation::Release(p); }
#endif
