/* SPDX-License-Identifier: MIT */
/* A C99 program that uses an installed fraclit through its C interface only. */
#include <fraclit/fraclit.h>

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

/* Runs the C interface through translation, batch, status names and the table, comparing each
   result with a known value. A failed check is printed and counted here while the rest still run,
   and main turns the count into the exit code. */
static int failures = 0;

static void expect(int holds, const char* what) {
    if (!holds) {
        printf("failed: %s\n", what);
        ++failures;
    }
}

/* Compares the fields as they stand, so 50/4 and 25/2 differ. */
static int same(fraclit_fraction fraction, int64_t numerator, uint64_t denominator) {
    return fraction.numerator == numerator && fraction.denominator == denominator;
}

int main(void) {
    /* A slice of a larger buffer: only its first six bytes are the text. */
    const char* buffer = "1.25e1 and more";
    const char texts[] = "0.75"
                         "-2.5e-2"
                         "1E5";
    /* Text i spans offsets[i] to offsets[i + 1], so three texts need four offsets: 4, 7 and 3
       characters end at 4, 11 and 14. */
    const int64_t offsets[] = {0, 4, 11, 14};
    fraclit_fraction results[3];
    uint8_t statuses[3];
    fraclit_fraction fraction;
    fraclit_table* table;
    int payload = 7;

    expect(fraclit_translate(buffer, 6, &fraction) == FRACLIT_OK && same(fraction, 50, 4),
           "fraclit_translate of 6 bytes");
    printf("%" PRId64 "/%" PRIu64 "\n", fraction.numerator, fraction.denominator);
    expect(fraclit_translate(buffer, 7, &fraction) == FRACLIT_OK, "a trailing space is trimmed");
    /* The eighth byte is the "a" of "and"; a rejected text leaves 0/0 in the result. */
    expect(fraclit_translate(buffer, 8, &fraction) == FRACLIT_INVALID && same(fraction, 0, 0),
           "fraclit_translate of 8 bytes");
    expect(fraclit_translate_exact("0.333333333", 11, &fraction) == FRACLIT_OK &&
               same(fraction, 333333333, 1000000000),
           "fraclit_translate_exact");
    expect(fraclit_approximate("3.14159265358979", 16, 1000, &fraction) == FRACLIT_OK &&
               same(fraction, 355, 113),
           "fraclit_approximate");
    /* Takes the 355/113 left by the call above, already in lowest terms. */
    expect(same(fraclit_reduce(fraction), 355, 113), "fraclit_reduce");

    /* The count covers the texts that translate: 0.75 and -2.5e-2 do, 1E5 doesn't. */
    expect(fraclit_translate_batch(texts, offsets, 3, FRACLIT_MODE_EXACT, 0, results, statuses) ==
               2,
           "fraclit_translate_batch count");
    expect(same(results[0], 3, 4) && same(results[1], -1, 40) && same(results[2], 0, 0) &&
               statuses[2] == FRACLIT_INVALID,
           "fraclit_translate_batch results");

    expect(strcmp(fraclit_status_name(FRACLIT_OUT_OF_RANGE), "out-of-range") == 0, "status name");
    expect(strcmp(fraclit_status_name((fraclit_status)7), "unknown") == 0, "unknown status name");
    expect(strcmp(fraclit_version(), FRACLIT_VERSION_STRING) == 0, "headers and library agree");

    table = fraclit_table_create(8);
    /* Each step relies on the one before; the last lookup shows that the removed key is gone. */
    expect(table != NULL && fraclit_table_insert(table, -3, &payload) == 1 &&
               fraclit_table_lookup(table, -3) == &payload &&
               fraclit_table_remove(table, -3) == 1 && fraclit_table_lookup(table, -3) == NULL,
           "the table");
    fraclit_table_destroy(table);
    puts(failures == 0 ? "c ok" : "c failed");
    return failures == 0 ? 0 : 1;
}
