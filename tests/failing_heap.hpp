// Makes the heap refuse a chosen allocation, for testing out-of-memory paths.
//
// The test binary is linked with --wrap for malloc, calloc, regcomp and
// regexec, so every call of them in the library's code (and in the tests) goes
// through a counter first. regcomp and regexec allocate inside the C library,
// where no wrapper reaches; each call of them counts as one allocation, and
// refusing it makes the call report REG_ESPACE, as the C library does when its
// own allocation fails.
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
