// SPDX-License-Identifier: MIT
// The options record's set-up across its growth: a record of an older layout
// lies between guard bytes, and the initialisers must write it whole and
// nothing beyond it.
#include <fraclit/fraclit.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The record as version 0.1 laid it out: the fields up to `reduce`.
struct OptionsOfVersion01 {
    uint32_t size;
    int32_t method;
    uint64_t max_denominator;
    int32_t syntax;
    int32_t decimal_separator;
    int32_t reduce;
};

// The record as version 0.2 laid it out: the fields up to `fit`.
struct OptionsOfVersion02 {
    uint32_t size;
    int32_t method;
    uint64_t max_denominator;
    int32_t syntax;
    int32_t decimal_separator;
    int32_t reduce;
    uint64_t max_numerator;
    uint64_t denominator;
    int32_t rounding;
    int32_t keep_denominator;
    int32_t fit;
};

constexpr unsigned char GUARD = 0xa5;

// The defaults as the library writes them: every field of
// FRACLIT_OPTIONS_INIT, the padding zero.
fraclit_options zeroPaddedDefaults() {
    fraclit_options defaults;
    std::memset(&defaults, 0, sizeof defaults);
    const fraclit_options fields = FRACLIT_OPTIONS_INIT;
    defaults.size = fields.size;
    defaults.method = fields.method;
    defaults.max_denominator = fields.max_denominator;
    defaults.syntax = fields.syntax;
    defaults.decimal_separator = fields.decimal_separator;
    defaults.reduce = fields.reduce;
    defaults.max_numerator = fields.max_numerator;
    defaults.denominator = fields.denominator;
    defaults.rounding = fields.rounding;
    defaults.keep_denominator = fields.keep_denominator;
    defaults.fit = fields.fit;
    defaults.missing_token_count = fields.missing_token_count;
    defaults.missing_tokens = fields.missing_tokens;
    defaults.missing = fields.missing;
    defaults.unused_invalid = fields.unused_invalid;
    return defaults;
}
constexpr std::size_t GUARD_SIZE = 32;

// A record of `size` bytes with GUARD_SIZE guard bytes on each side, every
// byte of the record itself set to `fill`.
struct Guarded {
    alignas(8) unsigned char bytes[GUARD_SIZE + sizeof(fraclit_options) + 64 + GUARD_SIZE];
    std::size_t size;

    Guarded(std::size_t recordSize, unsigned char fill) : bytes{}, size(recordSize) {
        std::memset(bytes, GUARD, sizeof bytes);
        std::memset(record(), fill, size);
    }
    unsigned char* record() { return bytes + GUARD_SIZE; }
    fraclit_options* options() { return reinterpret_cast<fraclit_options*>(record()); }
    // Whether every byte outside the record still holds GUARD.
    bool guardsHold() const {
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            const bool inside = i >= GUARD_SIZE && i < GUARD_SIZE + size;
            if (!inside && bytes[i] != GUARD) {
                return false;
            }
        }
        return true;
    }
};

TEST(COptionsInit, SizedWritesAnOlderRecordWholeAndNothingPastIt) {
    Guarded guarded(sizeof(OptionsOfVersion01), 0x7f);
    fraclit_options_init_sized(guarded.options(), sizeof(OptionsOfVersion01));
    EXPECT_TRUE(guarded.guardsHold()) << "a byte past the 0.1 record was written";
    OptionsOfVersion01 old;
    std::memcpy(&old, guarded.record(), sizeof old);
    EXPECT_EQ(old.size, sizeof(OptionsOfVersion01));
    EXPECT_EQ(old.method, FRACLIT_METHOD_CONTINUED_FRACTION);
    EXPECT_EQ(old.max_denominator, 0u);
    EXPECT_EQ(old.syntax, FRACLIT_SYNTAX_STRICT);
    EXPECT_EQ(old.decimal_separator, '.');
    EXPECT_EQ(old.reduce, 0);

    // The library takes that record as it stands: the later fields'
    // defaults, whatever the caller's memory holds past it.
    old.method = FRACLIT_METHOD_BOUNDED;
    old.max_denominator = 1000;
    std::memcpy(guarded.record(), &old, sizeof old);
    fraclit_fraction result{7, 7};
    EXPECT_EQ(fraclit_translate_with("3.14159265358979", 16, guarded.options(), &result),
              FRACLIT_OK);
    EXPECT_TRUE(result.numerator == 355 && result.denominator == 113);
}

TEST(COptionsInit, SizedCutsAtAnySize) {
    const fraclit_options defaults = zeroPaddedDefaults();
    for (std::size_t size = 0; size <= sizeof(fraclit_options) + 16; ++size) {
        Guarded guarded(size, 0x3c);
        fraclit_options_init_sized(guarded.options(), size);
        EXPECT_TRUE(guarded.guardsHold()) << "size " << size;
        if (size < sizeof(uint32_t)) {
            for (std::size_t i = 0; i < size; ++i) {
                EXPECT_EQ(guarded.record()[i], 0x3c) << "size " << size << ": nothing written";
            }
            continue;
        }
        const std::size_t written = size < sizeof defaults ? size : sizeof defaults;
        uint32_t recorded = 0;
        std::memcpy(&recorded, guarded.record(), sizeof recorded);
        EXPECT_EQ(recorded, written) << "size " << size;
        EXPECT_EQ(std::memcmp(guarded.record() + sizeof recorded,
                              reinterpret_cast<const unsigned char*>(&defaults) + sizeof recorded,
                              written - sizeof recorded),
                  0)
            << "size " << size;
        for (std::size_t i = written; i < size; ++i) {
            EXPECT_EQ(guarded.record()[i], 0x3c) << "size " << size << ": a newer caller's field";
        }
    }
    fraclit_options_init_sized(nullptr, sizeof(fraclit_options)); // does nothing
}

TEST(COptionsInit, TheMacroPassesTheCallersSize) {
    Guarded guarded(sizeof(fraclit_options), 0x7f);
    fraclit_options_init(guarded.options());
    EXPECT_TRUE(guarded.guardsHold());
    const fraclit_options defaults = zeroPaddedDefaults();
    EXPECT_EQ(guarded.options()->size, sizeof(fraclit_options));
    EXPECT_EQ(std::memcmp(guarded.record(), &defaults, sizeof defaults), 0);
}

// The function of the old name, as binaries built against 0.2 call it:
// exactly that version's record, however the record has grown since.
TEST(COptionsInit, TheUnsizedSymbolWritesTheVersion02Record) {
    Guarded guarded(sizeof(OptionsOfVersion02), 0x7f);
    (fraclit_options_init)(guarded.options());
    EXPECT_TRUE(guarded.guardsHold()) << "a byte past the 0.2 record was written";
    OptionsOfVersion02 old;
    std::memcpy(&old, guarded.record(), sizeof old);
    EXPECT_EQ(old.size, sizeof(OptionsOfVersion02));
    EXPECT_EQ(old.method, FRACLIT_METHOD_CONTINUED_FRACTION);
    EXPECT_EQ(old.decimal_separator, '.');
    EXPECT_EQ(old.rounding, FRACLIT_ROUNDING_HALF_EVEN);
    EXPECT_EQ(old.fit, FRACLIT_FIT_NONE);
    (fraclit_options_init)(nullptr); // does nothing
}

} // namespace
