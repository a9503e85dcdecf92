// SPDX-License-Identifier: MIT
#include "gmp_text.hpp"

#include <cctype>
#include <cstdlib>

namespace fraclit::bench {
namespace {

// ±digits[.digits][e±digits], surrounded by white space.
std::string rationalText(const std::string& literal) {
    std::size_t at = 0;
    std::size_t end = literal.size();
    while (at < end && std::isspace(static_cast<unsigned char>(literal[at]))) {
        ++at;
    }
    while (end > at && std::isspace(static_cast<unsigned char>(literal[end - 1]))) {
        --end;
    }
    std::string numerator;
    if (at < end && literal[at] == '-') {
        numerator += '-';
        ++at;
    }
    // Power of ten still owed to the digits gathered in `numerator`. Each digit after the point
    // takes one off and the exponent is added, so "-1.25e1" gives digits -125 and scale -2 + 1 =
    // -1, hence "-125/10".
    long scale = 0;
    bool afterPoint = false;
    for (; at < end && literal[at] != 'e'; ++at) {
        if (literal[at] == '.') {
            afterPoint = true;
            continue;
        }
        numerator += literal[at];
        scale -= afterPoint ? 1 : 0;
    }
    if (at < end) {
        // strtol takes the exponent's sign itself and stops at trailing white space or the
        // terminating null, so `end` need not be passed.
        scale += std::strtol(literal.c_str() + at + 1, nullptr, 10);
    }
    std::string denominator = "1";
    // Zeros go to one side only, and the denominator starts at "1", so it can't be zero. The
    // result isn't reduced: ".5" becomes "5/10".
    if (scale >= 0) {
        numerator.append(static_cast<std::size_t>(scale), '0');
    } else {
        denominator.append(static_cast<std::size_t>(-scale), '0');
    }
    return numerator + "/" + denominator;
}

} // namespace

std::vector<std::string> rationalTexts(const std::vector<std::string>& literals) {
    std::vector<std::string> texts;
    texts.reserve(literals.size());
    for (const std::string& literal : literals) {
        texts.push_back(rationalText(literal));
    }
    return texts;
}

} // namespace fraclit::bench
