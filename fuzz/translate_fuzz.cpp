// SPDX-License-Identifier: MIT
// Any bytes as a literal. The C library's regexec of the literal pattern is
// the oracle for what is admitted, and the text's own value, computed here
// independently in long double, is the oracle for what an ok result holds and
// for which literals may be out of range. The same bytes are then read under
// a syntax and a separator drawn from them: the strict syntax with a decimal
// comma against regexec of the text with its full stops and commas swapped,
// and the python syntax against regexec of a pattern of its own (and a zero
// denominator refused), each value against the strict syntax's for the same
// decimal.
#include "fuzz_check.hpp"
#include "reader/reading.hpp"

#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "methods/number_internal.hpp"
#include "pattern/pattern.hpp"
#include "platform/isa.hpp"
#include "reader/literal.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>

#include <regex.h>

namespace {

const regex_t& oracle() {
    static regex_t compiled;
    static const bool ready =
        regcomp(&compiled, fraclit::detail::LITERAL_PATTERN, REG_EXTENDED) == 0;
    FUZZ_CHECK(ready);
    return compiled;
}

bool isWhiteSpace(char c) {
    return c != '\0' && std::strchr(" \t\n\r\f\v", c) != nullptr;
}

std::string referenceTrim(const char* text) {
    std::string trimmed = text;
    std::size_t first = 0;
    while (first < trimmed.size() && isWhiteSpace(trimmed[first])) {
        ++first;
    }
    std::size_t end = trimmed.size();
    while (end > first && isWhiteSpace(trimmed[end - 1])) {
        --end;
    }
    return trimmed.substr(first, end - first);
}

// The value of an admitted literal: the mantissa read in long double (more
// precise than the double the library reads) times the power of ten.
long double referenceValue(const std::string& literal) {
    std::string mantissa = literal;
    long exponent = 0;
    const std::size_t marker = literal.find('e');
    if (marker != std::string::npos) {
        mantissa = literal.substr(0, marker);
        const char* digits = literal.c_str() + marker + 1;
        const bool negative = *digits == '-';
        if (*digits == '+' || *digits == '-') {
            ++digits;
        }
        for (; *digits >= '0' && *digits <= '9'; ++digits) {
            exponent = std::min(exponent * 10 + (*digits - '0'), 100000L);
        }
        exponent = negative ? -exponent : exponent;
    }
    const long double value = std::strtold(mantissa.c_str(), nullptr);
    // 0 × 10^huge would be 0 × inf.
    return value == 0.0L ? 0.0L : value * std::pow(10.0L, exponent);
}

// The exact value against translateNumber and approximateNumber. All admit
// the same texts; approximateNumber with no bound to speak of gives the exact
// value whenever it fits; and
// where a literal has no exponent and its exact value is at most 1 in
// magnitude with a denominator of at most 10^4 in lowest terms, the
// continued fraction stops exactly there: the two results are equal.
void checkExact(const char* text, const std::string& trimmed, fraclit::NumberStatus status,
                fraclit::Fraction approximate) {
    fraclit::NumberStatus exactStatus = fraclit::NumberStatus::noMemory;
    const fraclit::Fraction exact = fraclit::translateExact(text, exactStatus);
    FUZZ_CHECK((exactStatus == fraclit::NumberStatus::invalid) ==
               (status == fraclit::NumberStatus::invalid));
    if (exactStatus != fraclit::NumberStatus::ok) {
        FUZZ_CHECK(exact.numerator == 0 && exact.denominator == 0);
        return;
    }
    FUZZ_CHECK(exact.denominator != 0);
    // With every denominator allowed, the closest fraction is the value itself.
    fraclit::NumberStatus closestStatus = fraclit::NumberStatus::noMemory;
    const fraclit::Fraction closest = fraclit::approximateNumber(text, UINT64_MAX, closestStatus);
    FUZZ_CHECK(closestStatus == fraclit::NumberStatus::ok);
    FUZZ_CHECK(closest.numerator == exact.numerator && closest.denominator == exact.denominator);
    const uint64_t magnitude = exact.numerator < 0 ? 0 - static_cast<uint64_t>(exact.numerator)
                                                   : static_cast<uint64_t>(exact.numerator);
    FUZZ_CHECK(std::gcd(magnitude, exact.denominator) == 1);
    const bool small = trimmed.find('e') == std::string::npos && magnitude <= exact.denominator &&
                       exact.denominator <= 10000;
    if (small) {
        FUZZ_CHECK(status == fraclit::NumberStatus::ok);
        FUZZ_CHECK(approximate.numerator == exact.numerator &&
                   approximate.denominator == exact.denominator);
    }
}

// Bounds from the whole range, the edges of 32 and 64 bits among them.
constexpr uint64_t BOUNDS[] = {1,
                               2,
                               7,
                               1000,
                               (uint64_t{1} << 32) - 1,
                               uint64_t{1} << 32,
                               (uint64_t{1} << 32) + 1,
                               (uint64_t{1} << 63) - 1,
                               uint64_t{1} << 63,
                               (uint64_t{1} << 63) + 1,
                               UINT64_MAX - 1,
                               UINT64_MAX};

// approximateNumber under each bound: it admits what translateNumber admits,
// and an ok result is in lowest terms within the bound, equal to the exact
// value when that fits the bound, and no farther from the value than the
// 1 / (bound + 1) that some fraction within the bound always comes.
void checkBounds(const char* text, fraclit::NumberStatus status, const std::string& trimmed) {
    fraclit::NumberStatus exactStatus = fraclit::NumberStatus::noMemory;
    const fraclit::Fraction exact = fraclit::translateExact(text, exactStatus);
    const long double expected =
        status == fraclit::NumberStatus::invalid ? 0.0L : referenceValue(trimmed);
    for (const uint64_t bound : BOUNDS) {
        fraclit::NumberStatus closestStatus = fraclit::NumberStatus::noMemory;
        const fraclit::Fraction closest = fraclit::approximateNumber(text, bound, closestStatus);
        FUZZ_CHECK((closestStatus == fraclit::NumberStatus::invalid) ==
                   (status == fraclit::NumberStatus::invalid));
        FUZZ_CHECK(closestStatus != fraclit::NumberStatus::noMemory);
        if (closestStatus != fraclit::NumberStatus::ok) {
            FUZZ_CHECK(closest.numerator == 0 && closest.denominator == 0);
            continue;
        }
        FUZZ_CHECK(closest.denominator >= 1 && closest.denominator <= bound);
        const uint64_t magnitude = closest.numerator < 0
                                       ? 0 - static_cast<uint64_t>(closest.numerator)
                                       : static_cast<uint64_t>(closest.numerator);
        FUZZ_CHECK(std::gcd(magnitude, closest.denominator) == 1);
        if (exactStatus == fraclit::NumberStatus::ok && exact.denominator <= bound) {
            FUZZ_CHECK(closest.numerator == exact.numerator &&
                       closest.denominator == exact.denominator);
        }
        if (bound <= (uint64_t{1} << 32) + 1 && std::fabs(expected) < 0x1p40L) {
            const long double actual = static_cast<long double>(closest.numerator) /
                                       static_cast<long double>(closest.denominator);
            const long double slack = 1e-15L * (std::fabs(expected) + 1.0L);
            FUZZ_CHECK(std::fabs(actual - expected) <=
                       1.0L / (static_cast<long double>(bound) + 1.0L) + slack);
        }
    }
}

// The grid under each denominator and rounding: it admits what
// translateNumber admits, and an ok result stands on the grid (its
// denominator divides D), within a step of the value and on the side its
// rounding names, the nearest roundings within half a step.
void checkGrid(const char* text, fraclit::NumberStatus status, const std::string& trimmed) {
    const long double expected =
        status == fraclit::NumberStatus::invalid ? 0.0L : referenceValue(trimmed);
    const fraclit::Rounding roundings[] = {fraclit::Rounding::halfEven, fraclit::Rounding::halfUp,
                                           fraclit::Rounding::down, fraclit::Rounding::up,
                                           fraclit::Rounding::towardZero};
    for (const uint64_t denominator : {uint64_t{1}, uint64_t{2}, uint64_t{16}, uint64_t{100},
                                       uint64_t{1} << 32, uint64_t{1} << 63, UINT64_MAX}) {
        for (const fraclit::Rounding rounding : roundings) {
            fraclit::TranslateOptions options;
            options.method = fraclit::Method::grid;
            options.denominator = denominator;
            options.rounding = rounding;
            const fraclit::Translation grid = fraclit::translate(text, options);
            FUZZ_CHECK((grid.status == fraclit::NumberStatus::invalid) ==
                       (status == fraclit::NumberStatus::invalid));
            if (grid.status != fraclit::NumberStatus::ok) {
                FUZZ_CHECK(grid.fraction.numerator == 0 && grid.fraction.denominator == 0);
                continue;
            }
            FUZZ_CHECK(grid.fraction.denominator >= 1 &&
                       denominator % grid.fraction.denominator == 0);
            if (denominator > (uint64_t{1} << 32) || std::fabs(expected) >= 0x1p40L) {
                continue;
            }
            const long double step = 1.0L / static_cast<long double>(denominator);
            const long double slack = 1e-15L * (std::fabs(expected) + 1.0L);
            const long double difference = static_cast<long double>(grid.fraction.numerator) /
                                               static_cast<long double>(grid.fraction.denominator) -
                                           expected;
            FUZZ_CHECK(std::fabs(difference) <= step + slack);
            switch (rounding) {
            case fraclit::Rounding::halfEven:
            case fraclit::Rounding::halfUp:
                FUZZ_CHECK(std::fabs(difference) <= step / 2 + slack);
                break;
            case fraclit::Rounding::down:
                FUZZ_CHECK(difference <= slack);
                break;
            case fraclit::Rounding::up:
                FUZZ_CHECK(difference >= -slack);
                break;
            case fraclit::Rounding::towardZero:
                FUZZ_CHECK(expected >= 0 ? difference <= slack : difference >= -slack);
                break;
            }
        }
    }
}

// Both bounds and the fits: the same texts admitted, an ok result within its
// bounds and in lowest terms.
void checkBothBounds(const char* text, fraclit::NumberStatus status) {
    struct Bounds {
        uint64_t maxDenominator;
        uint64_t maxNumerator;
        fraclit::Fit fit;
        int64_t lowest; // the least numerator the bounds allow
    };
    const Bounds all[] = {
        {1000, 1000, fraclit::Fit::none, -1000},
        {UINT64_MAX, 1, fraclit::Fit::none, -1},
        {0, uint64_t{1} << 40, fraclit::Fit::none, -(int64_t{1} << 40)},
        {0, 0, fraclit::Fit::int32, INT32_MIN},
        {0, 0, fraclit::Fit::uint32, 0},
        {0, 0, fraclit::Fit::int16, INT16_MIN},
    };
    for (const Bounds& bounds : all) {
        fraclit::TranslateOptions options;
        options.method = fraclit::Method::bounded;
        options.maxDenominator = bounds.maxDenominator;
        options.maxNumerator = bounds.maxNumerator;
        options.fit = bounds.fit;
        const fraclit::Translation closest = fraclit::translate(text, options);
        FUZZ_CHECK((closest.status == fraclit::NumberStatus::invalid) ==
                   (status == fraclit::NumberStatus::invalid));
        if (closest.status != fraclit::NumberStatus::ok) {
            FUZZ_CHECK(closest.fraction.numerator == 0 && closest.fraction.denominator == 0);
            continue;
        }
        const int64_t highest = bounds.fit == fraclit::Fit::int32    ? INT32_MAX
                                : bounds.fit == fraclit::Fit::uint32 ? UINT32_MAX
                                : bounds.fit == fraclit::Fit::int16  ? INT16_MAX
                                                                     : -bounds.lowest;
        const uint64_t mostDenominator = bounds.fit == fraclit::Fit::none
                                             ? bounds.maxDenominator
                                             : static_cast<uint64_t>(highest);
        FUZZ_CHECK(closest.fraction.numerator >= bounds.lowest &&
                   closest.fraction.numerator <= highest);
        FUZZ_CHECK(closest.fraction.denominator >= 1 &&
                   (mostDenominator == 0 || closest.fraction.denominator <= mostDenominator));
        const uint64_t magnitude = closest.fraction.numerator < 0
                                       ? 0 - static_cast<uint64_t>(closest.fraction.numerator)
                                       : static_cast<uint64_t>(closest.fraction.numerator);
        FUZZ_CHECK(std::gcd(magnitude, closest.fraction.denominator) == 1);
    }
}

// Over the whole input as a range, NULs and all: what the C text gives when
// there is no NUL, invalid when there is one; and the batch call gives the
// same, in its lanes too.
void checkRange(const std::string& input, fraclit::NumberStatus status, fraclit::Fraction result) {
    const std::string_view view(input);
    fraclit::NumberStatus rangeStatus = fraclit::NumberStatus::noMemory;
    const fraclit::Fraction range = fraclit::translateNumber(view, rangeStatus);
    if (input.find('\0') == std::string::npos) {
        FUZZ_CHECK(rangeStatus == status && range == result);
    } else {
        FUZZ_CHECK(rangeStatus == fraclit::NumberStatus::invalid && range.denominator == 0);
    }
    fraclit::Fraction batch{-1, 1};
    fraclit::NumberStatus batchStatus = fraclit::NumberStatus::noMemory;
    const std::size_t ok = fraclit::translateNumbers(&view, 1, &batch, &batchStatus);
    FUZZ_CHECK(batchStatus == rangeStatus && batch == range);
    FUZZ_CHECK(ok == (rangeStatus == fraclit::NumberStatus::ok ? 1u : 0u));
}

// The clones of the continued fraction on the input's bytes read as doubles
// (its first 8, then each next 8), and the mantissa's fast paths (the small
// quotient's shortcut among them) against from_chars and the expansion: all
// give the same results.
void checkClones(const std::string& input) {
    double values[9] = {};
    std::size_t count = 0;
    for (std::size_t at = 0; at + 8 <= input.size() && count < 9; at += 8) {
        std::memcpy(&values[count++], input.data() + at, 8);
    }
    int64_t laneNumerators[9];
    uint64_t laneDenominators[9];
    fraclit::detail::continuedFractionLanes(values, laneNumerators, laneDenominators, count);
    for (std::size_t i = 0; i < count; ++i) {
        int64_t baseNumerator = -1;
        uint64_t baseDenominator = 1;
        int64_t sse41Numerator = -2;
        uint64_t sse41Denominator = 2;
        fraclit::detail::continuedFractionBaseline(values[i], &baseNumerator, &baseDenominator);
        fraclit::detail::continuedFractionSse41(values[i], &sse41Numerator, &sse41Denominator);
        FUZZ_CHECK(baseNumerator == sse41Numerator && baseDenominator == sse41Denominator);
        FUZZ_CHECK(baseNumerator == laneNumerators[i] && baseDenominator == laneDenominators[i]);
        // Today's floating expansion, the integer one's reference.
        int64_t floatingNumerator = -3;
        uint64_t floatingDenominator = 3;
        fraclit::detail::floatingContinuedFractionBaseline(values[i], &floatingNumerator,
                                                           &floatingDenominator);
        FUZZ_CHECK(baseNumerator == floatingNumerator && baseDenominator == floatingDenominator);
    }
    fraclit::detail::Literal literal{};
    if (fraclit::detail::admitLiteral(std::string_view(input), literal) ==
        fraclit::NumberStatus::ok) {
        fraclit::Fraction fast{-1, 1};
        fraclit::Fraction general{-2, 1};
        const fraclit::NumberStatus fastStatus = fraclit::detail::mantissaConvergent(literal, fast);
        const fraclit::NumberStatus generalStatus =
            fraclit::detail::mantissaConvergentByFromChars(literal, general);
        FUZZ_CHECK(fastStatus == generalStatus);
        FUZZ_CHECK(fastStatus != fraclit::NumberStatus::ok || fast == general);
        // The mantissa's double, where it needs the expansion: doubleToFraction
        // as the floating expansion gives it.
        fraclit::Fraction convergent{};
        double value = 0.0;
        if (fraclit::detail::mantissaValue(literal, convergent, value) ==
                fraclit::NumberStatus::ok &&
            convergent.denominator == 0) {
            int64_t numerator = -1;
            uint64_t denominator = 1;
            int64_t floatingNumerator = -2;
            uint64_t floatingDenominator = 2;
            fraclit::doubleToFraction(value, &numerator, &denominator);
            fraclit::detail::floatingContinuedFractionBaseline(value, &floatingNumerator,
                                                               &floatingDenominator);
            FUZZ_CHECK(numerator == floatingNumerator && denominator == floatingDenominator);
        }
    }
}

// Eisel and Lemire's double against from_chars, bit for bit, on the input's
// first 8 bytes as digits (below 10^19) and the next 2 as a power of ten in
// (-400, 400), the sign from the 11th: wherever it decides, from_chars of
// the same digits gives the same double.
void checkEiselLemire(const std::string& input) {
    if (input.size() < 11) {
        return;
    }
    uint64_t digits = 0;
    std::memcpy(&digits, input.data(), 8);
    digits %= 10'000'000'000'000'000'000u;
    int16_t raw = 0;
    std::memcpy(&raw, input.data() + 8, 2);
    const int64_t power = raw % 400;
    const bool negative = (input[10] & 1) != 0;
    double fast = 0.0;
    if (digits == 0 || !fraclit::detail::eiselLemire(digits, power, negative, fast)) {
        return;
    }
    const std::string text =
        (negative ? "-" : "") + std::to_string(digits) + 'e' + std::to_string(power);
    double general = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), general);
    FUZZ_CHECK(error == std::errc{} && stop == text.data() + text.size());
    FUZZ_CHECK(std::memcmp(&fast, &general, sizeof fast) == 0);
}

