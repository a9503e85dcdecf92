// SPDX-License-Identifier: MIT
#include "failing_heap.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
// Each malloc, calloc, realloc and operator new here first asks refuseThisOne, which numbers the
// request and decides whether it gets null; new blocks then pass through counted, which raises the
// live tally that __wrap_free lowers. A FailingHeap object holds no data: its constructor and
// destructor switch four file-wide atomics on and off. While counting is off, requests go straight
// to the __real_ functions and no tally moves.
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);

void* __wrap_malloc(std::size_t size);
void* __wrap_calloc(std::size_t count, std::size_t size);
void* __wrap_realloc(void* block, std::size_t size);
void __wrap_free(void* block);
}

namespace {

using fraclit::test::FailingHeap;

std::atomic<bool> counting{false};
std::atomic<long> refuseAt{0};
std::atomic<long> seen{0};
std::atomic<long> live{0};

// True when this allocation is one to refuse.
bool refuseThisOne() {
    if (!counting.load(std::memory_order_relaxed)) {
        return false;
    }
    // fetch_add returns the old value, so numbers start at 1 and no two threads share one. A
    // refuseAt of 0 therefore matches nothing.
    const long number = seen.fetch_add(1, std::memory_order_relaxed) + 1;
    const long chosen = refuseAt.load(std::memory_order_relaxed);
    return chosen == FailingHeap::EVERY || number == chosen;
}

// Counts a block handed out while counting, and gives it back.
void* counted(void* block) {
    if (block != nullptr && counting.load(std::memory_order_relaxed)) {
        live.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

} // namespace

extern "C" void* __wrap_malloc(std::size_t size) {
    return refuseThisOne() ? nullptr : counted(__real_malloc(size));
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    return refuseThisOne() ? nullptr : counted(__real_calloc(count, size));
}

// A refused realloc leaves the block as it was, as a real failure does. Only a
// realloc of nullptr makes a new block; any other moves or resizes one.
extern "C" void* __wrap_realloc(void* block, std::size_t size) {
    if (refuseThisOne()) {
        return nullptr;
    }
    void* moved = __real_realloc(block, size);
    // A resized block was tallied when first handed out, so counting it again would leave the
    // tally one too high after its single free.
    return block == nullptr ? counted(moved) : moved;
}

extern "C" void __wrap_free(void* block) {
    if (block != nullptr && counting.load(std::memory_order_relaxed)) {
        live.fetch_sub(1, std::memory_order_relaxed);
    }
    __real_free(block);
}

void* operator new(std::size_t size) {
    // Calls __real_malloc, since the wrapped malloc would number the request a second time. Size 0
    // becomes 1 because malloc(0) may return null, which would be thrown as bad_alloc here.
    void* block = refuseThisOne() ? nullptr : counted(__real_malloc(size == 0 ? 1 : size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* operator new[](std::size_t size) {
    // The scalar form does the counting, so an array request is numbered once.
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return refuseThisOne() ? nullptr : counted(__real_malloc(size == 0 ? 1 : size));
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* block) noexcept {
    // The linker sends this free to __wrap_free, which keeps the live tally in step with operator
    // new.
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace fraclit::test {

FailingHeap::FailingHeap(long nth) {
    seen.store(0);
    live.store(0);
    refuseAt.store(nth);
    // Switched on last, so that the first counted request finds fresh tallies and the new refusal
    // number.
    counting.store(true);
}

FailingHeap::~FailingHeap() {
    counting.store(false);
    refuseAt.store(0);
}

long FailingHeap::allocations() const {
    return seen.load();
}

long FailingHeap::liveBlocks() const {
    return live.load();
}

bool FailingHeap::refused() const {
    const long chosen = refuseAt.load();
    // With a chosen number of 3, two requests give false and the third gives true; 0 always gives
    // false.
    return chosen == EVERY ? seen.load() > 0 : chosen > 0 && seen.load() >= chosen;
}

} // namespace fraclit::test
