// SPDX-License-Identifier: MIT
// fraclit-translate's diagnostics: the input quoted, and the reason a text
// the library refused is not a literal. The library alone decides what is a
// literal; these only explain a refusal after the fact.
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
// (refusalReason), but for an empty text or one of blanks, which `what`
// names ("line", "field", "argument"). Nothing when no fault is found.
void putReason(Message& message, std::string_view text, const char* what,
               const TranslateOptions& options) noexcept;

// Why `text`, a literal, is out of range under `options`, after "out of
// range: ". Under the continued-fraction method that names the value's
// double (2^63 for 9223372036854775807, 1.2e+20, 5e-20) and, when another
// method fits it, that method ("--exact gives 9223372036854775807/1").
void putOutOfRange(Message& message, std::string_view text,
                   const TranslateOptions& options) noexcept;

// `name` as a shell word: as it is when it needs no quotes, else in single
// quotes.
void putShellWord(Message& message, std::string_view name) noexcept;

} // namespace fraclit

#endif