// The python syntax as a POSIX pattern: Python's blanks on ASCII, a sign,
// digits with single '_' between them, a ratio, or a decimal with a point
// ('.' here; ',' swapped in for the decimal comma) and an exponent.
const regex_t& pythonOracle(char separator) {
    static regex_t compiled[2];
    static const bool ready = [] {
        const std::string blank = "[ \t\n\v\f\r\x1c\x1d\x1e\x1f]*"; // the bytes themselves
        const std::string digits = "[0-9]+(_[0-9]+)*";
        bool compiledBoth = true;
        for (const char* point : {"[.]", ","}) {
            const std::string pattern = "^" + blank + "[-+]?(" + digits + "/" + digits + "|(" +
                                        digits + "(" + point + "(" + digits + ")?)?|" + point +
                                        digits + ")([eE][-+]?" + digits + ")?)" + blank + "$";
            compiledBoth = compiledBoth && regcomp(&compiled[point[0] == ',' ? 1 : 0],
                                                   pattern.c_str(), REG_EXTENDED) == 0;
        }
        return compiledBoth;
    }();
    FUZZ_CHECK(ready);
    return compiled[separator == ',' ? 1 : 0];
}

// A ratio whose denominator is all zeros, which Python refuses.
bool zeroDenominator(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::size_t nonzero = text.find_first_of("123456789", slash);
    return nonzero == std::string::npos;
}

