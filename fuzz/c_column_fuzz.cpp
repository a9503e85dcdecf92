// SPDX-License-Identifier: MIT
// The C options record and the column call with hostile sizes and offsets:
// the record's bytes and its `size` come from the input, the record lies at
// the end of a heap block of exactly the bytes its size claims (so that a read
// past them is a sanitizer report), and so do the data, the offsets (negative,
// decreasing, anywhere up to the data's end) and the validity bitmap. Every
// element must get a status of the five, {0, 0} unless ok, missing when
// absent, invalid when its offsets can't be read, and otherwise what
// fraclit_translate_with gives its text (or missing, by the missing rule);
// the count is the ok ones'. The sized initialiser writes no byte past the
// size it is given, and the reason calls take the same record.
#include "fuzz_check.hpp"
#include "fuzz_input.hpp"

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include "interface/c_options.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Input = FuzzInput;

// memcpy for any count, a null source with 0 included.
void copy(void* to, const void* from, std::size_t count) {
    if (count != 0) {
        std::memcpy(to, from, count);
    }
}

// A heap block of exactly `size` bytes (at least 1), freed at the end.
struct Block {
    unsigned char* bytes;
    explicit Block(std::size_t size)
        : bytes(static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size))) {
        FUZZ_CHECK(bytes != nullptr);
    }
    ~Block() { std::free(bytes); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
};

// The sized initialiser into a block of exactly `size` bytes: nothing past
// it (the sanitizer sees a write beyond), and `size` set to what it wrote.
void checkInit(uint32_t size) {
    const std::size_t bytes = size % (sizeof(fraclit_options) + 32);
    Block block(bytes);
    std::memset(block.bytes, 0x5a, bytes);
    fraclit_options_init_sized(reinterpret_cast<fraclit_options*>(block.bytes), bytes);
    if (bytes >= sizeof(uint32_t)) {
        uint32_t written = 0;
        std::memcpy(&written, block.bytes, sizeof written);
        FUZZ_CHECK(written == (bytes < sizeof(fraclit_options) ? bytes : sizeof(fraclit_options)));
    } else {
        for (std::size_t i = 0; i < bytes; ++i) {
            FUZZ_CHECK(block.bytes[i] == 0x5a);
        }
    }
}

struct Column {
    std::vector<int64_t> offsets;
    std::vector<uint8_t> validity;
    bool withValidity;
    std::size_t count;
};

Column columnOf(Input& input, std::size_t dataSize) {
    Column column{};
    column.count = input.byte() % 80;
    column.withValidity = (input.byte() & 1) != 0;
    column.offsets.resize(column.count + 1);
    for (int64_t& offset : column.offsets) {
        const uint8_t kind = input.byte();
        const auto raw = static_cast<int64_t>(input.byte());
        // Mostly in range (increasing or not), sometimes negative.
        offset = kind % 8 == 0 ? -1 - raw : raw % static_cast<int64_t>(dataSize + 1);
    }
    column.validity.resize((column.count + 7) / 8);
    for (uint8_t& bits : column.validity) {
        bits = input.byte();
    }
    return column;
}

