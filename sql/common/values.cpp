// SPDX-License-Identifier: MIT
// What the SQL functions give for a text: the missing-value rule, then the
// translation, then a value, NULL or an error.
#include "options.h"

#include <fraclit/number.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

fraclit::Syntax syntaxOf(const fraclit_options& translation) {
    return translation.syntax == FRACLIT_SYNTAX_PYTHON ? fraclit::Syntax::python
                                                       : fraclit::Syntax::strict;
}

// Whether `text` is missing by the library's rule under `options`: blank
// (unless blank texts are refused), or one of the tokens. The tokens are
// asked one at a time, each alone with blanks refused, so the trim and the
// comparison are the library's own.
bool isMissing(const fraclit_sql_options& options, std::string_view text) {
    const fraclit::Syntax syntax = syntaxOf(options.translation);
    fraclit::MissingValues rule;
    rule.blankIsInvalid = options.blank_is_invalid != 0;
    if (fraclit::isMissingText(text, syntax, rule)) {
        return true;
    }
    rule.blankIsInvalid = true;
    const std::string_view tokens(options.tokens, options.tokens_length);
    std::size_t start = 0;
    while (start < tokens.size()) {
        const std::size_t comma = tokens.find(',', start);
        const std::string_view token = tokens.substr(start, comma - start);
        rule.tokens = &token;
        rule.tokenCount = 1;
        if (fraclit::isMissingText(text, syntax, rule)) {
            return true;
        }
        start = comma + 1;
    }
    return false;
}

// The texts of the values a fraction can't hold.
constexpr std::string_view NOT_A_NUMBER = "NaN";
constexpr std::string_view INFINITE = "Infinity";
constexpr std::string_view NEGATIVE_INFINITE = "-Infinity";

size_t putText(std::string_view name, char* text) {
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = '\0';
    return name.size();
}

} // namespace

int32_t fraclit_sql_translate(const fraclit_sql_options* options, const char* text, size_t length,
                              fraclit_fraction* result) {
    if (isMissing(*options, std::string_view(text, length))) {
        if (result != nullptr) {
            *result = fraclit_fraction{0, 0};
        }
        return FRACLIT_MISSING;
    }
    return fraclit_translate_with(text, length, &options->translation, result);
}

int fraclit_sql_outcome(const fraclit_sql_options* options, int32_t status) {
    switch (status) {
    case FRACLIT_OK:
        return FRACLIT_SQL_VALUE;
    case FRACLIT_MISSING:
        return FRACLIT_SQL_NULL;
    case FRACLIT_INVALID:
    case FRACLIT_OUT_OF_RANGE:
        return options->invalid_null != 0 ? FRACLIT_SQL_NULL : FRACLIT_SQL_ERROR;
    default:
        return FRACLIT_SQL_ERROR;
    }
}

size_t fraclit_sql_int64_text(int64_t value, char* text) {
    char* end = std::to_chars(text, text + FRACLIT_SQL_NUMBER_SIZE - 1, value).ptr;
    *end = '\0';
    return static_cast<size_t>(end - text);
}

size_t fraclit_sql_double_text(double value, char* text) {
    if (std::isnan(value)) {
        return putText(NOT_A_NUMBER, text);
    }
    if (std::isinf(value)) {
        return putText(value < 0 ? NEGATIVE_INFINITE : INFINITE, text);
    }
    // The shortest form, fixed or scientific, that reads back to `value`;
    // 24 bytes at most ("-2.2250738585072014e-308").
    char* end = std::to_chars(text, text + FRACLIT_SQL_NUMBER_SIZE - 1, value).ptr;
    *end = '\0';
    return static_cast<size_t>(end - text);
}

int32_t fraclit_sql_translate_number(const fraclit_sql_options* options, const char* text,
                                     size_t length, fraclit_fraction* result) {
    const std::string_view number(text, length);
    const bool nan = number == NOT_A_NUMBER;
    if (nan || number == INFINITE || number == NEGATIVE_INFINITE) {
        if (result != nullptr) {
            *result = fraclit_fraction{0, 0};
        }
        return nan ? FRACLIT_INVALID : FRACLIT_OUT_OF_RANGE;
    }
    fraclit_options translation = options->translation;
    translation.syntax = FRACLIT_SYNTAX_STRICT;
    translation.decimal_separator = '.';
    return fraclit_translate_with(text, length, &translation, result);
}

void fraclit_sql_describe_number_failure(const fraclit_sql_options* options, const char* text,
                                         size_t length, int32_t status, char* message) {
    const std::string_view number(text, length);
    const char* special = number == NOT_A_NUMBER ? "fraclit: NaN: not a number: NaN has no fraction"
                          : number == INFINITE
                              ? "fraclit: Infinity: out of range: an infinity has no fraction"
                          : number == NEGATIVE_INFINITE
                              ? "fraclit: -Infinity: out of range: an infinity has no fraction"
                              : nullptr;
    if (special != nullptr) {
        putText(special, message);
        return;
    }
    fraclit_options translation = options->translation;
    translation.syntax = FRACLIT_SYNTAX_STRICT;
    translation.decimal_separator = '.';
    // A number's text is ASCII: valid in every encoding.
    fraclit_sql_describe_failure(&translation, text, length, status, message, 1);
}
