// SPDX-License-Identifier: MIT
#include "output.hpp"

#include "shared/utf8.hpp"

#include <fraclit/mixed.hpp>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unistd.h>

namespace fraclit {

Output::~Output() {
    std::free(buffer_);
}

bool Output::open(int descriptor, std::size_t capacity) noexcept {
    buffer_ = static_cast<char*>(std::malloc(capacity));
    if (buffer_ == nullptr) {
        return false;
    }
    descriptor_ = descriptor;
    capacity_ = capacity;
    return true;
}

bool Output::openInMemory(std::size_t capacity) noexcept {
    inMemory_ = true;
    return open(-1, capacity);
}

bool Output::grow() noexcept {
    void* grown =
        error_ == 0 && capacity_ <= SIZE_MAX / 2 ? std::realloc(buffer_, capacity_ * 2) : nullptr;
    if (grown == nullptr) {
        error_ = ENOMEM;
        used_ = 0;
        return false;
    }
    buffer_ = static_cast<char*>(grown);
    capacity_ *= 2;
    return true;
}

bool Output::flush() noexcept {
    if (inMemory_) {
        return grow();
    }
    const std::size_t count = error_ == 0 ? used_ : 0;
    used_ = 0;
    return send(buffer_, count);
}

bool Output::send(const char* bytes, std::size_t count) noexcept {
    while (count > 0 && error_ == 0) {
        const ssize_t written = write(descriptor_, bytes, count);
        if (written < 0) {
            if (errno != EINTR) {
                error_ = errno;
            }
            continue;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

void Output::putThrough(const char* bytes, std::size_t count) noexcept {
    if (count == 0) {
        return; // `bytes` may then be null
    }
    if (inMemory_ || count < THROUGH) {
        put(bytes, count);
        return;
    }
    if (flush()) {
        (void)send(bytes, count);
    }
}

void Output::putLarge(const char* bytes, std::size_t count) noexcept {
    while (count > 0) {
        if (used_ == capacity_) {
            flush();
        }
        const std::size_t room = capacity_ - used_;
        const std::size_t piece = count < room ? count : room;
        std::memcpy(buffer_ + used_, bytes, piece);
        used_ += piece;
        bytes += piece;
        count -= piece;
    }
}

namespace {

constexpr uint64_t TEN_TO_8 = 100'000'000;
constexpr uint64_t TEN_TO_16 = TEN_TO_8 * TEN_TO_8;

// The eight decimal digits of `value` (below 10^8), leading zeros included,
// as the bytes of a 64-bit word in memory order, each 0 to 9. The halves,
// the pairs and the digits are split in all lanes at once, by a multiply and
// a shift that divide exactly in the lanes' range (by 100 below 10^4, by 10
// below 100): a chain of a few multiplies rather than a division per digit.
uint64_t eightDigits(uint32_t value) {
    const uint64_t high = value / 10000;
    uint64_t lanes = high | ((value - high * 10000) << 32);
    const uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007f0000007fULL;
    lanes = hundreds | ((lanes - hundreds * 100) << 16);
    const uint64_t tens = ((lanes * 103) >> 10) & 0x000f000f000f000fULL;
    lanes = tens | ((lanes - tens * 10) << 8);
    if constexpr (std::endian::native == std::endian::big) {
        lanes = __builtin_bswap64(lanes);
    }
    return lanes;
}

constexpr uint64_t ASCII_ZEROS = 0x3030303030303030ULL;

// Writes the eight digits of `value` (below 10^8), leading zeros included.
char* putEightDigits(char* out, uint32_t value) {
    const uint64_t text = eightDigits(value) | ASCII_ZEROS;
    std::memcpy(out, &text, 8);
    return out + 8;
}

// Writes the digits of `value` (below 10^8) without leading zeros, "0" for
// 0, in one store of eight bytes: the bytes past the digits are overwritten
// by what follows, or lie past the end of what is committed.
char* putLeadingDigits(char* out, uint32_t value) {
    uint64_t digits = eightDigits(value);
    // Leading zero digits are the low zero bytes (in memory order); the last
    // digit always counts, so 0 is one digit.
    uint64_t lowest = digits;
    if constexpr (std::endian::native == std::endian::big) {
        lowest = __builtin_bswap64(lowest);
    }
    const auto zeros = static_cast<unsigned>(__builtin_ctzll(lowest | (1ULL << 56)) >> 3);
    if constexpr (std::endian::native == std::endian::big) {
        digits <<= zeros * 8;
    } else {
        digits >>= zeros * 8;
    }
    const uint64_t text = digits | ASCII_ZEROS;
    std::memcpy(out, &text, 8);
    return out + 8 - zeros;
}

// At most twenty digits, in pieces of eight converted independently of each
// other; up to seven bytes past the end are written over.
inline __attribute__((always_inline)) char* putUnsigned(char* out, uint64_t value) {
    if (value < TEN_TO_8) {
        return putLeadingDigits(out, static_cast<uint32_t>(value));
    }
    if (value < TEN_TO_16) {
        const uint64_t high = value / TEN_TO_8;
        const uint64_t low = value - high * TEN_TO_8;
        out = putLeadingDigits(out, static_cast<uint32_t>(high));
        return putEightDigits(out, static_cast<uint32_t>(low));
    }
    const uint64_t top = value / TEN_TO_16; // below 1845
    const uint64_t rest = value - top * TEN_TO_16;
    const uint64_t middle = rest / TEN_TO_8;
    const uint64_t low = rest - middle * TEN_TO_8;
    out = putLeadingDigits(out, static_cast<uint32_t>(top));
    out = putEightDigits(out, static_cast<uint32_t>(middle));
    return putEightDigits(out, static_cast<uint32_t>(low));
}

char* putSigned(char* out, int64_t value) {
    // The sign is written either way and kept only for a negative value.
    *out = '-';
    out += value < 0 ? 1 : 0;
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return putUnsigned(out, magnitude);
}

#if defined(__SSE2__)
// "numerator/denominator" of two parts below 10^8, the sign written when
// `negative`: both parts' digits made at once, as eightDigits() makes one's,
// in the two halves of a vector (the multiplies by inverses are exact in
// these ranges). Up to seven bytes past the end are written over.
inline __attribute__((always_inline)) char*
putShortFraction(char* out, bool negative, uint32_t magnitude, uint32_t denominator) {
    __m128i lanes = _mm_set_epi64x(denominator, magnitude);
    // Each half's top four digits and bottom four, in 32-bit lanes.
    const __m128i high = _mm_srli_epi64(_mm_mul_epu32(lanes, _mm_set1_epi32(-776530087)), 45);
    const __m128i low = _mm_sub_epi32(lanes, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    lanes = _mm_or_si128(high, _mm_slli_epi64(low, 32));
    // Pairs of digits in 16-bit lanes: by 100 as x * 5243 >> 19.
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(lanes, _mm_set1_epi32(5243)), 3);
    lanes = _mm_or_si128(
        hundreds,
        _mm_slli_epi32(_mm_sub_epi16(lanes, _mm_mullo_epi16(hundreds, _mm_set1_epi32(100))), 16));
    // Digits in bytes: by 10 as x * 6554 >> 16.
    const __m128i tens = _mm_mulhi_epu16(lanes, _mm_set1_epi16(6554));
    lanes = _mm_or_si128(
        tens, _mm_slli_epi16(_mm_sub_epi16(lanes, _mm_mullo_epi16(tens, _mm_set1_epi16(10))), 8));
    // Leading zero digits are the low zero bytes of each half; its last
    // digit always counts.
    const auto zeroBytes =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lanes, _mm_setzero_si128())));
    const auto zeros = static_cast<unsigned>(__builtin_ctz(~zeroBytes | 0x80));
    const auto denominatorZeros = static_cast<unsigned>(__builtin_ctz((~zeroBytes >> 8) | 0x80));
    lanes = _mm_or_si128(lanes, _mm_set1_epi8('0'));
    const auto first = static_cast<uint64_t>(_mm_cvtsi128_si64(lanes));
    const auto second = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
    *out = '-';
    out += negative ? 1 : 0;
    const uint64_t numeratorText = first >> (zeros * 8);
    std::memcpy(out, &numeratorText, 8);
    out += 8 - zeros;
    *out++ = '/';
    const uint64_t denominatorText = second >> (denominatorZeros * 8);
    std::memcpy(out, &denominatorText, 8);
    return out + 8 - denominatorZeros;
}
#endif

// "numerator/denominator" of an ok fraction: at most 42 bytes, and 7 more
// written over.
inline __attribute__((always_inline)) char* putFractionText(char* out, Fraction fraction) {
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        const bool negative = fraction.numerator < 0;
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fraction.numerator)
                                            : static_cast<uint64_t>(fraction.numerator);
        if ((magnitude | fraction.denominator) < TEN_TO_8) {
            return putShortFraction(out, negative, static_cast<uint32_t>(magnitude),
                                    static_cast<uint32_t>(fraction.denominator));
        }
    }
#endif
    out = putSigned(out, fraction.numerator);
    *out++ = '/';
    return putUnsigned(out, fraction.denominator);
}

