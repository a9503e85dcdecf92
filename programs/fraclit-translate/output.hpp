// SPDX-License-Identifier: MIT
// fraclit-translate's standard output: a large buffer sent with write(2), and
// the formats of one translated literal.
#ifndef FRACLIT_TRANSLATE_OUTPUT_HPP
#define FRACLIT_TRANSLATE_OUTPUT_HPP

#include <fraclit/number.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fraclit {

// Bytes for a file descriptor, buffered. After the first failed write every
// later byte is dropped: the caller asks failed() and stops. Or bytes kept
// in memory (openInMemory), the buffer growing as they come; when the heap
// refuses it, every byte is dropped and failed() is true.
class Output {
public:
    // The most a caller may take at once with reserve().
    static constexpr std::size_t SMALL = 64;

    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // False when the buffer can't be allocated.
    [[nodiscard]] bool open(int descriptor, std::size_t capacity) noexcept;
    // False when the buffer can't be allocated.
    [[nodiscard]] bool openInMemory(std::size_t capacity) noexcept;
    // The bytes kept in memory, and their end made the start again.
    std::string_view held() const noexcept { return {buffer_, used_}; }
    void clear() noexcept {
        used_ = 0;
        error_ = 0;
    }

    void put(const char* bytes, std::size_t count) noexcept {
        if (count <= capacity_ - used_) {
            std::memcpy(buffer_ + used_, bytes, count);
            used_ += count;
        } else {
            putLarge(bytes, count);
        }
    }
    void put(std::string_view text) noexcept { put(text.data(), text.size()); }
    // As put(), but at least THROUGH bytes are sent from where they are,
    // after what is buffered, rather than copied (not in memory).
    static constexpr std::size_t THROUGH = std::size_t{64} << 10;
    void putThrough(const char* bytes, std::size_t count) noexcept;
    void put(char byte) noexcept {
        if (used_ == capacity_) {
            flush();
        }
        buffer_[used_++] = byte;
    }

    // Room for at most SMALL bytes at the end of the buffer; give back the end
    // of what was written with commit().
    char* reserve() noexcept {
        if (capacity_ - used_ < SMALL) {
            flush();
        }
        return buffer_ + used_;
    }
    void commit(const char* end) noexcept { used_ = static_cast<std::size_t>(end - buffer_); }
    // The bytes free at the end of the buffer, and where they start (to be
    // given back with commit(), as reserve() without flushing).
    std::size_t room() const noexcept { return capacity_ - used_; }
    char* freeBytes() noexcept { return buffer_ + used_; }

    // Writes out what is buffered (in memory, makes room by growing the
    // buffer); false on a write error (and from then on).
    bool flush() noexcept;
    bool failed() const noexcept { return error_ != 0; }
    int error() const noexcept { return error_; } // errno of the failed write

private:
    void putLarge(const char* bytes, std::size_t count) noexcept;
    bool grow() noexcept;
    bool send(const char* bytes, std::size_t count) noexcept;

    int descriptor_ = -1;
    bool inMemory_ = false;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    int error_ = 0;
};

// The UTF-8 byte-order mark that spreadsheets write at the start of a
// "CSV UTF-8" file; like Python's utf-8-sig, the input skips it there, and
// the output keeps it where the first line is passed through (and quotes a
// tsv literal that starts with one).
inline constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

enum class OutputFormat { plain, tsv, json, mixed };

// The longest --mixed-separator.
inline constexpr std::size_t MIXED_SEPARATOR_LIMIT = 16;

// How a translated literal is written.
struct Format {
    OutputFormat format = OutputFormat::plain;
    bool jsonStrings = false;              // numerator and denominator as JSON strings
    char terminator = '\n';                // of each output line
    std::string_view mixedSeparator = " "; // at most MIXED_SEPARATOR_LIMIT bytes
};

// The status as every output names it: "ok", "invalid", "out-of-range",
// "out-of-memory", "missing".
const char* statusWord(NumberStatus status) noexcept;

// "numerator/denominator" of an ok fraction, the status word of a failure,
// nothing for a missing value.
void writePlainValue(Output& out, Fraction fraction, NumberStatus status) noexcept;

// "numerator/denominator" of an ok fraction.
void writeFraction(Output& out, Fraction fraction) noexcept;

// The most bytes putFraction() writes: 42 of the fraction and 7 past them.
inline constexpr std::size_t FRACTION_EXTENT = 49;

// Writes "numerator/denominator" of an ok fraction at `at` and gives its end;
// up to seven bytes past the end are written over.
char* putFraction(char* at, Fraction fraction) noexcept;

// The plain format's lines of `count` ok fractions, each ended by
// `terminator`, after a carriage return where `carriageReturns` says its
// input line had one.
void writePlainLines(Output& out, const Fraction* fractions, const bool* carriageReturns,
                     std::size_t count, char terminator) noexcept;
// As above, no line with a carriage return.
void writePlainLines(Output& out, const Fraction* fractions, std::size_t count,
                     char terminator) noexcept;

// The tsv format's lines of ok fractions, from the first on, as long as their
// literals need no quotes and they surely fit the buffer (the buffer is
// flushed where writeLine() would flush it): each text must be readable 16
// bytes past its end. Gives how many were written.
std::size_t writeTsvLines(Output& out, const std::string_view* texts, const Fraction* fractions,
                          std::size_t count, char terminator) noexcept;

// As writePlainValue, or an ok fraction as a mixed number ("5 3/16") in the
// mixed format.
void writeValue(Output& out, const Format& format, Fraction fraction, NumberStatus status) noexcept;

// One output line for the literal `text`, ended by the format's terminator
// (in the plain and mixed formats after a carriage return when
// `carriageReturn`: each such line ends as its input line did):
//   plain: as writePlainValue;
//   mixed: as writeValue;
//   tsv:   literal, numerator, denominator and status, tab-separated; the
//          numbers empty on a failure and a missing value; a literal that
//          holds a tab, newline, carriage return or double quote, or starts
//          with a byte-order mark, in double quotes with each quote doubled;
//          a NUL byte written as \0;
//   json:  {"literal":..., "status":..., "numerator":..., "denominator":...},
//          the numbers exact integers (or strings), null on a failure and a
//          missing value; the
//          literal always valid UTF-8 JSON: control bytes escaped, each
//          maximal subpart of an ill-formed sequence written as one U+FFFD.
void writeLine(Output& out, const Format& format, std::string_view text, Fraction fraction,
               NumberStatus status, bool carriageReturn) noexcept;

// The tsv header line.
void writeTsvHeader(Output& out, char terminator) noexcept;

// `text` as one tsv field, quoted as writeLine quotes a literal.
void writeTsvField(Output& out, std::string_view text) noexcept;

// `text` as a JSON string, as writeLine writes a literal.
void writeJsonString(Output& out, std::string_view text) noexcept;

// An integer in decimal, in double quotes when `asString`.
void writeJsonNumber(Output& out, int64_t value, bool asString) noexcept;
void writeJsonNumber(Output& out, uint64_t value, bool asString) noexcept;

} // namespace fraclit

#endif
