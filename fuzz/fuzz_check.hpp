// SPDX-License-Identifier: MIT
// A failed property in a fuzz target: print it and abort, so libFuzzer keeps
// the input as a crash.
#ifndef FRACLIT_FUZZ_CHECK_HPP
#define FRACLIT_FUZZ_CHECK_HPP

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

#endif
