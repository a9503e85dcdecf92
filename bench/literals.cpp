// SPDX-License-Identifier: MIT
#include "literals.hpp"

#include <random>
#include <unordered_set>

namespace fraclit::bench {
namespace {

// Past what the branch predictor can learn: on a few hundred repeating
// literals it remembers every branch of the continued fraction.
constexpr std::size_t MIX_SIZE = 16384;

// Leading zeros are possible, as in "007"; longLiterals therefore picks its first digit
// separately.
std::string digits(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    for (int i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('0' + digit(random)));
    }
    return text;
}

// Draws one literal: leading spaces one time in four, a minus one time in three, one of four
// equally likely shapes, and trailing white space one time in four. Every shape has at least one
// digit, and one after the point if there is a point.
std::string typicalLiteral(std::mt19937& random) {
    std::uniform_int_distribution<int> shape(0, 3);
    std::uniform_int_distribution<int> wholeDigits(1, 4);
    std::uniform_int_distribution<int> fractionDigits(1, 12);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::string text;
    if (random() % 4 == 0) {
        text += "  ";
    }
    if (random() % 3 == 0) {
        text += '-';
    }
    switch (shape(random)) {
    case 0: // short integer
        text += digits(random, wholeDigits(random));
        break;
    case 1: // decimal
        text += digits(random, wholeDigits(random)) + '.' + digits(random, fractionDigits(random));
        break;
    case 2: // decimal with exponent
        text += digits(random, 1) + '.' + digits(random, fractionDigits(random)) + 'e' +
                std::to_string(exponent(random));
        break;
    default: // fraction only
        text += '.' + digits(random, fractionDigits(random));
        break;
    }
    if (random() % 4 == 0) {
        text += " \n";
    }
    return text;
}

} // namespace

std::vector<std::string>
distinctTypicalLiterals(std::size_t count, uint32_t seed,
                        const std::function<bool(const std::string&)>& keep) {
    std::mt19937 random(seed);
    std::unordered_set<std::string> seen;
    std::vector<std::string> mix;
    // A shape that keep() never takes would loop for ever; give up long before.
    for (std::size_t tries = 0; mix.size() < count && tries < 1000 * count; ++tries) {
        std::string literal = typicalLiteral(random);
        // keep() is asked first, so refused texts never enter `seen`. Distinct means distinct as
        // text: "5" and "  5" both stay. Short integers repeat often, which is why there must be
        // more tries than literals.
        if (keep(literal) && seen.insert(literal).second) {
            mix.push_back(std::move(literal));
        }
    }
    // Can be shorter than `count` once the tries run out, so callers should go by the size of the
    // result.
    return mix;
}

// Built on the first call and kept until the program ends, so views and pointers into these
// strings stay valid for the benchmarks that hold them.
const std::vector<std::string>& typicalLiterals() {
    static const std::vector<std::string> literals =
        distinctTypicalLiterals(MIX_SIZE, 20261222, [](const std::string&) { return true; });
    return literals;
}

const std::vector<std::string>& longLiterals() {
    static const std::vector<std::string> literals = [] {
        std::mt19937 random(20261223);
        // Counts the digits before the closing '1': 17 means one first digit, 16 from digits() and
        // that '1', 18 in all; 25 gives 26.
        std::uniform_int_distribution<int> length(17, 25);
        std::vector<std::string> mix;
        for (std::size_t i = 0; i < MIX_SIZE; ++i) {
            // A nonzero first digit keeps every digit significant.
            std::string text = random() % 3 == 0 ? "-" : "";
            text += static_cast<char>('1' + random() % 9);
            const std::string rest = digits(random, length(random) - 1);
            // The point may fall anywhere from right after the first digit to just before the
            // closing '1'. That '1' ensures a digit after the point, so a form like "12." can't
            // arise, and being nonzero it keeps the zeros before it significant.
            const std::size_t point = random() % (rest.size() + 1);
            text += rest.substr(0, point) + '.' + rest.substr(point) + '1';
            mix.push_back(text);
        }
        return mix;
    }();
    return literals;
}

const std::vector<std::string>& rejectedTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> fixed = {"+5",  "1E5", "1.",    ".",      "1e",  "1 2",
                                          "abc", "",    "   ",   "inf",    "nan", "0x1A",
                                          "--1", "1e+", "1.2.3", "12e3.5", "1,5", "- 1"};
        std::mt19937 random(7);
        std::uniform_int_distribution<int> printable(32, 126);
        std::vector<std::string> mix;
        for (std::size_t i = 0; i < MIX_SIZE; ++i) {
            // Even places cycle through the 18 fixed texts, so i = 0 and i = 36 both take "+5";
            // odd places get random junk. The two kinds alternate through the whole list.
            if (i % 2 == 0) {
                mix.push_back(fixed[i / 2 % fixed.size()]);
            } else {
                // The 'x' keeps every one of them rejected.
                std::string junk = "1x";
                // Codes 32 to 126 are the printable ASCII characters, space included, so the junk
                // can hold spaces, digits or signs after the "1x".
                for (int c = 0; c < 5; ++c) {
                    junk.push_back(static_cast<char>(printable(random)));
                }
                mix.push_back(junk);
            }
        }
        return mix;
    }();
    return texts;
}

} // namespace fraclit::bench
