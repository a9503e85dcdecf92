// SPDX-License-Identifier: MIT
// A caller's options record as the C++ options, for the C interface's units.
// Internal to fraclit; not installed.
#ifndef FRACLIT_C_OPTIONS_HPP
#define FRACLIT_C_OPTIONS_HPP

#include <fraclit/fraclit.h>
#include <fraclit/number.hpp>

#include <cstddef>
#include <string_view>

namespace fraclit::detail {

// The batch calls' missing rule: the blanks' status and the caller's tokens.
struct CMissing {
    bool blankIsInvalid;
    const fraclit_text* tokens;
    std::size_t tokenCount;
};

// Converted options, or known == false when a field holds no known value.
struct CppOptions {
    TranslateOptions options;
    CMissing missing;
    bool known;
};

// The C++ options of a caller's record (NULL: the defaults): a field the
// caller's layout doesn't reach (its `size` ends before it) keeps its
// default, and a value that no enumerator has makes the options invalid,
// never an enumeration value outside its range.
CppOptions toCpp(const fraclit_options* given);

// Whether a present text stands for no value, by isMissingText's one rule:
// its blanks first, then each token in turn.
bool isMissingElement(std::string_view text, const CppOptions& options);

} // namespace fraclit::detail

#endif
