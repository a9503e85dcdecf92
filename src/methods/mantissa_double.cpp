// SPDX-License-Identifier: MIT
// The continued-fraction method's first step: the mantissa's double (or the
// whole literal's, for the fallback), by the exact fast paths where they
// apply and by from_chars beyond them.
#include <fraclit/number.hpp>

#include "arithmetic/checked.hpp"
#include "arithmetic/magnitude.hpp"
#include "kernels/continued_fraction.hpp"
#include "methods/continued_fraction_steps.hpp"
#include "methods/number_internal.hpp"
#include "reader/literal.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

#if FRACLIT_HAVE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace fraclit::detail {
namespace {

// Reads the literal (or its mantissa alone) as the nearest double, whatever
// the current locale and the syntax: from_chars reads the canonical form,
// whose full stop it always takes as the separator, unlike strtod. A nonzero
// literal that comes out as 0 has underflowed: out of range.
NumberStatus readDouble(const Literal& literal, bool withExponent, double& value) {
    CanonicalText text;
    writeCanonical(literal, withExponent, text);
    const char* last = text.bytes + text.length;
    const auto [stop, error] = std::from_chars(text.bytes, last, value);
    if (error == std::errc::result_out_of_range) {
        return NumberStatus::outOfRange;
    }
    if (error != std::errc{} || stop != last) {
        return NumberStatus::invalid;
    }
    if (value == 0.0 && literal.significant != 0) {
        return NumberStatus::outOfRange;
    }
    return NumberStatus::ok;
}

} // namespace

// The nearest double to ±digits × 10^power, digits of at most 19 decimal
// digits and nonzero, from the digits already read: Eisel and Lemire's
// algorithm, as fast_float's compute_float implements it (Debian's
// libfast-float-dev). It multiplies the digits, normalised, by a 128-bit
// approximation of 10^power and rounds; where the product's truncated bits
// leave the rounding in doubt it says so (a negative power of two) rather
// than guess. Taken only where it decides and the double is normal and
// finite: then it is the correctly rounded value, the very double from_chars
// gives. False, and `value` left alone, where from_chars decides (a doubt,
// a subnormal, zero or infinite result, and every build without
// fast_float), with the status and the double it gives for them.
bool eiselLemire(uint64_t digits, int64_t power, bool negative, double& value) {
#if FRACLIT_HAVE_FAST_FLOAT
    using Format = fast_float::binary_format<double>;
    if (power < Format::smallest_power_of_ten() || power > Format::largest_power_of_ten()) {
        return false;
    }
    const fast_float::adjusted_mantissa rounded = fast_float::compute_float<Format>(power, digits);
    if (rounded.power2 <= 0 || rounded.power2 >= Format::infinite_power()) {
        return false;
    }
    fast_float::to_float(negative, rounded, value);
    return true;
#else
    (void)digits;
    (void)power;
    (void)negative;
    (void)value;
    return false;
#endif
}

namespace {

// The nearest double to a mantissa of more than 19 significant digits, from
// its first 19 (`leading`) and the power of ten of the 19th: its value lies
// strictly between leading and leading + 1 units of that power, the digits
// after them being some nonzero. Where Eisel and Lemire's algorithm rounds
// both bounds to the same normal double, every value between them rounds to
// it too (rounding is monotonic), so it is the double from_chars gives for
// the whole text. False, `value` left alone, where the bounds part or either
// is in doubt, and in every build without fast_float.
bool eiselLemireBetween(uint64_t leading, int64_t power, bool negative, double& value) {
#if FRACLIT_HAVE_FAST_FLOAT
    using Format = fast_float::binary_format<double>;
    if (power < Format::smallest_power_of_ten() || power > Format::largest_power_of_ten()) {
        return false;
    }
    // leading + 1 is at most 10^19, below 2^64.
    const fast_float::adjusted_mantissa below = fast_float::compute_float<Format>(power, leading);
    const fast_float::adjusted_mantissa above =
        fast_float::compute_float<Format>(power, leading + 1);
    if (below.power2 <= 0 || below.power2 >= Format::infinite_power() ||
        below.power2 != above.power2 || below.mantissa != above.mantissa) {
        return false;
    }
    fast_float::to_float(negative, below, value);
    return true;
#else
    (void)leading;
    (void)power;
    (void)negative;
    (void)value;
    return false;
#endif
}

} // namespace

