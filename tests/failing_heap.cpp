#include "failing_heap.hpp"

#include <cstddef>

#include <regex.h>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
int __real_regcomp(regex_t* compiled, const char* pattern, int flags);
int __real_regexec(const regex_t* compiled, const char* text, std::size_t matches,
                   regmatch_t* positions, int flags);

void* __wrap_malloc(std::size_t size);
void* __wrap_calloc(std::size_t count, std::size_t size);
int __wrap_regcomp(regex_t* compiled, const char* pattern, int flags);
int __wrap_regexec(const regex_t* compiled, const char* text, std::size_t matches,
                   regmatch_t* positions, int flags);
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

extern "C" int __wrap_regcomp(regex_t* compiled, const char* pattern, int flags) {
    return refuseThisOne() ? REG_ESPACE : __real_regcomp(compiled, pattern, flags);
}

extern "C" int __wrap_regexec(const regex_t* compiled, const char* text, std::size_t matches,
                              regmatch_t* positions, int flags) {
    return refuseThisOne() ? REG_ESPACE : __real_regexec(compiled, text, matches, positions, flags);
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
