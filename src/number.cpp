#include <fraclit/number.hpp>

#include "checked.hpp"
#include "magnitude.hpp"
#include "number_internal.hpp"
#include "pattern.hpp"
#include "string_internal.hpp"
#include <fraclit/string.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <numeric>
#include <string_view>

namespace fraclit {

using detail::fitsMagnitude;
using detail::fromMagnitude;
using detail::multiplyByPowerOfTen;
using detail::multiplyByTwosAndFives;

namespace detail {
const char* const LITERAL_PATTERN =
    "^( *)(-)?(((([0-9]+(\\.[0-9]+)?)|(\\.[0-9]+))(e((\\-|\\+)?([0-9]+)))?))( *)$";
}

namespace {

// The compiled literal pattern. A translation reads `numberReady` once
// (acquire) and then only the table, so it takes no lock; the mutex is taken
// only to compile or free the pattern, so that threads making their first
// translation at once compile it exactly once.
Pattern numberCompile{};
std::atomic<bool> numberReady{false};
std::mutex numberLock;

// Gives 0 when the pattern is compiled, now or before, else the engine's code.
int compileOnce(const char* text) {
    const std::lock_guard<std::mutex> guard(numberLock);
    if (numberReady.load(std::memory_order_relaxed)) {
        return 0;
    }
    const int code = compilePattern(&numberCompile, text);
    if (code == 0) {
        numberReady.store(true, std::memory_order_release);
    }
    return code;
}

// translateNumber may be called without initNumber, or after cleanupNumber; it
// compiles the pattern then rather than read a freed one. The built-in pattern
// is valid, so only an exhausted heap can make this fail, and a later call
// tries again.
bool ensurePatternCompiled() {
    return numberReady.load(std::memory_order_acquire) || compileOnce(detail::LITERAL_PATTERN) == 0;
}

} // namespace

const char* statusName(NumberStatus status) noexcept {
    switch (status) {
    case NumberStatus::ok:
        return "ok";
    case NumberStatus::invalid:
        return "invalid";
    case NumberStatus::outOfRange:
        return "outOfRange";
    case NumberStatus::noMemory:
        return "noMemory";
    }
    return "unknown";
}

void initNumber() noexcept {
    detail::initNumberWithPattern(detail::LITERAL_PATTERN);
}

void cleanupNumber() noexcept {
    const std::lock_guard<std::mutex> guard(numberLock);
    if (numberReady.load(std::memory_order_relaxed)) {
        numberReady.store(false, std::memory_order_relaxed);
        freePattern(&numberCompile);
    }
}

namespace {

// Divides up to `limit` factors of two and of five out of `value` (nonzero) and
// gives how many of each went: the greatest common divisor of `value` and
// 10^limit, taken out.
struct TwosAndFives {
    int64_t twos;
    int64_t fives;
};
TwosAndFives divideOutTwosAndFives(uint64_t& value, int64_t limit) {
    const int64_t twos = std::min<int64_t>(limit, std::countr_zero(value));
    value >>= twos;
    int64_t fives = 0;
    while (fives < limit && value % 5 == 0) {
        value /= 5;
        ++fives;
    }
    return {twos, fives};
}

bool hasNonzeroDigit(const char* first, const char* last) {
    return std::any_of(first, last, [](char c) { return c >= '1' && c <= '9'; });
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads `first`..`last` as the nearest double, whatever the current locale:
// from_chars always takes a full stop as the separator, unlike strtod. The read
// must use the whole range. A nonzero mantissa (its digits end at
// `mantissaLast`) that comes out as 0 has underflowed: out of range.
NumberStatus readDouble(const char* first, const char* last, const char* mantissaLast,
                        double& value) {
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        return NumberStatus::outOfRange;
    }
    if (error != std::errc{} || stop != last) {
        return NumberStatus::invalid;
    }
    if (value == 0.0 && hasNonzeroDigit(first, mantissaLast)) {
        return NumberStatus::outOfRange;
    }
    return NumberStatus::ok;
}

NumberStatus toFraction(double value, int64_t& numerator, uint64_t& denominator) {
    doubleToFraction(value, &numerator, &denominator);
    return denominator == 0 ? NumberStatus::outOfRange : NumberStatus::ok;
}

// The first way: the mantissa's convergent, scaled exactly by the exponent.
NumberStatus scaledMantissa(const detail::Literal& literal, Fraction& result) {
    double mantissa = 0.0;
    const NumberStatus read = detail::readMantissa(literal, mantissa);
    if (read != NumberStatus::ok) {
        return read;
    }
    int64_t numerator = 0;
    uint64_t denominator = 0;
    const NumberStatus expanded = toFraction(mantissa, numerator, denominator);
    if (expanded != NumberStatus::ok) {
        return expanded;
    }
    return detail::scaleByPowerOfTen(numerator, denominator, literal.exponent, result);
}

// The fallback when the first way doesn't fit: the convergent of the whole
// value, rounded to a double.
NumberStatus roundedValue(const detail::Literal& literal, Fraction& result) {
    double value = 0.0;
    const NumberStatus read = detail::readValue(literal, value);
    if (read != NumberStatus::ok) {
        return read;
    }
    int64_t numerator = 0;
    uint64_t denominator = 0;
    const NumberStatus expanded = toFraction(value, numerator, denominator);
    if (expanded == NumberStatus::ok) {
        result = {numerator, denominator};
    }
    return expanded;
}

template <typename Text> NumberStatus translateText(Text text, Fraction& result) {
    detail::Literal literal{};
    const NumberStatus admitted = detail::admitLiteral(text, literal);
    if (admitted != NumberStatus::ok) {
        return admitted;
    }
    const NumberStatus scaled = scaledMantissa(literal, result);
    return scaled == NumberStatus::outOfRange ? roundedValue(literal, result) : scaled;
}

} // namespace

namespace detail {

void initNumberWithPattern(const char* pattern) {
    const int code = compileOnce(pattern);
    if (code != 0) {
        std::fprintf(stderr, "Error compiling regex: %s\n", patternError(code));
        std::exit(1);
    }
}

NumberStatus admitLiteral(const char* text, Literal& literal) {
    if (text == nullptr) {
        return NumberStatus::invalid;
    }
    return admitLiteral(std::string_view(text), literal);
}

// A NUL byte is never trimmed and the pattern admits none, so a view holding
// one is invalid without a check of its own.
NumberStatus admitLiteral(std::string_view text, Literal& literal) {
    if (!ensurePatternCompiled()) {
        return NumberStatus::noMemory;
    }
    const TextRange range = trimmedRange({text.data(), text.data() + text.size()}, WHITE_SPACE);
    if (!matchPattern(&numberCompile, range.first, range.last) ||
        !splitLiteral(range.first, range.last, literal)) {
        return NumberStatus::invalid;
    }
    return NumberStatus::ok;
}

bool matchLiteral(const char* first, const char* last) {
    return matchPattern(&numberCompile, first, last);
}

// The mantissa reaches scaling as a pair that fits: 1 <= |p| <= 2^63 (or p = 0)
// over 1 <= q < 2^64. For an exponent of 39 or more a nonzero value is at least
// 10^39 / 2^64 > 2^63, and for -39 or less at most 2^63 / 10^39 < 2^-64, so both
// are out of range in any terms; a zero mantissa gives 0 over 1 either way. Every
// magnitude from EXPONENT_LIMIT up thus gives the same result, and reading a
// longer exponent costs nothing more than skipping its digits.
bool splitLiteral(const char* first, const char* last, Literal& literal) {
    const char* at = first;
    // The pattern admits spaces around the literal, which a narrowed
    // WHITE_SPACE may leave.
    while (at != last && *at == ' ') {
        ++at;
    }
    literal.first = at;
    if (at != last && *at == '-') {
        ++at;
    }
    while (at != last && (isDigit(*at) || *at == '.')) {
        ++at;
    }
    literal.mantissaLast = at;
    literal.exponent = 0;
    if (at != last && *at == 'e') {
        ++at;
        const bool negative = at != last && *at == '-';
        if (at != last && (*at == '+' || *at == '-')) {
            ++at;
        }
        const char* digits = at;
        int64_t magnitude = 0;
        for (; at != last && isDigit(*at); ++at) {
            magnitude = std::min(magnitude * 10 + (*at - '0'), EXPONENT_LIMIT);
        }
        if (at == digits) {
            return false;
        }
        literal.exponent = negative ? -magnitude : magnitude;
    }
    literal.last = at;
    while (at != last && *at == ' ') {
        ++at;
    }
    return at == last && literal.mantissaLast != literal.first;
}

NumberStatus readMantissa(const Literal& literal, double& value) {
    return readDouble(literal.first, literal.mantissaLast, literal.mantissaLast, value);
}

NumberStatus readValue(const Literal& literal, double& value) {
    return readDouble(literal.first, literal.last, literal.mantissaLast, value);
}

NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result) {
    const bool negative = numerator < 0;
    const uint64_t magnitude = detail::magnitudeOf(numerator);

    uint64_t plainNumerator = magnitude;
    uint64_t plainDenominator = denominator;
    const bool plainFits = exponent >= 0 ? multiplyByPowerOfTen(plainNumerator, exponent)
                                         : multiplyByPowerOfTen(plainDenominator, -exponent);
    if (plainFits && fitsMagnitude(plainNumerator, negative)) {
        result = {fromMagnitude(plainNumerator, negative), plainDenominator};
        return NumberStatus::ok;
    }

    // Lowest terms. With p/q coprime, gcd(p × 10^e, q) = gcd(10^e, q), which is
    // made of the twos and fives of q; likewise for a negative exponent on p.
    // So the reduced pair is found without ever forming 10^e.
    const uint64_t common = std::gcd(magnitude, denominator);
    uint64_t reducedNumerator = magnitude / common;
    uint64_t reducedDenominator = denominator / common;
    if (reducedNumerator == 0) {
        result = {0, 1};
        return NumberStatus::ok;
    }
    bool reducedFits = false;
    if (exponent >= 0) {
        const auto taken = divideOutTwosAndFives(reducedDenominator, exponent);
        reducedFits =
            multiplyByTwosAndFives(reducedNumerator, exponent - taken.twos, exponent - taken.fives);
    } else {
        const auto taken = divideOutTwosAndFives(reducedNumerator, -exponent);
        reducedFits = multiplyByTwosAndFives(reducedDenominator, -exponent - taken.twos,
                                             -exponent - taken.fives);
    }
    if (!reducedFits || !fitsMagnitude(reducedNumerator, negative)) {
        return NumberStatus::outOfRange;
    }
    result = {fromMagnitude(reducedNumerator, negative), reducedDenominator};
    return NumberStatus::ok;
}

} // namespace detail

Fraction translateNumber(const char* literal, NumberStatus& status) noexcept {
    Fraction result{0, 0};
    status = translateText(literal, result);
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

Fraction translateNumber(const char* literal) noexcept {
    NumberStatus ignored{};
    return translateNumber(literal, ignored);
}

Fraction translateNumber(std::string_view literal, NumberStatus& status) noexcept {
    Fraction result{0, 0};
    status = translateText(literal, result);
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

std::size_t translateNumbers(const std::string_view* literals, std::size_t count, Fraction* results,
                             NumberStatus* statuses) noexcept {
    std::size_t translated = 0;
    for (std::size_t i = 0; i < count; ++i) {
        results[i] = translateNumber(literals[i], statuses[i]);
        translated += statuses[i] == NumberStatus::ok ? 1 : 0;
    }
    return translated;
}

} // namespace fraclit
