// SPDX-License-Identifier: MIT
// A consumer that tests the version at compile time and checks the library's
// own at run time.
#include <fraclit/version.h>

#include <cstdio>
#include <cstring>

#if !defined(FRACLIT_VERSION_MINOR) || FRACLIT_VERSION_MAJOR != 0 || FRACLIT_VERSION_MINOR < 2
#error "fraclit 0.2 or later is needed"
#endif

int main() {
    std::printf("%s %s\n", FRACLIT_VERSION_STRING, fraclit::version());
    return std::strcmp(FRACLIT_VERSION_STRING, fraclit::version()) == 0 ? 0 : 1;
}
