#include "translate.hpp"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // A closed pipe is a write error to report, not a signal that ends the
    // process before it can say so.
    std::signal(SIGPIPE, SIG_IGN);
    return fraclit::runTranslate(argc, argv, stdin, stdout, stderr);
}
