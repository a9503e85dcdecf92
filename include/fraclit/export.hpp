// FRACLIT_EXPORT marks what the shared library exports. The library is built
// with every other symbol hidden; for a consumer the mark is harmless.
#ifndef FRACLIT_EXPORT_HPP
#define FRACLIT_EXPORT_HPP

#if defined(__GNUC__) || defined(__clang__)
#define FRACLIT_EXPORT __attribute__((visibility("default")))
#else
#define FRACLIT_EXPORT
#endif

#endif