namespace continued_fraction_steps {

NumberStatus roundedValue(const Literal& literal, Fraction& result) {
    double value = 0.0;
    const NumberStatus read = readDouble(literal, true, value);
    if (read != NumberStatus::ok) {
        return read;
    }
    Fraction convergent{};
    const NumberStatus expanded = toFraction(value, convergent);
    if (expanded == NumberStatus::ok) {
        result = convergent;
    }
    return expanded;
}

} // namespace continued_fraction_steps

using namespace continued_fraction_steps;

MantissaPath mantissaPath(const Literal& literal) {
    if (literal.significant == 0) {
        return MantissaPath::zero;
    }
    if (literal.more) {
        return MantissaPath::fromChars;
    }
    const int64_t scale = literal.mantissaScale();
    if (scale >= 0) {
        return MantissaPath::integer;
    }
    return literal.leading <= TWO_TO_53 && -scale <= LARGEST_EXACT_DOUBLE_POWER_OF_TEN
               ? MantissaPath::quotient
               : MantissaPath::fromChars;
}

// The mantissa ±S × 10^scale read as the nearest double, then expanded. The
// fast paths give the very double that from_chars would:
// - an integer of at most 19 significant digits and below 2^64 converts to
//   the nearest double in one correctly rounded step, and the expansion of an
//   integral double is that double over 1; from 2^64 up no numerator fits;
// - S <= 2^53 and 10^-scale <= 10^22 are both exact doubles, so their
//   quotient is the correctly rounded value of S / 10^-scale; and where that
//   quotient in lowest terms is small (shortcutFraction), it is its own
//   convergent, with no expansion run.
NumberStatus mantissaValue(const Literal& literal, Fraction& convergent, double& value) {
    convergent = {0, 0};
    switch (mantissaPath(literal)) {
    case MantissaPath::zero:
        convergent = {0, 1};
        return NumberStatus::ok;
    case MantissaPath::integer: {
        uint64_t magnitude = literal.leading;
        if (!multiplyByPowerOfTen(magnitude, literal.mantissaScale())) {
            return NumberStatus::outOfRange;
        }
        return integralFraction(static_cast<double>(magnitude), literal.negative, convergent);
    }
    case MantissaPath::quotient: {
        if (detail::shortcutFraction(literal.leading, -literal.mantissaScale(), literal.negative,
                                     &convergent.numerator, &convergent.denominator)) {
            return NumberStatus::ok;
        }
        const double magnitude =
            static_cast<double>(literal.leading) /
            DOUBLE_POWERS_OF_TEN[static_cast<std::size_t>(-literal.mantissaScale())];
        value = literal.negative ? -magnitude : magnitude;
        return NumberStatus::ok;
    }
    case MantissaPath::fromChars:
        if (!literal.more &&
            eiselLemire(literal.leading, literal.mantissaScale(), literal.negative, value)) {
            return NumberStatus::ok;
        }
        // Past 19 significant digits, the 19th's power of ten: the digit
        // numbered firstNonzero + 18.
        if (literal.more &&
            eiselLemireBetween(literal.leading,
                               literal.beforePoint - literal.firstNonzero - LEADING_DIGITS,
                               literal.negative, value)) {
            return NumberStatus::ok;
        }
        break;
    }
    return readDouble(literal, false, value);
}

NumberStatus mantissaConvergent(const Literal& literal, Fraction& convergent) {
    double value = 0.0;
    const NumberStatus read = mantissaValue(literal, convergent, value);
    return read == NumberStatus::ok && convergent.denominator == 0 ? toFraction(value, convergent)
                                                                   : read;
}

NumberStatus mantissaConvergentByFromChars(const Literal& literal, Fraction& convergent) {
    double mantissa = 0.0;
    const NumberStatus read = readDouble(literal, false, mantissa);
    return read == NumberStatus::ok ? toFraction(mantissa, convergent) : read;
}

} // namespace fraclit::detail