// One ok fraction as the plain format writes it, and the line's end (a
// carriage return first when asked). At most 44 bytes, and 7 more written
// over.
char* putPlainLine(char* out, Fraction fraction, bool carriageReturn, char terminator) {
    out = putFractionText(out, fraction);
    *out = '\r';
    out += carriageReturn ? 1 : 0;
    *out++ = terminator;
    return out;
}

void putInteger(Output& out, int64_t value) {
    out.commit(putSigned(out.reserve(), value));
}

void putInteger(Output& out, uint64_t value) {
    out.commit(putUnsigned(out.reserve(), value));
}

// Whether a tsv field holding `text` goes in double quotes: a tab, a line
// end or a quote would otherwise split or end it for a reader of quoted tsv
// (pandas, sqlite3 .import), and a leading byte-order mark would be taken
// for the file's own.
bool tsvQuoted(std::string_view text) {
    return text.find_first_of("\t\n\r\"") != std::string_view::npos ||
           text.starts_with(BYTE_ORDER_MARK);
}

// A literal as a tsv field: as it is, or in double quotes with each quote
// doubled (RFC 4180's way, which both readers take); a NUL byte, at which
// both readers end a field, is written as \0. Runs of bytes that need
// nothing go out in one piece each.
void putTsvField(Output& out, std::string_view text) {
    const bool quoted = tsvQuoted(text);
    if (quoted) {
        out.put('"');
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && quoted) {
            out.put(text.data() + run, i + 1 - run);
            run = i; // the quote goes out twice
        } else if (text[i] == '\0') {
            out.put(text.data() + run, i - run);
            out.put("\\0", 2);
            run = i + 1;
        }
    }
    out.put(text.data() + run, text.size() - run);
    if (quoted) {
        out.put('"');
    }
}