bool present(const Column& column, std::size_t i) {
    return !column.withValidity || (column.validity[i / 8] >> (i % 8) & 1) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input input{data, size};
    const auto claimed = input.value<uint32_t>();
    checkInit(claimed);

    // The record: the input's bytes for every field, the pointers our own
    // (a list of up to four texts from the input, a separator) or NULL.
    fraclit_options record;
    for (std::size_t i = 0; i < sizeof record; ++i) {
        reinterpret_cast<unsigned char*>(&record)[i] = input.byte();
    }
    record.size = claimed % (sizeof(fraclit_options) + 8);
    const std::string_view tokenText = input.rest(input.byte() % 16);
    fraclit_text tokens[4];
    const std::size_t tokenCount = tokenText.size() % 5;
    for (std::size_t i = 0; i < tokenCount; ++i) {
        const std::size_t from = i * tokenText.size() / (tokenCount + 1);
        tokens[i] = {tokenText.data() + from, tokenText.size() / (tokenCount + 1)};
    }
    record.missing_tokens = (record.missing_token_count & 1) != 0 ? nullptr : tokens;
    record.missing_token_count %= tokenCount + 2; // sometimes more than there are
    if (record.missing_token_count > tokenCount && record.missing_tokens != nullptr) {
        record.missing_token_count = tokenCount;
    }
    // The mixed separator our own too: up to four bytes of the input, or NULL.
    const std::string_view separator = input.rest(input.byte() % 5);
    record.mixed_separator = (record.mixed_separator_length & 1) != 0 ? nullptr : separator.data();
    record.mixed_separator_length =
        record.mixed_separator == nullptr ? record.mixed_separator_length : separator.size();
    // The record at the end of a block of exactly its claimed size, but for
    // the `size` field itself, which every record holds.
    std::size_t recordBytes =
        record.size < sizeof(fraclit_options) ? record.size : sizeof(fraclit_options);
    recordBytes = recordBytes < sizeof record.size ? sizeof record.size : recordBytes;
    Block recordBlock(recordBytes);
    copy(recordBlock.bytes, &record, recordBytes);
    const auto* options = reinterpret_cast<const fraclit_options*>(recordBlock.bytes);

    const std::string_view text = input.rest(input.byte());
    Block dataBlock(text.size());
    copy(dataBlock.bytes, text.data(), text.size());
    const char* bytes = reinterpret_cast<const char*>(dataBlock.bytes);
    const Column column = columnOf(input, text.size());
    const std::size_t count = column.count;
    Block offsetBlock((count + 1) * sizeof(int64_t));
    copy(offsetBlock.bytes, column.offsets.data(), (count + 1) * sizeof(int64_t));
    const auto* offsets = reinterpret_cast<const int64_t*>(offsetBlock.bytes);
    Block validityBlock(column.validity.size());
    copy(validityBlock.bytes, column.validity.data(), column.validity.size());
    const uint8_t* validity = column.withValidity ? validityBlock.bytes : nullptr;

    std::vector<fraclit_fraction> results(count + 1, fraclit_fraction{7, 7});
    std::vector<uint8_t> statuses(count + 1, 9);
    const std::size_t ok = fraclit_translate_column(bytes, offsets, validity, count, options,
                                                    results.data(), statuses.data());

    const fraclit::detail::CppOptions converted = fraclit::detail::toCpp(options);
    std::size_t expectedOk = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t status = statuses[i];
        FUZZ_CHECK(status <= FRACLIT_MISSING);
        FUZZ_CHECK(status == FRACLIT_OK ||
                   (results[i].numerator == 0 && results[i].denominator == 0));
        expectedOk += status == FRACLIT_OK ? 1 : 0;
        if (!present(column, i)) {
            FUZZ_CHECK(status == FRACLIT_MISSING);
            continue;
        }
        const int64_t first = column.offsets[i];
        const int64_t last = column.offsets[i + 1];
        if (first < 0 || last < first || !converted.known) {
            FUZZ_CHECK(status == FRACLIT_INVALID);
            continue;
        }
        const std::string_view element(bytes + first, static_cast<std::size_t>(last - first));
        if (fraclit::detail::isMissingElement(element, converted)) {
            FUZZ_CHECK(status == FRACLIT_MISSING);
            continue;
        }
        fraclit_fraction single{7, 7};
        const int32_t expected =
            fraclit_translate_with(element.data(), element.size(), options, &single);
        FUZZ_CHECK(status == expected);
        FUZZ_CHECK(results[i].numerator == single.numerator &&
                   results[i].denominator == single.denominator);
        // The reason calls take the same record and text.
        const int32_t reason = fraclit_reason_code(element.data(), element.size(), options);
        FUZZ_CHECK((reason == FRACLIT_REASON_NONE) == (expected == FRACLIT_OK));
        char words[64];
        const std::size_t length =
            fraclit_describe_reason(element.data(), element.size(), options, words, sizeof words);
        FUZZ_CHECK((length == 0) == (reason == FRACLIT_REASON_NONE));
    }
    FUZZ_CHECK(statuses[count] == 9); // nothing written past the count
    FUZZ_CHECK(ok == expectedOk);
    (void)fraclit_unused_option(options);
    return 0;
}
