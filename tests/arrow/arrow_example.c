/* SPDX-License-Identifier: MIT */
/* The C guide's example of the Arrow call: a string column of four
 * elements, one null, laid out by hand as an Arrow engine hands one over,
 * translated, its results printed and released. */
#include <fraclit/arrow.h>

#include <stdio.h>

static void release_schema(struct ArrowSchema* schema) {
    schema->release = NULL;
}

static void release_array(struct ArrowArray* array) {
    array->release = NULL;
}

int main(void) {
    /* "1.5", NULL, " ", "2.5e-2": int32 offsets into one data buffer. */
    static const char data[] = "1.5 2.5e-2";
    static const int32_t offsets[] = {0, 3, 3, 4, 10};
    static const uint8_t validity[] = {0x0d}; /* bits 0, 2 and 3 */
    const void* buffers[] = {validity, offsets, data};
    struct ArrowSchema schema = {"u", "x", NULL, ARROW_FLAG_NULLABLE, 0, NULL, NULL, release_schema,
                                 NULL};
    struct ArrowArray array = {4, 1, 0, 3, 0, buffers, NULL, NULL, release_array, NULL};
    struct ArrowArray numerators, denominators, statuses;
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    int32_t code;
    int64_t i;

    options.reduce = 1;
    code =
        fraclit_arrow_translate(&schema, &array, &options, &numerators, &denominators, &statuses);
    if (code != FRACLIT_ARROW_OK) {
        fprintf(stderr, "fraclit: %s\n", fraclit_arrow_error_name(code));
        return 1;
    }
    for (i = 0; i < statuses.length; ++i) {
        const int64_t* n = (const int64_t*)numerators.buffers[1];
        const uint64_t* d = (const uint64_t*)denominators.buffers[1];
        const int8_t* s = (const int8_t*)statuses.buffers[1];
        printf("%d: %lld/%llu %s\n", (int)i, (long long)n[i], (unsigned long long)d[i],
               fraclit_status_name(s[i]));
    }
    printf("%lld null\n", (long long)numerators.null_count);
    numerators.release(&numerators);
    denominators.release(&denominators);
    statuses.release(&statuses);
    return 0;
}
