// SPDX-License-Identifier: MIT
// fraclit-translate's diagnostics: the input quoted, and the library's
// reason a text gives no value, with the command's flags as its hint. The
// library alone decides what is a literal and words why; these only add
// the flag.
#ifndef FRACLIT_TRANSLATE_REASON_HPP
#define FRACLIT_TRANSLATE_REASON_HPP

#include <fraclit/number.hpp>

#include <cstddef>
#include <string_view>

namespace fraclit {

// One diagnostic line, built in place and written in one piece; text past
// its capacity is cut off, but the line always ends.
class Message {
public:
    void put(std::string_view text) noexcept;
    void endLine() noexcept { buffer_[length_++] = '\n'; } // room kept for it
    void put(char byte) noexcept { put(std::string_view(&byte, 1)); }
    void putNumber(unsigned long long value) noexcept;
    std::string_view text() const noexcept { return {buffer_, length_}; }

private:
    char buffer_[1024];
    std::size_t length_ = 0;
};

// At most QUOTED_BYTES bytes of `text` in single quotes, every byte but
// printable ASCII escaped (\t, \n, \r, \\, \xHH: a UTF-8 character too), and
// " (and N more bytes)" when it is longer.
inline constexpr std::size_t QUOTED_BYTES = 60;
void putQuoted(Message& message, std::string_view text) noexcept;

// Why `text` is not a literal under `options`, in the library's words
// (describeReason), but for an empty text or one of blanks, which `what`
// names ("line", "field", "argument"); after them the command's own hint
// where a flag reads the text ("; --decimal-separator=, chooses it" for a
// comma). Nothing when no fault is found.
void putReason(Message& message, std::string_view text, const char* what,
               const TranslateOptions& options) noexcept;

// Why `text`, a literal, is out of range under `options`, after "out of
// range: ", in the library's words (describeReason: under the
// continued-fraction method they name the value's double and the exact
// method's fraction when it has one), then the flag that gives it a value:
// "; --exact chooses it", or for a value too small for 64 bits
// "; --max-denominator=N gives the closest fraction over at most N".
void putOutOfRange(Message& message, std::string_view text,
                   const TranslateOptions& options) noexcept;

// `name` as a shell word: as it is when it needs no quotes, else in single
// quotes.
void putShellWord(Message& message, std::string_view name) noexcept;

} // namespace fraclit

#endif
