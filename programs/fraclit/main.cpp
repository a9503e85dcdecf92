// SPDX-License-Identifier: MIT
#include "program.hpp"

#include <cstdio>
#include <new>

int main(int argc, char** argv) {
    // The driver allocates nothing that throws; this is the last guard, so no
    // exception can leave main.
    try {
        return fraclit::runProgram(argc, argv, stdout, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("fraclit: out of memory\n", stderr);
    } catch (...) {
        std::fputs("fraclit: internal error\n", stderr);
    }
    return 1;
}
