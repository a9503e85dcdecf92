// SPDX-License-Identifier: MIT
#include "output.hpp"

#include <fraclit/mixed.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

bool Output::flush() noexcept {
    const char* next = buffer_;
    std::size_t left = error_ == 0 ? used_ : 0;
    used_ = 0;
    while (left > 0) {
        const ssize_t written = write(descriptor_, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            break;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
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

// Decimal digits two at a time, written from the end: the one formatting a
// line can't do without, so it is kept short.
constexpr char DIGIT_PAIRS[] = "00010203040506070809101112131415161718192021222324"
                               "25262728293031323334353637383940414243444546474849"
                               "50515253545556575859606162636465666768697071727374"
                               "75767778798081828384858687888990919293949596979899";

unsigned digitCount(uint64_t value) {
    static constexpr uint64_t POWERS[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};
    // log10 from the bit length (1233 / 4096 is just above log10(2)), then
    // one comparison to correct it.
    const auto bits = static_cast<unsigned>(64 - __builtin_clzll(value | 1));
    const unsigned estimate = (bits * 1233) >> 12;
    return estimate + (value >= POWERS[estimate] ? 1 : 0);
}

// The four digits of `value` (below 10^4), leading zeros included.
void putFourDigits(char* out, uint32_t value) {
    const uint32_t high = value / 100;
    const uint32_t low = value - high * 100;
    std::memcpy(out, DIGIT_PAIRS + high * 2, 2);
    std::memcpy(out + 2, DIGIT_PAIRS + low * 2, 2);
}

// The eight digits of `value` (below 10^8), leading zeros included: two
// halves and four pairs, each found from `value` in at most two divisions,
// rather than one chain of a division per pair.
void putEightDigits(char* out, uint32_t value) {
    const uint32_t high = value / 10000;
    putFourDigits(out, high);
    putFourDigits(out + 4, value - high * 10000);
}

constexpr uint64_t TEN_TO_8 = 100'000'000;

// The digits go right-aligned into 20 bytes, in pieces of eight converted
// independently of each other; then the significant ones are copied out in
// one fixed-size move (the bytes past them are overwritten by what follows,
// or lie past the end of what is committed).
char* putUnsigned(char* out, uint64_t value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    const unsigned count = digitCount(value);
    char digits[40] = {};
    if (value < TEN_TO_8) {
        putEightDigits(digits + 12, static_cast<uint32_t>(value));
    } else {
        const uint64_t high = value / TEN_TO_8;
        putEightDigits(digits + 12, static_cast<uint32_t>(value - high * TEN_TO_8));
        const uint64_t top = high / TEN_TO_8; // below 1845
        putEightDigits(digits + 4, static_cast<uint32_t>(high - top * TEN_TO_8));
        putFourDigits(digits, static_cast<uint32_t>(top));
    }
    std::memcpy(out, digits + 20 - count, 20);
    return out + count;
}

char* putSigned(char* out, int64_t value) {
    if (value < 0) {
        *out++ = '-';
        return putUnsigned(out, 0 - static_cast<uint64_t>(value));
    }
    return putUnsigned(out, static_cast<uint64_t>(value));
}

void putInteger(Output& out, int64_t value) {
    out.commit(putSigned(out.reserve(), value));
}

void putInteger(Output& out, uint64_t value) {
    out.commit(putUnsigned(out.reserve(), value));
}

// Runs of bytes that need no escape go out in one piece each.
void putTsvField(Output& out, std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
        case '\t':
            escape = "\\t";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\\':
            escape = "\\\\";
            break;
        case '\0':
            escape = "\\0";
            break;
        default:
            continue;
        }
        out.put(text.data() + run, i - run);
        out.put(escape, 2);
        run = i + 1;
    }
    out.put(text.data() + run, text.size() - run);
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
            const Utf8Sequence sequence = utf8Sequence(bytes + i, text.size() - i);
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

Utf8Sequence utf8Sequence(const unsigned char* text, std::size_t available) noexcept {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return {1, false}; // never a lead byte: a subpart of its own
    }
    // The maximal subpart: the lead and as many bytes as could still continue it.
    std::size_t matched = 1;
    while (matched < length && matched < available) {
        const unsigned char next = text[matched];
        const bool continues =
            matched == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xbf;
        if (!continues) {
            break;
        }
        ++matched;
    }
    return {matched, matched == length};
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
               NumberStatus status) noexcept {
    const bool ok = status == NumberStatus::ok;
    switch (format.format) {
    case OutputFormat::plain:
    case OutputFormat::mixed:
        writeValue(out, format, fraction, status);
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

} // namespace fraclit