// The same decimal in the strict syntax with a full stop: no blanks, '+'
// or '_', a lower-case 'e', no point without digits after it.
std::string strictForm(const std::string& text, char separator) {
    std::string out;
    for (const char c : text) {
        if (c == '_' || c == '+' || std::strchr(" \t\n\v\f\r\x1c\x1d\x1e\x1f", c) != nullptr) {
            if (c == '+' && !out.empty() && out.back() == 'e') {
                out += c;
            }
            continue;
        }
        out += c == separator ? '.' : c == 'E' ? 'e' : c;
    }
    const std::size_t point = out.find('.');
    if (point != std::string::npos &&
        (point + 1 == out.size() || out[point + 1] < '0' || out[point + 1] > '9')) {
        out.erase(point, 1);
    }
    return out;
}

// The text under a drawn syntax and separator, through translate.
void checkOptions(const char* cText, const std::string& trimmed, uint8_t draw) {
    const std::string text = cText;
    fraclit::TranslateOptions options;
    options.syntax = (draw & 1) != 0 ? fraclit::Syntax::python : fraclit::Syntax::strict;
    options.decimalSeparator = (draw & 2) != 0 ? ',' : '.';
    const char separator = options.decimalSeparator;
    const fraclit::Translation translation = fraclit::translate(text, options);
    const char* reason = fraclit::refusalReason(text, options);
    FUZZ_CHECK((reason != nullptr) == (translation.status == fraclit::NumberStatus::invalid));
    FUZZ_CHECK(translation.status != fraclit::NumberStatus::outOfMemory);
    std::string reference; // the strict text with a full stop that must agree
    if (options.syntax == fraclit::Syntax::strict) {
        std::string swapped = trimmed;
        for (char& c : swapped) {
            c = c == ',' ? '.' : c == '.' ? ',' : c;
        }
        reference = separator == ',' ? swapped : trimmed;
        const bool admitted = regexec(&oracle(), reference.c_str(), 0, nullptr, 0) == 0;
        FUZZ_CHECK(admitted == (translation.status != fraclit::NumberStatus::invalid));
    } else {
        const bool admitted = regexec(&pythonOracle(separator), text.c_str(), 0, nullptr, 0) == 0 &&
                              !zeroDenominator(text);
        FUZZ_CHECK(admitted == (translation.status != fraclit::NumberStatus::invalid));
        if (!admitted || text.find('/') != std::string::npos) {
            return;
        }
        reference = strictForm(text, separator);
    }
    if (translation.status == fraclit::NumberStatus::invalid) {
        return;
    }
    fraclit::NumberStatus status{};
    const fraclit::Fraction expected = fraclit::translateNumber(reference, status);
    FUZZ_CHECK(status == translation.status && expected == translation.fraction);
    fraclit::TranslateOptions exact = options;
    exact.method = fraclit::Method::exact;
    const fraclit::Translation exactly = fraclit::translate(text, exact);
    const fraclit::Fraction exactExpected = fraclit::translateExact(reference, status);
    FUZZ_CHECK(status == exactly.status && exactExpected == exactly.fraction);
}

} // namespace

