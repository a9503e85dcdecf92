#include "number.hpp"

#include "number_internal.hpp"
#include "string.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>

#include <regex.h>

namespace fraclit {

namespace detail {
const char* const LITERAL_PATTERN =
    "^( *)(-)?(((([0-9]+(\\.[0-9]+)?)|(\\.[0-9]+))(e((\\-|\\+)?([0-9]+)))?))( *)$";
}

namespace {

// The compiled literal pattern, valid while numberCompiled is true.
regex_t numberCompile;
bool numberCompiled = false;

int compilePattern(const char* pattern) {
    const int code = regcomp(&numberCompile, pattern, REG_EXTENDED);
    numberCompiled = code == 0;
    return code;
}

[[noreturn]] void failCompilation(int code) {
    char message[1024];
    regerror(code, &numberCompile, message, sizeof message);
    std::fprintf(stderr, "Error compiling regex: %s\n", message);
    std::exit(1);
}

// translateNumber may be called without initNumber, or after cleanupNumber; it
// compiles the pattern then rather than read a freed one. The built-in pattern
// is valid, so only an exhausted heap can make this fail.
bool ensurePatternCompiled() {
    return numberCompiled || compilePattern(detail::LITERAL_PATTERN) == 0;
}

constexpr double TWO_TO_63 = 0x1p63;
constexpr double TWO_TO_64 = 0x1p64;

bool fitsNumerator(double value) {
    return value >= -TWO_TO_63 && value < TWO_TO_63;
}
bool fitsDenominator(double value) {
    return value >= 1.0 && value < TWO_TO_64;
}

} // namespace

void initNumber() {
    detail::initNumberWithPattern(detail::LITERAL_PATTERN);
}

void cleanupNumber() {
    if (numberCompiled) {
        regfree(&numberCompile);
        numberCompiled = false;
    }
}

// Each operation below stands on its own and is rounded by itself; the build
// turns floating-point contraction off for this file so that no multiply-add
// is fused and the convergents are the same on every machine.
void doubleToFraction(double input, int64_t* numerator, uint64_t* denominator) {
    const double sign = input < 0.0 ? -1.0 : 1.0;
    const double target = std::fabs(input);
    const double tolerance = 1e-10 * target;
    double rest = target;
    double h1 = 1.0, h2 = 0.0;
    double k1 = 0.0, k2 = 1.0;
    double num = 0.0, den = 1.0;
    for (;;) {
        const double term = std::floor(rest);
        num = term * h1 + h2;
        den = term * k1 + k2;
        const double difference = rest - term;
        rest = difference == 0.0 ? HUGE_VAL : 1.0 / difference;
        h2 = h1;
        h1 = num;
        k2 = k1;
        k1 = den;
        // Written so that a NaN error also stops the expansion.
        if (!(std::fabs(target - num / den) > tolerance)) {
            break;
        }
        // Denominators only grow from the second convergent on (every later
        // term is at least 1), so once one reaches 2^64 no convergent can fit
        // any more: the result is 0 and 0 whenever the expansion would stop.
        // Stopping here bounds the loop for every input.
        if (den >= TWO_TO_64) {
            break;
        }
    }
    const double signedNum = num * sign;
    if (!fitsNumerator(signedNum) || !fitsDenominator(den)) {
        *numerator = 0;
        *denominator = 0;
        return;
    }
    *numerator = static_cast<int64_t>(signedNum);
    *denominator = static_cast<uint64_t>(den);
}

namespace {

constexpr int64_t LARGEST_POWER_OF_TEN = 19; // 10^19 < 2^64 < 10^20
constexpr auto POWERS_OF_TEN = [] {
    std::array<uint64_t, LARGEST_POWER_OF_TEN + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();
constexpr int64_t LARGEST_POWER_OF_FIVE = 27; // 5^27 < 2^64 < 5^28
constexpr int64_t LARGEST_POWER_OF_TWO = 63;

constexpr uint64_t LARGEST_NEGATIVE_MAGNITUDE = 1ULL << 63;
constexpr uint64_t LARGEST_POSITIVE_MAGNITUDE = LARGEST_NEGATIVE_MAGNITUDE - 1;

bool multiplyChecked(uint64_t& value, uint64_t factor) {
    return !__builtin_mul_overflow(value, factor, &value);
}

bool multiplyByPowerOfTen(uint64_t& value, int64_t power) {
    if (value == 0) {
        return true;
    }
    return power <= LARGEST_POWER_OF_TEN &&
           multiplyChecked(value, POWERS_OF_TEN[static_cast<std::size_t>(power)]);
}

uint64_t powerOfFive(int64_t power) {
    uint64_t result = 1;
    for (int64_t i = 0; i < power; ++i) {
        result *= 5;
    }
    return result;
}

// value × 2^twos × 5^fives, false when the product exceeds uint64.
bool multiplyByTwosAndFives(uint64_t& value, int64_t twos, int64_t fives) {
    if (value == 0) {
        return true;
    }
    return twos <= LARGEST_POWER_OF_TWO && fives <= LARGEST_POWER_OF_FIVE &&
           multiplyChecked(value, 1ULL << twos) && multiplyChecked(value, powerOfFive(fives));
}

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

bool fitsMagnitude(uint64_t magnitude, bool negative) {
    return magnitude <= (negative ? LARGEST_NEGATIVE_MAGNITUDE : LARGEST_POSITIVE_MAGNITUDE);
}

int64_t fromMagnitude(uint64_t magnitude, bool negative) {
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

bool hasNonzeroDigit(const char* first, const char* last) {
    return std::any_of(first, last, [](char c) { return c >= '1' && c <= '9'; });
}

NumberStatus translateTrimmed(char* text, Fraction& result) {
    switch (detail::matchLiteral(text)) {
    case detail::MatchOutcome::match:
        break;
    case detail::MatchOutcome::noMemory:
        return NumberStatus::noMemory;
    case detail::MatchOutcome::noMatch:
    case detail::MatchOutcome::error:
        return NumberStatus::invalid;
    }
    const int64_t exponent = detail::splitExponent(text);
    double mantissa = 0.0;
    const NumberStatus read = detail::readMantissa(text, mantissa);
    if (read != NumberStatus::ok) {
        return read;
    }
    int64_t numerator = 0;
    uint64_t denominator = 0;
    doubleToFraction(mantissa, &numerator, &denominator);
    if (denominator == 0) {
        return NumberStatus::outOfRange;
    }
    return detail::scaleByPowerOfTen(numerator, denominator, exponent, result);
}

} // namespace

namespace detail {

void initNumberWithPattern(const char* pattern) {
    if (numberCompiled) {
        return;
    }
    const int code = compilePattern(pattern);
    if (code != 0) {
        failCompilation(code);
    }
}

MatchOutcome matchLiteral(const char* text) {
    switch (regexec(&numberCompile, text, 0, nullptr, 0)) {
    case 0:
        return MatchOutcome::match;
    case REG_NOMATCH:
        return MatchOutcome::noMatch;
    case REG_ESPACE:
        return MatchOutcome::noMemory;
    default:
        return MatchOutcome::error;
    }
}

// The mantissa reaches scaling as a pair that fits: 1 <= |p| <= 2^63 (or p = 0)
// over 1 <= q < 2^64. For an exponent of 39 or more a nonzero value is at least
// 10^39 / 2^64 > 2^63, and for -39 or less at most 2^63 / 10^39 < 2^-64, so both
// are out of range in any terms; a zero mantissa gives 0 over 1 either way. Every
// magnitude from EXPONENT_LIMIT up thus gives the same result, and reading a
// longer exponent costs nothing more than skipping its digits.
int64_t splitExponent(char* text) {
    char* marker = std::strchr(text, 'e');
    if (marker == nullptr) {
        return 0;
    }
    *marker = '\0';
    const char* digit = marker + 1;
    const bool negative = *digit == '-';
    if (*digit == '+' || *digit == '-') {
        ++digit;
    }
    int64_t magnitude = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit) {
        magnitude = std::min(magnitude * 10 + (*digit - '0'), EXPONENT_LIMIT);
    }
    return negative ? -magnitude : magnitude;
}

NumberStatus readMantissa(const char* text, double& value) {
    // The pattern admits leading spaces that a narrowed WHITE_SPACE may leave.
    while (*text == ' ') {
        ++text;
    }
    const char* end = text + std::strlen(text);
    // from_chars always reads a full stop as the separator, unlike strtod,
    // which follows the locale a host program may have set.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error == std::errc::result_out_of_range) {
        return NumberStatus::outOfRange;
    }
    if (error != std::errc{}) {
        return NumberStatus::invalid;
    }
    if (value == 0.0 && hasNonzeroDigit(text, stop)) {
        return NumberStatus::outOfRange;
    }
    return NumberStatus::ok;
}

NumberStatus scaleByPowerOfTen(int64_t numerator, uint64_t denominator, int64_t exponent,
                               Fraction& result) {
    const bool negative = numerator < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);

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

Fraction translateNumber(const char* literal, NumberStatus& status) {
    if (literal == nullptr) {
        status = NumberStatus::invalid;
        return {0, 0};
    }
    if (!ensurePatternCompiled()) {
        status = NumberStatus::noMemory;
        return {0, 0};
    }
    char* copy = cloneString(literal);
    if (copy == nullptr) {
        status = NumberStatus::noMemory;
        return {0, 0};
    }
    stripString(copy, WHITE_SPACE);
    Fraction result{0, 0};
    status = translateTrimmed(copy, result);
    std::free(copy);
    return status == NumberStatus::ok ? result : Fraction{0, 0};
}

Fraction translateNumber(const char* literal) {
    NumberStatus ignored{};
    return translateNumber(literal, ignored);
}

int64_t gcd(int64_t left, int64_t right) {
    while (right != 0) {
        const int64_t carry = right;
        // Every remainder by -1 is 0; computing INT64_MIN % -1 would trap.
        right = right == -1 ? 0 : left % right;
        left = carry;
    }
    return left;
}

void simplifyFraction(int64_t* numerator, int64_t* denominator) {
    const int64_t divisor = gcd(*numerator, *denominator);
    if (divisor == 0) {
        return;
    }
    // Only INT64_MIN / -1 overflows.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    if (divisor == -1 && (*numerator == lowest || *denominator == lowest)) {
        return;
    }
    *numerator /= divisor;
    *denominator /= divisor;
}

} // namespace fraclit
