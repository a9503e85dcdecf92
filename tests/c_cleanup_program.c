/* SPDX-License-Identifier: MIT */
/* A C program that translates and then gives the pattern back with
   fraclit_cleanup: under valgrind, every heap block is freed at exit. */
#include <fraclit/fraclit.h>

#include <stdio.h>

int main(void) {
    fraclit_fraction result;
    if (fraclit_translate("-1.25e1", 7, &result) != FRACLIT_OK || result.numerator != -50 ||
        result.denominator != 4) {
        fputs("unexpected translation\n", stderr);
        return 2;
    }
    fraclit_cleanup();
    return 0;
}
