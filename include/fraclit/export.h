/* SPDX-License-Identifier: MIT */
/* FRACLIT_EXPORT marks what the shared library exports: the library is built
 * with every other symbol hidden. For a consumer the mark is harmless. Valid
 * C99 and C++. */
#ifndef FRACLIT_EXPORT_H
#define FRACLIT_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define FRACLIT_EXPORT __attribute__((visibility("default")))
#else
#define FRACLIT_EXPORT
#endif

/* C++ callers of the C functions see that nothing throws. */
#ifdef __cplusplus
#define FRACLIT_NOEXCEPT noexcept
#else
#define FRACLIT_NOEXCEPT
#endif

#endif
