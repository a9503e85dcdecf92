// SPDX-License-Identifier: MIT
// Makes the heap refuse a chosen allocation, or every one, for testing
// out-of-memory paths and code that must not allocate.
//
// The test binary is linked with --wrap for malloc, calloc, realloc and free,
// so every call of them in the library's code (and in the tests) goes through a
// counter first; the global operator new goes through the same counter.
// Allocations inside shared libraries other than through operator new (the C
// library's own, say) are not seen.
#ifndef FRACLIT_TESTS_FAILING_HEAP_HPP
#define FRACLIT_TESTS_FAILING_HEAP_HPP

namespace fraclit::test {

// While alive, counts allocations and refuses the `nth` one (counting from 1)
// and that one only. An `nth` of 0 refuses nothing and only counts; EVERY
// refuses them all. Counting is safe from many threads, but only one
// FailingHeap may be alive at a time.
class FailingHeap {
public:
    static constexpr long EVERY = -1;

    explicit FailingHeap(long nth);
    ~FailingHeap();
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    // How many allocations were asked for so far, the refused ones included.
    long allocations() const;
    // Blocks handed out while counting less those freed while counting (a
    // block from before the count that is freed during it counts -1).
    long liveBlocks() const;
    // Whether an allocation was refused.
    bool refused() const;
};

} // namespace fraclit::test

#endif
