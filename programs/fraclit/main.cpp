// SPDX-License-Identifier: MIT
#include "program.hpp"

#include <cstdio>
#include <new>

// The program reads no arguments: whatever it is given, it does the same.
int main() {
    // The pattern first: when it can't be compiled, initNumber says
    // "Error compiling regex: <reason>" on standard error and ends the
    // process with status 1, before anything is printed.
    fraclit::initNumber();
    // The driver allocates nothing that throws; this is the last guard, so no
    // exception can leave main.
    try {
        return fraclit::runProgram(stdout, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("fraclit: out of memory\n", stderr);
    } catch (...) {
        std::fputs("fraclit: internal error\n", stderr);
    }
    return 1;
}
