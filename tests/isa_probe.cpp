// SPDX-License-Identifier: MIT
// Prints the clones of the kernels this processor can run below its best (the
// one the plain test entries run), as a CMake list: each gets test entries of
// its own, forced by FRACLIT_ISA. The AVX2 clones need BMI1 and BMI2 too, as
// src/platform/isa.cpp has it.
#include <cstdio>

int main() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool sse41 = __builtin_cpu_supports("sse4.1");
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2");
    if (avx2) {
        std::printf("baseline;sse41");
    } else if (sse41) {
        std::printf("baseline");
    }
#endif
    return 0;
}
