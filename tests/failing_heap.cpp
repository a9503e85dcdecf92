#include "failing_heap.hpp"

#include <cstddef>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __wrap_malloc(std::size_t size);
void* __wrap_calloc(std::size_t count, std::size_t size);
}

namespace {

bool counting = false;
long refuseAt = 0;
long seen = 0;

// True when this allocation is the one to refuse.
bool refuseThisOne() {
    if (!counting) {
        return false;
    }
    ++seen;
    return seen == refuseAt;
}

} // namespace

extern "C" void* __wrap_malloc(std::size_t size) {
    return refuseThisOne() ? nullptr : __real_malloc(size);
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    return refuseThisOne() ? nullptr : __real_calloc(count, size);
}

namespace fraclit::test {

FailingHeap::FailingHeap(long nth) {
    seen = 0;
    refuseAt = nth;
    counting = true;
}

FailingHeap::~FailingHeap() {
    counting = false;
    refuseAt = 0;
}

long FailingHeap::allocations() const {
    return seen;
}

bool FailingHeap::refused() const {
    return refuseAt > 0 && seen >= refuseAt;
}

} // namespace fraclit::test
