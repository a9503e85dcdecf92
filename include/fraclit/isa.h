/* SPDX-License-Identifier: MIT */
/* Which instruction-set clone of fraclit's kernels runs. Valid C99 and C++.
 *
 * The library compiles its hot kernels (the literal reader, the continued
 * fraction, the batch's lanes) once per instruction set: the baseline x86-64
 * one, SSE4.1, and AVX2 with BMI1 and BMI2. Every clone gives the same
 * results. By default the first translation chooses the best clone this
 * processor runs; the library reads no environment variable. A program that
 * lets its user force a lower clone, as fraclit-translate and the Python
 * module do with FRACLIT_ISA (which the tests use to run every clone on one
 * machine), passes the variable's value here:
 *
 *     fraclit_use_isa(getenv("FRACLIT_ISA"));
 *
 * `name` is "baseline", "sse41" or "avx2": from this call on, that clone
 * runs, or the best one the processor has where it is lower. Gives 1 then;
 * for NULL or any other name nothing changes and it gives 0. Calls already
 * under way in other threads finish on the clone they began with. Call it at
 * the start, before the threads that translate. */
#ifndef FRACLIT_ISA_H
#define FRACLIT_ISA_H

#include <fraclit/export.h>

#ifdef __cplusplus
extern "C" {
#endif

FRACLIT_EXPORT int fraclit_use_isa(const char* name) FRACLIT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