// The vector clones of the strict syntax's front end against its walk, on
// the whole input (NULs and all) under both separators: the same verdict and,
// when admitted, the same parts. A clone declines only a text longer than 32
// bytes or an exponent of more than 16 digits.
void checkVectorReaders(const std::string& input) {
    static fraclit::Pattern pattern{};
    static const bool compiled =
        fraclit::compilePattern(&pattern, fraclit::detail::LITERAL_PATTERN) == 0;
    FUZZ_CHECK(compiled);
    using fraclit::detail::Literal;
    using fraclit::detail::VectorReading;
    const char* first = input.data();
    const char* last = first + input.size();
    for (const char separator : {'.', ','}) {
        Literal walked{};
        const bool admitted = fraclit::detail::readLiteral(pattern, first, last, separator, walked);
        for (const auto clone :
             {fraclit::detail::readLiteralSse41, fraclit::detail::readLiteralAvx2}) {
            Literal read{};
            const VectorReading reading = clone(first, last, separator, read);
            if (reading == VectorReading::declined) {
                continue;
            }
            FUZZ_CHECK((reading == VectorReading::admitted) == admitted);
            if (!admitted) {
                continue;
            }
            FUZZ_CHECK(read.first == walked.first && read.mantissaFirst == walked.mantissaFirst &&
                       read.mantissaLast == walked.mantissaLast && read.last == walked.last);
            FUZZ_CHECK(read.negative == walked.negative && !read.separated && !read.ratio);
            FUZZ_CHECK(
                read.digitCount == walked.digitCount && read.beforePoint == walked.beforePoint &&
                read.firstNonzero == walked.firstNonzero &&
                read.lastNonzero == walked.lastNonzero && read.significant == walked.significant);
            FUZZ_CHECK(read.exponent == walked.exponent && read.leading == walked.leading &&
                       read.more == walked.more);
        }
        // The short readings: the walk's verdict, and its value in fewer parts.
        for (const auto clone : {fraclit::detail::readShortSse41, fraclit::detail::readShortAvx2}) {
            fraclit::detail::ShortLiteral read{};
            Literal whole{};
            const VectorReading reading = clone(first, last, separator, read, whole);
            if (reading == VectorReading::declined) {
                continue;
            }
            FUZZ_CHECK((reading != VectorReading::refused) == admitted);
            if (!admitted) {
                continue;
            }
            if (reading == VectorReading::whole) {
                FUZZ_CHECK(walked.more && whole.first == walked.first &&
                           whole.last == walked.last && whole.leading == walked.leading &&
                           whole.significant == walked.significant &&
                           whole.exponent == walked.exponent);
                continue;
            }
            const int64_t scale = walked.significant == 0 ? 0 : walked.mantissaScale();
            FUZZ_CHECK(!walked.more && read.leading == walked.leading && read.scale == scale &&
                       read.exponent == walked.exponent && read.negative == walked.negative);
        }
        if (input.size() <= 32 && (!admitted || walked.last - walked.mantissaLast <= 17)) {
            // Short enough that the first clone this processor has must read it.
            Literal read{};
            FUZZ_CHECK(fraclit::detail::readLiteralSse41(first, last, separator, read) !=
                           VectorReading::declined ||
                       !fraclit::detail::processorHas(fraclit::detail::Isa::sse41));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool initialized = (fraclit::initNumber(), true);
    (void)initialized;

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string text = input; // the text ends at its first NUL, as C text does
    fraclit::NumberStatus status = fraclit::NumberStatus::ok;
    const fraclit::Fraction result = fraclit::translateNumber(text.c_str(), status);
    FUZZ_CHECK(text == input);

    const std::string trimmed = referenceTrim(text.c_str());
    const bool admitted = regexec(&oracle(), trimmed.c_str(), 0, nullptr, 0) == 0;
    FUZZ_CHECK(admitted == (status != fraclit::NumberStatus::invalid));
    FUZZ_CHECK(status != fraclit::NumberStatus::noMemory);

    if (status != fraclit::NumberStatus::ok) {
        FUZZ_CHECK(result.numerator == 0 && result.denominator == 0);
    }
    checkExact(text.c_str(), trimmed, status, result);
    checkRange(input, status, result);
    checkBounds(text.c_str(), status, trimmed);
    checkGrid(text.c_str(), status, trimmed);
    checkBothBounds(text.c_str(), status);
    checkClones(input);
    checkEiselLemire(input);
    checkVectorReaders(input);
    checkOptions(text.c_str(), trimmed, size == 0 ? 0 : data[size - 1]);
    if (status == fraclit::NumberStatus::invalid) {
        return 0;
    }
    const long double expected = referenceValue(trimmed);
    if (status == fraclit::NumberStatus::outOfRange) {
        // Only a value no pair can hold: about 2^63 or more in magnitude, or
        // nonzero and below 2^-64 (the margins cover the double rounding).
        // A nonzero mantissa whose long double underflows is tiny, not 0.
        const std::string mantissa = trimmed.substr(0, trimmed.find('e'));
        const bool nonzero = mantissa.find_first_of("123456789") != std::string::npos;
        const long double magnitude = std::fabs(expected);
        const bool tooLarge = magnitude >= 0x1p63L * (1.0L - 1e-15L);
        const bool tooSmall = nonzero && magnitude < 0x1p-64L * (1.0L + 1e-6L);
        FUZZ_CHECK(tooLarge || tooSmall);
        return 0;
    }
    FUZZ_CHECK(result.denominator != 0);
    const long double actual =
        static_cast<long double>(result.numerator) / static_cast<long double>(result.denominator);
    // The continued fraction's tolerance, plus the mantissa's rounding to a
    // double and the rounding of the division above.
    const long double bound = (1e-10L + 1e-15L) * std::fabs(expected);
    FUZZ_CHECK(std::fabs(actual - expected) <= bound);
    return 0;
}
