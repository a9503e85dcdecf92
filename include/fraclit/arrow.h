/* SPDX-License-Identifier: MIT */
/* fraclit over the Apache Arrow C Data Interface: a string column from any
 * Arrow engine (DuckDB, pyarrow, polars) is translated where it lies, and the
 * results come back as Arrow arrays the caller owns. Valid C99 and C++.
 *
 * Input: an ArrowSchema and ArrowArray of format "u" (int32 offsets), "U"
 * (int64 offsets) or "vu" (string views), or a dictionary-encoded column (an
 * integer format "c", "C", "s", "S", "i", "I", "l" or "L" with a dictionary
 * of one of those three). The array's `offset` and its validity bitmap at any
 * bit offset are honoured; nothing the layout lets us read in place is
 * copied. The input is only read: it stays the caller's, to release as
 * before.
 *
 * Each element gets the status fraclit_translate_with gives its text under
 * the options, except that a null element (validity bit 0) and a present
 * text that is empty or blank (fraclit::isMissingText) are FRACLIT_MISSING.
 *
 * Output: three arrays of the input's length, numerators "l" (int64),
 * denominators "L" (uint64) and statuses "c" (int8, the FRACLIT_* status
 * values). Numerators and denominators are null (validity bit 0) wherever the
 * status is not FRACLIT_OK; statuses are never null. Each output array is the
 * caller's: release it with its own release callback.
 *
 * The structures below are the Arrow project's own definitions, behind the
 * guards every Arrow producer uses, so this header can be included beside
 * another one that defines them. */
#ifndef FRACLIT_ARROW_H
#define FRACLIT_ARROW_H

#include <fraclit/export.h>
#include <fraclit/fraclit.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef ARROW_C_DATA_INTERFACE
#define ARROW_C_DATA_INTERFACE

#define ARROW_FLAG_DICTIONARY_ORDERED 1
#define ARROW_FLAG_NULLABLE 2
#define ARROW_FLAG_MAP_KEYS_SORTED 4

struct ArrowSchema {
    /* Array type description */
    const char* format;
    const char* name;
    const char* metadata;
    int64_t flags;
    int64_t n_children;
    struct ArrowSchema** children;
    struct ArrowSchema* dictionary;

    /* Release callback */
    void (*release)(struct ArrowSchema*);
    /* Opaque producer-specific data */
    void* private_data;
};

struct ArrowArray {
    /* Array data description */
    int64_t length;
    int64_t null_count;
    int64_t offset;
    int64_t n_buffers;
    int64_t n_children;
    const void** buffers;
    struct ArrowArray** children;
    struct ArrowArray* dictionary;

    /* Release callback */
    void (*release)(struct ArrowArray*);
    /* Opaque producer-specific data */
    void* private_data;
};

#endif /* ARROW_C_DATA_INTERFACE */

#ifndef ARROW_C_STREAM_INTERFACE
#define ARROW_C_STREAM_INTERFACE

struct ArrowArrayStream {
    /* Callbacks providing stream functionality */
    int (*get_schema)(struct ArrowArrayStream*, struct ArrowSchema* out);
    int (*get_next)(struct ArrowArrayStream*, struct ArrowArray* out);
    const char* (*get_last_error)(struct ArrowArrayStream*);

    /* Release callback */
    void (*release)(struct ArrowArrayStream*);

    /* Opaque producer-specific data */
    void* private_data;
};

#endif /* ARROW_C_STREAM_INTERFACE */

/* What an Arrow call gave; the values are fixed and never change. On any
 * value but FRACLIT_ARROW_OK nothing was written to the outputs (their
 * release stays as it was) and nothing is left allocated. */
