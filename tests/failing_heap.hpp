// Makes the heap refuse a chosen allocation, for testing out-of-memory paths.
//
// The test binary is linked with --wrap=malloc and --wrap=calloc, so every
// malloc and calloc in the library's code (and in the tests) goes through a
// counter first. Allocations made inside the C library itself are not
// counted.
#ifndef FRACLIT_TESTS_FAILING_HEAP_HPP
#define FRACLIT_TESTS_FAILING_HEAP_HPP

namespace fraclit::test {

// While alive, counts allocations and refuses the `nth` one (counting from 1)
// and that one only. An `nth` of 0 refuses nothing and only counts.
class FailingHeap {
public:
    explicit FailingHeap(long nth);
    ~FailingHeap();
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    // How many allocations were asked for so far, the refused one included.
    long allocations() const;
    // Whether the chosen allocation was reached and refused.
    bool refused() const;
};

} // namespace fraclit::test

#endif
