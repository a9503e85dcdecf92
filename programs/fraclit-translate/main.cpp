// SPDX-License-Identifier: MIT
#include "translate.hpp"

#include <fraclit/isa.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <unistd.h>

int main(int argc, char** argv) {
    // A closed pipe ends the program by SIGPIPE, printing nothing, as it ends
    // the GNU tools: a script under pipefail tells `| head` (status 141 in
    // the shell) from a failed literal (1). The default action is set even
    // when the parent left SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    // FRACLIT_ISA forces a lower clone of the library's kernels (fraclit/isa.h).
    fraclit_use_isa(std::getenv("FRACLIT_ISA"));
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