void putJsonString(Output& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    out.put('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.put(text.data() + run, i - run);
        if (c == '"' || c == '\\') {
            out.put('\\');
            out.put(static_cast<char>(c));
            ++i;
        } else if (c < 0x20) {
            const char escape[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
            out.put(escape, sizeof escape);
            ++i;
        } else {
            const detail::Utf8Sequence sequence = detail::utf8Sequence(bytes + i, text.size() - i);
            if (sequence.wellFormed) {
                out.put(text.data() + i, sequence.length);
            } else {
                out.put("\xef\xbf\xbd", 3); // U+FFFD
            }
            i += sequence.length;
        }
        run = i;
    }
    out.put(text.data() + run, text.size() - run);
    out.put('"');
}

template <typename Integer> void putJsonNumber(Output& out, Integer value, bool asString) {
    if (asString) {
        out.put('"');
    }
    putInteger(out, value);
    if (asString) {
        out.put('"');
    }
}

} // namespace

const char* statusWord(NumberStatus status) noexcept {
    return statusName(status);
}

void writePlainValue(Output& out, Fraction fraction, NumberStatus status) noexcept {
    if (status == NumberStatus::missing) {
        return; // an empty line, or a field left as it is
    }
    if (status != NumberStatus::ok) {
        out.put(std::string_view(statusWord(status)));
        return;
    }
    char* end = out.reserve();
    end = putSigned(end, fraction.numerator);
    *end++ = '/';
    end = putUnsigned(end, fraction.denominator);
    out.commit(end);
}

char* putFraction(char* at, Fraction fraction) noexcept {
    return putFractionText(at, fraction);
}

void writeFraction(Output& out, Fraction fraction) noexcept {
    out.commit(putFraction(out.reserve(), fraction));
}

namespace {

// writePlainLines(), with a carriage return before each terminator where
// `carriageReturns` says so, or none when it is nullptr.
template <bool AnyCarriageReturn>
void putPlainLines(Output& out, const Fraction* fractions, const bool* carriageReturns,
                   std::size_t count, char terminator) {
    std::size_t i = 0;
    while (i < count) {
        // As many lines as surely fit are written before the buffer is
        // looked at again.
        char* end = out.reserve();
        const char* const last = end + out.room() - Output::SMALL;
        for (; i < count && end <= last; ++i) {
            const bool carriageReturn = AnyCarriageReturn && carriageReturns[i];
            end = putPlainLine(end, fractions[i], carriageReturn, terminator);
        }
        out.commit(end);
    }
}

} // namespace

void writePlainLines(Output& out, const Fraction* fractions, const bool* carriageReturns,
                     std::size_t count, char terminator) noexcept {
    putPlainLines<true>(out, fractions, carriageReturns, count, terminator);
}

void writePlainLines(Output& out, const Fraction* fractions, std::size_t count,
                     char terminator) noexcept {
    putPlainLines<false>(out, fractions, nullptr, count, terminator);
}

