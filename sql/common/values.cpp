// SPDX-License-Identifier: MIT
// What the SQL functions give for a text: the missing-value rule, then the
// translation, then a value, NULL or an error.
#include "options.h"

#include <fraclit/number.hpp>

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
