// SPDX-License-Identifier: MIT
// Mixed numbers: a fraction's whole part, a separator and the rest.
#include <fraclit/mixed.hpp>

#include "arithmetic/magnitude.hpp"

#include <cstddef>
#include <cstdint>

namespace fraclit {
namespace {

// The text so far, kept within the buffer while its whole length is counted.
struct Writer {
    char* buffer;
    std::size_t size;
    std::size_t length;

    void put(char byte) {
        // The last byte stays reserved for the terminator; with size 0 or 1 nothing is stored.
        if (length + 1 < size) {
            buffer[length] = byte;
        }
        // Counts dropped bytes too, so finish can report the length the full text needs.
        ++length;
    }
    void put(std::string_view text) {
        for (const char byte : text) {
            put(byte);
        }
    }
    void putNumber(uint64_t value) {
        // UINT64_MAX has 20 digits, the most a value can need.
        char digits[20];
        std::size_t count = 0;
        // Runs at least once, so 0 still gives one digit.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) {
            put(digits[--count]);
        }
    }
    std::size_t finish() {
        if (size > 0) {
            // A cut text ends at size - 1: "-2 1/3" in 4 bytes leaves "-2 " and returns 6.
            buffer[length < size ? length : size - 1] = '\0';
        }
        return length;
    }
};

} // namespace

bool mixedSeparatorReadable(std::string_view separator) noexcept {
    if (separator.empty()) {
        return false;
    }
    // A digit would run into the numbers around it: 3/2 with separator "0" would read "101/2".
    for (const char byte : separator) {
        if ((byte >= '0' && byte <= '9') || byte == '/') {
            return false;
        }
    }
    return true;
}

std::size_t formatMixed(Fraction fraction, char* buffer, std::size_t size,
                        std::string_view separator) noexcept {
    Writer writer{buffer, size, 0};
    if (fraction.denominator == 0 || !mixedSeparatorReadable(separator)) {
        return writer.finish();
    }
    // Dividing the magnitude keeps the sign out of both parts: -7/3 gives 2 and 1, written "-2
    // 1/3" with a space.
    const uint64_t magnitude = detail::magnitudeOf(fraction.numerator);
    const uint64_t whole = magnitude / fraction.denominator;
    const uint64_t rest = magnitude % fraction.denominator;
    if (fraction.numerator < 0) {
        writer.put('-');
    }
    // A zero whole part is written only when nothing follows: 0/5 gives "0", 1/3 gives "1/3".
    if (whole != 0 || rest == 0) {
        writer.putNumber(whole);
        if (rest == 0) {
            return writer.finish();
        }
        writer.put(separator);
    }
    writer.putNumber(rest);
    writer.put('/');
    writer.putNumber(fraction.denominator);
    return writer.finish();
}

} // namespace fraclit
