// SPDX-License-Identifier: MIT
// The continued-fraction method (translateNumber): the mantissa's double
// (mantissa_double.cpp), its continued-fraction convergent, the exponent
// applied exactly (scaling.cpp); translateNumber's clones per instruction
// set, which take the short reading and the first way in one function; the
// batch is continued_fraction_lanes.cpp's.
#include <fraclit/number.hpp>

#include "kernels/continued_fraction.hpp"
#include "kernels/dispatch.hpp"
#include "kernels/literal_vector_short.hpp"
#include "methods/continued_fraction_steps.hpp"
#include "methods/methods.hpp"
#include "methods/number_internal.hpp"
#include "methods/ratio.hpp"
#include "reader/literal.hpp"
#include "reader/reading.hpp"

#include <string_view>

namespace fraclit {

using namespace detail::continued_fraction_steps;

namespace {

// continuedFractionOfText after its short reading: the first way where the
// short reading took the text, else the Literal's.
template <detail::Expansion expand = doubleToFraction>
[[gnu::always_inline]] inline NumberStatus
continuedFractionAfter(detail::VectorReading reading, std::string_view text,
                       detail::ReadRules rules, const detail::ShortLiteral& brief,
                       detail::Literal& literal, Fraction& result) {
    if (reading == detail::VectorReading::admitted) {
        Fraction convergent{};
        double value = 0.0;
        NumberStatus status{};
        if (shortMantissa(brief, convergent, value) &&
            (convergent.denominator != 0 ||
             toFraction<expand>(value, convergent) == NumberStatus::ok) &&
            shortFinish(brief, convergent, result, status)) {
            return status;
        }
    } else if (reading == detail::VectorReading::whole) {
        return detail::continuedFractionOf(literal, result);
    } else if (reading == detail::VectorReading::refused) {
        return NumberStatus::invalid;
    }
    const NumberStatus admitted = detail::admitLiteral(text, rules, literal);
    return admitted == NumberStatus::ok ? detail::continuedFractionOf(literal, result) : admitted;
}

#if defined(__x86_64__)
// `vex` for the AVX2 clone (readVector).
template <bool vex>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline Fraction
strictInVectors(std::string_view text, NumberStatus& status) {
    detail::ShortLiteral brief;
    detail::Literal literal; // filled by the front end where the short reading leaves it
    detail::VectorReading reading = detail::VectorReading::declined;
    if (detail::strictShortReadingHolds()) [[likely]] {
        detail::vector_reading::ShortOrWhole parts{brief, literal};
        const char* first = text.data();
        reading = detail::vector_reading::readVector<vex>(first, first + text.size(),
                                                          detail::STRICT_RULES.separator, parts);
    }
    Fraction result{0, 0};
    // A clone of the SSE4.1 row or of the AVX2 one, both of which expand by
    // SSE4.1's clone: called directly, as its own row would.
    status = continuedFractionAfter<detail::clones::expandSse41>(
        reading, text, detail::STRICT_RULES, brief, literal, result);
    return okOrNone(status, result);
}

// The whole reading, out of line: the Literal and the calls of the general
// path stay out of the short way's frame.
[[gnu::target("sse4.1")]] [[gnu::noinline]] Fraction strictInVectorsSse41(std::string_view text,
                                                                          NumberStatus& status) {
    return strictInVectors<false>(text, status);
}

[[gnu::target("avx2,bmi,bmi2")]] [[gnu::noinline]] Fraction
strictInVectorsAvx2(std::string_view text, NumberStatus& status) {
    return strictInVectors<true>(text, status);
}

// The steps of the short way, each ending in the first way's result or in
// `whole`, which reads the text again as before and so gives the same
// result: the expansion of the mantissa's double and the exponent applied
// after it; the first way after an admitted short reading; and the reading
// of 17 to 32 bytes, which may fill the whole Literal past 19 significant
// digits.
using Whole = Fraction (*)(std::string_view, NumberStatus&);

template <Whole whole>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline Fraction
expandThenFinish(double value, const detail::ShortLiteral& brief, std::string_view text,
                 NumberStatus& status) {
    Fraction convergent{};
    Fraction result{0, 0};
    NumberStatus finished{};
    if (toFraction<detail::clones::expandSse41>(value, convergent) == NumberStatus::ok &&
        shortFinish(brief, convergent, result, finished)) [[likely]] {
        status = finished;
        return okOrNone(finished, result);
    }
    return whole(text, status);
}

// The first way after a short reading that admitted the text.
template <Whole whole>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline Fraction
shortFirstWay(const detail::ShortLiteral& brief, std::string_view text, NumberStatus& status) {
    Fraction convergent{};
    double value = 0.0;
    if (shortMantissa(brief, convergent, value)) [[likely]] {
        if (convergent.denominator == 0) {
            return expandThenFinish<whole>(value, brief, text, status);
        }
        Fraction result{0, 0};
        NumberStatus finished{};
        if (shortFinish(brief, convergent, result, finished)) [[likely]] {
            status = finished;
            return okOrNone(finished, result);
        }
    }
    return whole(text, status);
}

template <Whole whole>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline Fraction
wideShortFirst(std::string_view text, NumberStatus& status) {
    using namespace detail::vector_reading;
    using detail::VectorReading;
    detail::ShortLiteral brief;
    detail::Literal literal; // filled where the masks read the whole text
    ShortOrWhole parts{brief, literal};
    const VectorReading reading =
        readShortMasks<true>(text.data(), text.size(), loadLong(text.data(), text.size()),
                             detail::STRICT_RULES.separator, parts);
    if (reading == VectorReading::refused) [[unlikely]] {
        status = NumberStatus::invalid;
        return {0, 0};
    }
    if (reading == VectorReading::whole) [[unlikely]] {
        Fraction result{0, 0};
        status = detail::continuedFractionOf(literal, result);
        return okOrNone(status, result);
    }
    if (reading != VectorReading::admitted) [[unlikely]] {
        return whole(text, status);
    }
    return shortFirstWay<whole>(brief, text, status);
}

// The short way of a text of 32 bytes or fewer: the reading by the masks and
// the first way, the rest to `whole`. A refusal is the walk's, invalid.
template <bool vex, Whole whole>
[[gnu::target("sse4.1")]] [[gnu::always_inline]] inline Fraction
strictShortFirst(std::string_view text, NumberStatus& status) {
    using namespace detail::vector_reading;
    using detail::VectorReading;
    const std::size_t length = text.size();
    if (detail::strictShortReadingHolds()) [[likely]] {
        // One test each for 1 to 16 and 17 to 32 bytes: the empty text wraps
        // past both, to the walk.
        if (length - 1 < 16) [[likely]] {
            detail::ShortLiteral brief;
            detail::Literal unused; // a text of 16 bytes has no whole reading
            ShortOrWhole parts{brief, unused};
            const TextBytes bytes{loadText<vex>(text.data(), length), _mm_setzero_si128()};
            const VectorReading reading = readShortMasks<false>(
                text.data(), length, bytes, detail::STRICT_RULES.separator, parts);
            if (reading == VectorReading::refused) [[unlikely]] {
                status = NumberStatus::invalid;
                return {0, 0};
            }
            return shortFirstWay<whole>(brief, text, status);
        }
        if (length - 17 < 16) {
            return wideShortFirst<whole>(text, status);
        }
    }
    return whole(text, status);
}
#endif

} // namespace

namespace detail::clones {

Fraction translateStrictBaseline(std::string_view text, NumberStatus& status) {
    Fraction result{0, 0};
    status = continuedFractionOfText(text, STRICT_RULES, result);
    return okOrNone(status, result);
}

#if defined(__x86_64__)
[[gnu::target("sse4.1")]] Fraction translateStrictSse41(std::string_view text,
                                                        NumberStatus& status) {
    return strictShortFirst<false, strictInVectorsSse41>(text, status);
}

[[gnu::target("avx2,bmi,bmi2")]] Fraction translateStrictAvx2(std::string_view text,
                                                              NumberStatus& status) {
    return strictShortFirst<true, strictInVectorsAvx2>(text, status);
}
#else
// Elsewhere the vector rows are never chosen (processorHas).
Fraction translateStrictSse41(std::string_view text, NumberStatus& status) {
    return translateStrictBaseline(text, status);
}
Fraction translateStrictAvx2(std::string_view text, NumberStatus& status) {
    return translateStrictBaseline(text, status);
}
#endif

} // namespace detail::clones

namespace detail {

NumberStatus continuedFractionOfText(std::string_view text, ReadRules rules, Fraction& result) {
    ShortLiteral brief;
    Literal literal; // filled by the front end where the short reading leaves it
    const VectorReading reading = admitShort(text, rules, brief, literal);
    return continuedFractionAfter(reading, text, rules, brief, literal, result);
}

NumberStatus continuedFractionOf(const Literal& literal, Fraction& result) {
    if (literal.ratio) {
        return ratioAsWritten(literal, result);
    }
    Fraction convergent{};
    const NumberStatus expanded = mantissaConvergent(literal, convergent);
    return finishTranslation(literal, expanded, convergent, result);
}

} // namespace detail

Fraction translateNumber(const char* literal, NumberStatus& status) noexcept {
    if (literal == nullptr) {
        status = NumberStatus::invalid;
        return {0, 0};
    }
    return translateNumber(std::string_view(literal), status);
}

Fraction translateNumber(const char* literal) noexcept {
    NumberStatus ignored{};
    return translateNumber(literal, ignored);
}

Fraction translateNumber(std::string_view literal, NumberStatus& status) noexcept {
    return detail::kernels().translateNumber(literal, status);
}

Fraction translateNumber(std::string_view literal) noexcept {
    NumberStatus ignored{};
    return translateNumber(literal, ignored);
}

} // namespace fraclit
