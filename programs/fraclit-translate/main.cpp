// SPDX-License-Identifier: MIT
#include "translate.hpp"

#include <csignal>
#include <cstdio>
#include <new>

#include <unistd.h>

int main(int argc, char** argv) {
    // A closed pipe shows as EPIPE on the write, which ends the run quietly
    // with status 1, instead of a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The driver allocates nothing that throws; this is the last guard, so no
    // exception can leave main.
    try {
        return fraclit::runTranslate(argc, argv, STDIN_FILENO, STDOUT_FILENO, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("fraclit-translate: out of memory\n", stderr);
    } catch (...) {
        std::fputs("fraclit-translate: internal error\n", stderr);
    }
    return 1;
}