enum {
    FRACLIT_ARROW_OK = 0,
    /* a NULL schema, array, stream or output pointer */
    FRACLIT_ARROW_NULL_ARGUMENT = 1,
    /* the schema, array or stream was already released (release is NULL) */
    FRACLIT_ARROW_RELEASED = 2,
    /* a format other than those above, or a dictionary of another format */
    FRACLIT_ARROW_UNSUPPORTED_FORMAT = 3,
    /* n_buffers or n_children don't fit the format, a buffer the elements
       need is NULL, null_count is positive without a validity bitmap, or the
       schema and the array disagree on the dictionary */
    FRACLIT_ARROW_BAD_LAYOUT = 4,
    /* a negative length or offset, null_count below -1, or offset + length
       beyond int64 */
    FRACLIT_ARROW_BAD_LENGTH = 5,
    /* offsets that are negative or decrease */
    FRACLIT_ARROW_BAD_OFFSETS = 6,
    /* a view with a negative length, a buffer index past the data buffers,
       or bytes past its buffer's size (the last, variadic sizes, buffer) */
    FRACLIT_ARROW_BAD_VIEW = 7,
    /* a dictionary index that is negative or past the dictionary */
    FRACLIT_ARROW_BAD_INDEX = 8,
    /* the results couldn't be allocated */
    FRACLIT_ARROW_OUT_OF_MEMORY = 9,
    /* options no translation takes (an unknown method, syntax, rounding or
       fit, a separator other than '.' or ',') */
    FRACLIT_ARROW_INVALID_OPTIONS = 10,
    /* the input stream's get_schema or get_next failed */
    FRACLIT_ARROW_STREAM_FAILED = 11
};

/* Translates the column `schema` and `array` describe under `options` (NULL:
 * the defaults) into three arrays, as the header's comment says.
 * Result: FRACLIT_ARROW_OK, or one of the errors above, found before a byte
 *   past the buffers the layout defines is read. The data buffer of "u" and
 *   "U" is taken to hold the bytes up to its last offset, as Arrow defines it.
 * Never: copies an element's text, keeps a pointer into the input, or
 *   releases it. */
FRACLIT_EXPORT int32_t fraclit_arrow_translate(const struct ArrowSchema* schema,
                                               const struct ArrowArray* array,
                                               const fraclit_options* options,
                                               struct ArrowArray* numerators,
                                               struct ArrowArray* denominators,
                                               struct ArrowArray* statuses) FRACLIT_NOEXCEPT;

/* As fraclit_arrow_translate, the three results as the children
 * "numerator", "denominator" and "status" of one struct array ("+s", never
 * null itself), with its schema: what an engine imports as one column.
 * Both outputs are the caller's, each released by its own callback. */
FRACLIT_EXPORT int32_t
fraclit_arrow_translate_struct(const struct ArrowSchema* schema, const struct ArrowArray* array,
                               const fraclit_options* options, struct ArrowSchema* out_schema,
                               struct ArrowArray* out_array) FRACLIT_NOEXCEPT;

/* The schema of fraclit_arrow_translate_struct's arrays, into `out_schema`
 * (the caller's, to release): for a consumer that imports the three arrays
 * of fraclit_arrow_translate as the children of a struct it builds itself,
 * or that exports one result more than once.
 * Result: FRACLIT_ARROW_OK, FRACLIT_ARROW_NULL_ARGUMENT or
 *   FRACLIT_ARROW_OUT_OF_MEMORY. */
FRACLIT_EXPORT int32_t fraclit_arrow_result_schema(struct ArrowSchema* out_schema) FRACLIT_NOEXCEPT;

/* A chunked column: `output` becomes a stream of the struct arrays
 * fraclit_arrow_translate_struct gives, one per chunk of `input`, each
 * translated when get_next asks for it. The input's schema is read and
 * checked here; on FRACLIT_ARROW_OK `input` is moved into `output` (its
 * release set to NULL) and releasing `output` releases it. A chunk that fails
 * makes get_next return EINVAL (or the input's own error), with
 * get_last_error naming the reason. On an error `input` stays the caller's.
 * The options are copied. */
FRACLIT_EXPORT int32_t
fraclit_arrow_translate_stream(struct ArrowArrayStream* input, const fraclit_options* options,
                               struct ArrowArrayStream* output) FRACLIT_NOEXCEPT;

/* The result's name: "ok", "null argument", "released", "unsupported format",
 * "bad layout", "bad length", "bad offsets", "bad view", "bad index",
 * "out of memory", "invalid options", "stream failed"; "unknown" for any
 * other value. Never NULL; the text is static. */
FRACLIT_EXPORT const char* fraclit_arrow_error_name(int32_t code) FRACLIT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
