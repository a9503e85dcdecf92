// SPDX-License-Identifier: MIT
// Why a text gives no value under options, as a Reason, and in words with the
// value's double where the default method's reason calls for it.
#include <fraclit/number.hpp>

#include "methods/methods.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace fraclit {
namespace {

Reason outOfRangeOf(const TranslateOptions& options) {
    switch (options.method) {
    case Method::exact:
        return Reason::lowestTermsDoNotFit;
    case Method::bounded:
        if (options.fit == Fit::uint32) {
            return Reason::negativeOrBeyondBound;
        }
        return options.maxNumerator != 0 || options.fit != Fit::none
                   ? Reason::beyondNumeratorBound
                   : Reason::closestNumeratorDoesNotFit;
    case Method::grid:
        return Reason::multipleNumeratorDoesNotFit;
    case Method::continuedFraction:
        break;
    }
    return Reason::valueDoesNotFit;
}

// The decimal's nearest double, read from its significant digits (at most
// DIGITS of them, and a sticky 1 when there are more, which rounds alike).
// False when the double overflows (`huge`) or underflows.
constexpr int64_t DIGITS = 800;

// An integer's decimal digits, a '-' before a negative one, into `digits`
// (21 bytes at least); the result is how many. Not to_chars, whose
// instantiations for the integers the shared library would export.
std::size_t decimalDigits(uint64_t magnitude, bool negative, char* digits) {
    char reversed[20];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t at = 0;
    if (negative) {
        digits[at++] = '-';
    }
    while (count != 0) {
        digits[at++] = reversed[--count];
    }
    return at;
}

std::size_t decimalDigits(int64_t number, char* digits) {
    const uint64_t magnitude =
        number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    return decimalDigits(magnitude, number < 0, digits);
}

struct NearestDouble {
    double value;
    bool read; // value holds it
    bool huge; // else: beyond the largest double (or below the least)
};

NearestDouble nearestDouble(const detail::Literal& literal) {
    char text[DIGITS + 32];
    std::size_t at = 0;
    if (literal.negative) {
        text[at++] = '-';
    }
    int64_t k = literal.firstNonzero;
    for (; k <= literal.lastNonzero && k < literal.firstNonzero + DIGITS; ++k) {
        text[at++] = static_cast<char>('0' + literal.digitAt(k));
    }
    if (k <= literal.lastNonzero) {
        text[at++] = '1'; // in digit k's place
        ++k;
    }
    // The last digit written stands in digit k - 1's place.
    const int64_t scale = literal.beforePoint - k + literal.exponent;
    text[at++] = 'e';
    at += decimalDigits(scale, text + at);
    double value = 0;
    const auto read = std::from_chars(text, text + at, value);
    if (read.ec == std::errc::result_out_of_range) {
        const int64_t magnitude = literal.beforePoint - literal.firstNonzero + literal.exponent;
        return {0, false, magnitude > 0};
    }
    return {value, read.ec == std::errc(), false};
}

// Appends as snprintf would, counting what doesn't fit.
struct Writer {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;

    void put(std::string_view text) {
        for (const char c : text) {
            if (length + 1 < size) {
                buffer[length] = c;
            }
            ++length;
        }
    }
    void putNumber(double number) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    void putNumber(int64_t number) {
        char digits[24];
        put(std::string_view(digits, decimalDigits(number, digits)));
    }
    void putNumber(uint64_t number) {
        char digits[24];
        put(std::string_view(digits, decimalDigits(number, false, digits)));
    }
    std::size_t finish() {
        if (size != 0) {
            buffer[length < size ? length : size - 1] = '\0';
        }
        return length;
    }
};

bool readDecimal(std::string_view text, const TranslateOptions& options, detail::Literal& literal) {
    return detail::admitLiteral(text, {options.syntax, options.decimalSeparator}, literal) !=
               NumberStatus::invalid &&
           !literal.ratio;
}

} // namespace

Reason reasonCode(std::string_view text, const TranslateOptions& options) noexcept {
    if (options.unusedIsInvalid && unusedOption(options) != OptionField::none) {
        return Reason::optionNotForMethod;
    }
    if (!detail::validOptions(options)) {
        return Reason::invalidOptions;
    }
    switch (translate(text, options).status) {
    case NumberStatus::ok:
    case NumberStatus::missing:
        return Reason::none;
    case NumberStatus::invalid:
        return detail::refusalOf(text, options);
    case NumberStatus::outOfMemory:
        return Reason::outOfMemory;
    case NumberStatus::outOfRange:
        break;
    }
    const Reason reason = outOfRangeOf(options);
    detail::Literal literal;
    if (reason != Reason::valueDoesNotFit || !readDecimal(text, options, literal)) {
        return reason;
    }
    const NearestDouble nearest = nearestDouble(literal);
    const bool outside =
        nearest.read ? nearest.value >= 0x1p63 || nearest.value < -0x1p63 : nearest.huge;
    return outside ? Reason::doubleOutsideRange : Reason::doubleTooSmall;
}

std::size_t describeReason(std::string_view text, const TranslateOptions& options, char* buffer,
                           std::size_t size) noexcept {
    Writer writer{buffer, size};
    const Reason reason = reasonCode(text, options);
    if (reason != Reason::doubleOutsideRange && reason != Reason::doubleTooSmall) {
        if (const char* words = reasonWords(reason)) {
            writer.put(words);
        }
        return writer.finish();
    }
    detail::Literal literal;
    const bool decimal = readDecimal(text, options, literal);
    const NearestDouble nearest = decimal ? nearestDouble(literal) : NearestDouble{0, false, false};
    if (nearest.read) {
        writer.put(reasonWords(Reason::valueDoesNotFit));
        writer.put(": its double, ");
        writer.putNumber(nearest.value);
        writer.put(reason == Reason::doubleOutsideRange
                       ? ", is outside -2^63 ... 2^63 - 1"
                       : ", is too small for a 64-bit denominator");
    } else {
        writer.put(reasonWords(reason));
    }
    TranslateOptions exact = options;
    exact.method = Method::exact;
    const Translation exactValue = translate(text, exact);
    if (exactValue.status == NumberStatus::ok) {
        writer.put(" (the exact method gives ");
        writer.putNumber(exactValue.fraction.numerator);
        writer.put("/");
        writer.putNumber(exactValue.fraction.denominator);
        writer.put(")");
    }
    return writer.finish();
}

} // namespace fraclit