#if defined(__SSE2__)
namespace {

// Whether `text` holds a byte the tsv format quotes or escapes, looked at 16
// bytes at a time (the bytes read past its end don't count); a text that
// starts as a byte-order mark does may be quoted, and is told so too.
bool needsTsvQuotes(std::string_view text) {
    const auto bytes = [](char c) { return _mm_set1_epi8(c); };
    if (!text.empty() && text[0] == '\xef') {
        return true;
    }
    for (std::size_t at = 0; at < text.size(); at += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i escaped = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(piece, bytes('\t')), _mm_cmpeq_epi8(piece, bytes('\n'))),
            _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(piece, bytes('\r')), _mm_cmpeq_epi8(piece, bytes('"'))),
                _mm_cmpeq_epi8(piece, _mm_setzero_si128())));
        auto found = static_cast<uint32_t>(_mm_movemask_epi8(escaped));
        const std::size_t left = text.size() - at;
        if (left < 16) {
            found &= (uint32_t{1} << left) - 1;
        }
        if (found != 0) {
            return true;
        }
    }
    return false;
}

} // namespace
#endif

std::size_t writeTsvLines(Output& out, const std::string_view* texts, const Fraction* fractions,
                          std::size_t count, char terminator) noexcept {
#if defined(__SSE2__)
    std::size_t i = 0;
    char* end = nullptr;
    char* limit = nullptr;
    for (; i < count; ++i) {
        const std::string_view text = texts[i];
        // The text's copy and the numbers write a little past their ends.
        const std::size_t most = text.size() + 16 + 2 * (20 + 8) + 8;
        if (needsTsvQuotes(text)) {
            break;
        }
        if (end == nullptr) {
            end = out.freeBytes();
            limit = end + out.room();
        }
        if (static_cast<std::size_t>(limit - end) < most) {
            break; // written the general way, which flushes the buffer
        }
        std::size_t at = 0;
        do {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(end + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
            at += 16;
        } while (at < text.size());
        end += text.size();
        *end++ = '\t';
        end = putSigned(end, fractions[i].numerator);
        *end++ = '\t';
        end = putUnsigned(end, fractions[i].denominator);
        std::memcpy(end, "\tok", 3);
        end[3] = terminator;
        end += 4;
    }
    if (end != nullptr) {
        out.commit(end);
    }
    return i;
#else
    (void)out;
    (void)texts;
    (void)fractions;
    (void)count;
    (void)terminator;
    return 0;
#endif
}

void writeValue(Output& out, const Format& format, Fraction fraction,
                NumberStatus status) noexcept {
    if (format.format != OutputFormat::mixed || status != NumberStatus::ok) {
        writePlainValue(out, fraction, status);
        return;
    }
    char text[Output::SMALL + MIXED_SEPARATOR_LIMIT];
    const std::size_t length = formatMixed(fraction, text, sizeof text, format.mixedSeparator);
    out.put(text, length < sizeof text ? length : sizeof text - 1);
}

void writeLine(Output& out, const Format& format, std::string_view text, Fraction fraction,
               NumberStatus status, bool carriageReturn) noexcept {
    const bool ok = status == NumberStatus::ok;
    switch (format.format) {
    case OutputFormat::plain:
    case OutputFormat::mixed:
        writeValue(out, format, fraction, status);
        if (carriageReturn) {
            out.put('\r');
        }
        break;
    case OutputFormat::tsv:
        putTsvField(out, text);
        out.put('\t');
        if (ok) {
            putInteger(out, fraction.numerator);
            out.put('\t');
            putInteger(out, fraction.denominator);
        } else {
            out.put('\t');
        }
        out.put('\t');
        out.put(std::string_view(statusWord(status)));
        break;
    case OutputFormat::json:
        out.put(std::string_view("{\"literal\":"));
        putJsonString(out, text);
        out.put(std::string_view(",\"status\":\""));
        out.put(std::string_view(statusWord(status)));
        out.put(std::string_view("\",\"numerator\":"));
        if (ok) {
            putJsonNumber(out, fraction.numerator, format.jsonStrings);
            out.put(std::string_view(",\"denominator\":"));
            putJsonNumber(out, fraction.denominator, format.jsonStrings);
        } else {
            out.put(std::string_view("null,\"denominator\":null"));
        }
        out.put('}');
        break;
    }
    out.put(format.terminator);
}

void writeTsvHeader(Output& out, char terminator) noexcept {
    out.put(std::string_view("literal\tnumerator\tdenominator\tstatus"));
    out.put(terminator);
}

void writeTsvField(Output& out, std::string_view text) noexcept {
    putTsvField(out, text);
}

void writeJsonString(Output& out, std::string_view text) noexcept {
    putJsonString(out, text);
}

void writeJsonNumber(Output& out, int64_t value, bool asString) noexcept {
    putJsonNumber(out, value, asString);
}

void writeJsonNumber(Output& out, uint64_t value, bool asString) noexcept {
    putJsonNumber(out, value, asString);
}

} // namespace fraclit
