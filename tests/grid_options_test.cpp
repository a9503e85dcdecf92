// SPDX-License-Identifier: MIT
// The grid and both bounds through the options record, in C++ and in C.
#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fraclit {
namespace {

// Checks that the option fields for the grid, the two bounds and the fit reach the arithmetic,
// first through translate and then through fraclit_translate_with. The C++ tests fill a
// TranslateOptions, with gridOf as the shortest valid grid setup, and the C tests go through
// translateWith. Expected fractions are small enough to work out by hand, and unusable options
// must come back as invalid. The last test shortens the C record's size to show which fields are
// then ignored.
TranslateOptions gridOf(uint64_t denominator) {
    TranslateOptions options;
    options.method = Method::grid;
    options.denominator = denominator;
    return options;
}

TEST(GridOptions, TranslateDispatchesTheNewFields) {
    // 5.19 * 16 = 83.04, which rounds to 83.
    EXPECT_EQ(translate("5.19", gridOf(16)).fraction, (Fraction{83, 16}));
    TranslateOptions kept = gridOf(16);
    kept.keepDenominator = true;
    EXPECT_EQ(translate("0.75", kept).fraction, (Fraction{12, 16}));
    kept.reduce = true; // reduce still has the last word
    EXPECT_EQ(translate("0.75", kept).fraction, (Fraction{3, 4}));
    TranslateOptions up = gridOf(16);
    up.rounding = Rounding::up;
    // Rounding up takes 83.04 to 84, and 84/16 reduces to 21/4.
    EXPECT_EQ(translate("5.19", up).fraction, (Fraction{21, 4}));

    TranslateOptions pair;
    pair.method = Method::bounded;
    pair.maxNumerator = 1000;
    // The next convergent of pi, 103993/33102, has a numerator far over 1000.
    EXPECT_EQ(translate("3.14159265358979", pair).fraction, (Fraction{355, 113}));
    // Zero lifts the numerator bound, leaving the int32 fit as the only limit: both terms of the
    // result below stay under 2^31.
    pair.maxNumerator = 0;
    pair.fit = Fit::int32;
    const Translation fitted = translate("3.14159265358979", pair);
    EXPECT_EQ(fitted.status, NumberStatus::ok);
    EXPECT_EQ(fitted.fraction, (Fraction{1434877259, 456735617}));
    pair.maxDenominator = 100; // the tighter of the bounds and the type's
    EXPECT_EQ(translate("3.14159265358979", pair).fraction, (Fraction{311, 99}));
    pair.fit = Fit::uint32;
    // An unsigned fit has no room for a negative numerator, so the value is refused rather than
    // brought to 0.
    EXPECT_EQ(translate("-1.5", pair).status, NumberStatus::outOfRange);
    TranslateOptions denominatorOnly;
    denominatorOnly.method = Method::bounded;
    denominatorOnly.maxDenominator = 8;
    // One bound is enough for this method. Among denominators up to 8, 26/5 = 5.2 misses by 0.01,
    // while 31/6 misses by about 0.023.
    EXPECT_EQ(translate("5.19", denominatorOnly).fraction, (Fraction{26, 5}));
}

// Ratios of the python syntax take the grid and both bounds as decimals do.
TEST(GridOptions, Ratios) {
    struct Case {
        const char* text;
        TranslateOptions options;
        NumberStatus status;
        Fraction fraction;
    };
    TranslateOptions whole = gridOf(1);
    TranslateOptions sixteenths = gridOf(16);
    TranslateOptions pair;
    pair.method = Method::bounded;
    pair.maxNumerator = 10;
    TranslateOptions unsignedPair;
    unsignedPair.method = Method::bounded;
    unsignedPair.fit = Fit::uint32;
    // On a grid of 1, -3.5 and 2.5 are ties and go to the even -4 and 2; 1/3 on sixteenths is
    // 5.33, so 5. With numerators up to 10, 22/7 becomes 3/1, but 23/2 = 11.5 lies beyond the
    // largest reachable value, 10/1, and is out of range instead of being clamped to it. Zero
    // still fits an unsigned pair.
    const Case cases[] = {
        {"-7/2", whole, NumberStatus::ok, {-4, 1}},
        {"5/2", whole, NumberStatus::ok, {2, 1}},
        {"83/16", sixteenths, NumberStatus::ok, {83, 16}},
        {"1/3", sixteenths, NumberStatus::ok, {5, 16}},
        {"100000000000000000000/3", whole, NumberStatus::outOfRange, {0, 0}},
        {"22/7", pair, NumberStatus::ok, {3, 1}},
        {"-1/3", pair, NumberStatus::ok, {-1, 3}},
        {"23/2", pair, NumberStatus::outOfRange, {0, 0}},
        {"-1/3", unsignedPair, NumberStatus::outOfRange, {0, 0}},
        {"0/5", unsignedPair, NumberStatus::ok, {0, 1}},
    };
    // Taken by value, because the syntax is set on each copy while the table stays const.
    for (Case c : cases) {
        c.options.syntax = Syntax::python;
        const Translation translation = translate(c.text, c.options);
        EXPECT_EQ(translation.status, c.status) << c.text;
        EXPECT_EQ(translation.fraction, c.fraction) << c.text;
    }
}

TEST(GridOptions, InvalidOptions) {
    EXPECT_EQ(translate("1.5", gridOf(0)).status, NumberStatus::invalid);
    TranslateOptions rounding = gridOf(16);
    rounding.rounding = static_cast<Rounding>(5);
    EXPECT_EQ(translate("1.5", rounding).status, NumberStatus::invalid);
    TranslateOptions unbounded;
    unbounded.method = Method::bounded;
    // The bounded method with neither a bound nor a fit has nothing to limit it, which counts as
    // invalid.
    EXPECT_EQ(translate("1.5", unbounded).status, NumberStatus::invalid);
    unbounded.fit = static_cast<Fit>(4);
    // A usable bound is given so that only the unknown fit can cause the rejection.
    unbounded.maxDenominator = 10;
    EXPECT_EQ(translate("1.5", unbounded).status, NumberStatus::invalid);
}

// The result starts as 7/7, which equals none of the fractions the callers compare with, so a call
// that left it unwritten would show. The text's length comes from strlen, so it can't contain a
// NUL.
fraclit_fraction translateWith(const char* text, const fraclit_options& options, int32_t& status) {
    fraclit_fraction result{7, 7};
    status = fraclit_translate_with(text, std::strlen(text), &options, &result);
    return result;
}

TEST(GridOptions, TheCRecord) {
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    options.method = FRACLIT_METHOD_GRID;
    options.denominator = 32;
    options.rounding = FRACLIT_ROUNDING_TOWARD_ZERO;
    int32_t status = -1;
    fraclit_fraction result = translateWith("22.345", options, status);
    EXPECT_EQ(status, FRACLIT_OK);
    // 22.345 * 32 = 715.04, cut to 715.
    EXPECT_EQ(result.numerator, 715);
    EXPECT_EQ(result.denominator, 32u);
    options.keep_denominator = 1;
    result = translateWith("0.5", options, status);
    EXPECT_EQ(result.numerator, 16);
    EXPECT_EQ(result.denominator, 32u);
    options.rounding = 9;
    translateWith("0.5", options, status);
    EXPECT_EQ(status, FRACLIT_INVALID);

    fraclit_options pair;
    fraclit_options_init(&pair);
    pair.method = FRACLIT_METHOD_BOUNDED;
    pair.fit = FRACLIT_FIT_UINT32;
    result = translateWith("3.14159265358979", pair, status);
    EXPECT_EQ(status, FRACLIT_OK);
    EXPECT_LE(result.numerator, int64_t{UINT32_MAX});
    pair.fit = 7;
    translateWith("1", pair, status);
    EXPECT_EQ(status, FRACLIT_INVALID);
    // The unknown fit has to be cleared first, or the record would be refused again.
    pair.fit = FRACLIT_FIT_NONE;
    pair.max_numerator = 3;
    result = translateWith("2.9", pair, status);
    // With numerators up to 3, 3/1 misses 2.9 by 0.1, closer than 2/1 or 3/2.
    EXPECT_EQ(result.numerator, 3);
    EXPECT_EQ(result.denominator, 1u);
}

TEST(GridOptions, AnOlderShorterRecordKeepsTheDefaults) {
    // A caller built before the grid's fields: its size ends at `reduce`, and
    // whatever lies past it is never read.
    fraclit_options options = FRACLIT_OPTIONS_INIT;
    // The size is the end of `reduce` in bytes, so the fields set past it below must have no
    // effect.
    options.size = static_cast<uint32_t>(offsetof(fraclit_options, reduce) + sizeof(int32_t));
    options.method = FRACLIT_METHOD_BOUNDED;
    options.max_denominator = 8;
    options.max_numerator = 1;
    // Out-of-range values for fit and rounding are rejected when read, as the tests above show, so
    // an OK status proves that these were skipped.
    options.fit = 99;
    options.rounding = 99;
    int32_t status = -1;
    const fraclit_fraction result = translateWith("5.19", options, status);
    EXPECT_EQ(status, FRACLIT_OK);
    EXPECT_EQ(result.numerator, 26);
    EXPECT_EQ(result.denominator, 5u);
    options.method = FRACLIT_METHOD_GRID;
    options.denominator = 16;
    translateWith("5.19", options, status);
    EXPECT_EQ(status, FRACLIT_INVALID); // the record can't say which denominator
}

} // namespace
} // namespace fraclit
