// SPDX-License-Identifier: MIT
#include "literals.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <random>
#include <unordered_set>

namespace fraclit::bench {
namespace {

// Past what the branch predictor can learn: on a few hundred repeating
// literals it remembers every branch of the continued fraction.
constexpr std::size_t MIX_SIZE = 16384;

// A count of 0 gives an empty text, which integerLiteral relies on for one-digit numbers. The
// first digit may be 0, so a caller that wants no leading zero puts a digitFrom(random, 1) in
// front.
std::string digits(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    for (int i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('0' + digit(random)));
    }
    return text;
}

// Every choice draws from the one engine, so adding, dropping or moving a draw changes this
// literal and all later ones of the same seed.
std::string typicalLiteral(std::mt19937& random) {
    std::uniform_int_distribution<int> shape(0, 3);
    std::uniform_int_distribution<int> wholeDigits(1, 4);
    std::uniform_int_distribution<int> fractionDigits(1, 12);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::string text;
    // The padding in front and the padding behind are drawn separately, so about one text in
    // sixteen has both.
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
    // A positive exponent is written without a plus sign, as in "3.14e5", since std::to_string
    // adds none.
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

// A digit from `low` to 9: 1 keeps a leading or trailing digit significant.
char digitFrom(std::mt19937& random, int low) {
    return static_cast<char>('0' + std::uniform_int_distribution<int>(low, 9)(random));
}

// Counts from the first nonzero digit on, trailing zeros included: "-0.00120" gives 3. Exponent
// digits would be counted too, so the text must be in fixed notation.
std::size_t significantDigits(const std::string& text) {
    std::size_t count = 0;
    bool leading = true;
    for (const char c : text) {
        // This test comes before the count so that the first nonzero digit counts itself.
        if (c >= '1' && c <= '9') {
            leading = false;
        }
        count += (c >= '0' && c <= '9' && !leading) ? 1 : 0;
    }
    return count;
}

// The shortest text that reads back as the same double, laid out as Python's
// repr lays out values from 10^-4 to 10^16 (no exponent): what JSON writers
// and DataFrame.to_csv write. Only doubles that need all 17 digits are kept.
std::string floatRepr(std::mt19937& random) {
    std::uniform_real_distribution<double> leading(1.0, 10.0);
    std::uniform_int_distribution<int> power(-3, 5);
    for (;;) {
        // Values run from about 0.001 to 10^6. The longest shortest-form text is then "0.00" and
        // 17 digits, 21 characters, so the buffer of 64 can't run out and the error code needs no
        // check.
        const double value = leading(random) * std::pow(10.0, power(random));
        std::array<char, 64> text{};
        const auto written =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
        std::string repr(text.data(), written.ptr);
        // A double with a shorter text is thrown away and another drawn, so the number of draws
        // per literal varies.
        if (significantDigits(repr) == 17) {
            return random() % 3 == 0 ? '-' + repr : repr;
        }
    }
}

// A decimal of 19 to 26 significant digits, the point anywhere after the
// first: past what the fast paths read.
std::string longDecimal(std::mt19937& random, int low, int high) {
    // `low` must be at least 2, for the first and the last digit are drawn apart from the count -
    // 2 between them. Both are nonzero, so all `count` digits stay significant.
    const int count = std::uniform_int_distribution<int>(low, high)(random);
    std::string text = random() % 3 == 0 ? "-" : "";
    text += digitFrom(random, 1);
    const std::string rest = digits(random, count - 2) + digitFrom(random, 1);
    // With 19 digits `rest` holds 18 and the point falls at 0 to 17, so at least one digit follows
    // it. A text ending in the point, like "1.", is among the rejected ones below.
    const std::size_t point = random() % rest.size();
    return text + rest.substr(0, point) + '.' + rest.substr(point);
}

// The first digit is never 0, so "0" itself doesn't occur. Only 18 one-digit texts exist, signs
// included, so once distinctOf drops repeats the corpus leans towards longer integers.
std::string integerLiteral(std::mt19937& random) {
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    std::string text = random() % 4 == 0 ? "-" : "";
    return text + digitFrom(random, 1) + digits(random, count - 1);
}

std::string priceLiteral(std::mt19937& random) {
    const int whole = std::uniform_int_distribution<int>(1, 5)(random);
    std::string text = random() % 10 == 0 ? "-" : "";
    // A single whole digit may be 0, as in "0.99"; longer whole parts start with 1 to 9.
    text += whole == 1 ? digits(random, 1) : digitFrom(random, 1) + digits(random, whole - 1);
    return text + '.' + digits(random, 2);
}

std::string mixedLiteral(std::mt19937& random) {
    // Of ten picks, 0 and 1 give a float's repr, 2 a long decimal, and the other seven a typical
    // literal.
    const auto pick = random() % 10;
    if (pick < 2) {
        return floatRepr(random);
    }
    if (pick < 3) {
        return longDecimal(random, 19, 26);
    }
    return typicalLiteral(random);
}

// `count` distinct texts of `make`, in the order made.
template <typename Make> std::vector<std::string> distinctOf(uint32_t seed, Make make) {
    std::mt19937 random(seed);
    std::unordered_set<std::string> seen;
    std::vector<std::string> texts;
    // There is no limit on tries here, so `make` must be able to give at least MIX_SIZE different
    // texts or the loop never ends.
    while (texts.size() < MIX_SIZE) {
        std::string text = make(random);
        // The set takes a copy, which leaves `text` whole for the move below.
        if (seen.insert(text).second) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

constexpr std::array<Corpus, 5> CORPORA = {Corpus::typical, Corpus::mixed, Corpus::floatReprs,
                                           Corpus::integers, Corpus::prices};
// Looked up by the enum's numeric value, so the order must follow Corpus, as must the array in
// corpusLiterals. A new corpus needs an entry in all three arrays.
constexpr std::array<std::string_view, 5> CORPUS_NAMES = {"typical", "mixed", "floatReprs",
                                                          "integers", "prices"};

} // namespace

std::span<const Corpus> allCorpora() {
    return CORPORA;
}

std::string_view corpusName(Corpus corpus) {
    return CORPUS_NAMES[static_cast<std::size_t>(corpus)];
}

// The match is exact, case included; an unknown name gives nullopt, which the caller must check.
std::optional<Corpus> corpusNamed(std::string_view name) {
    for (const Corpus corpus : CORPORA) {
        if (corpusName(corpus) == name) {
            return corpus;
        }
    }
    return std::nullopt;
}

std::string corpusRow(std::string_view row, Corpus corpus) {
    std::string name(row);
    name += '/';
    name += corpusName(corpus);
    return name;
}

// The first call builds all five corpora, so it belongs outside any timed loop. Later calls return
// references into the same static array. The fixed seeds give every row of a run the same texts.
const std::vector<std::string>& corpusLiterals(Corpus corpus) {
    static const std::array<std::vector<std::string>, 5> corpora = {
        typicalLiterals(),
        distinctOf(20270104, mixedLiteral),
        distinctOf(20270105, floatRepr),
        distinctOf(20270106, integerLiteral),
        distinctOf(20270107, priceLiteral),
    };
    return corpora[static_cast<std::size_t>(corpus)];
}

std::vector<std::string>
distinctTypicalLiterals(std::size_t count, uint32_t seed,
                        const std::function<bool(const std::string&)>& keep) {
    std::mt19937 random(seed);
    std::unordered_set<std::string> seen;
    std::vector<std::string> mix;
    // A shape that keep() never takes would loop for ever; give up long before.
    for (std::size_t tries = 0; mix.size() < count && tries < 1000 * count; ++tries) {
        std::string literal = typicalLiteral(random);
        // keep() is asked first, so a refused literal never enters `seen` and is asked about again
        // if it comes up again.
        if (keep(literal) && seen.insert(literal).second) {
            mix.push_back(std::move(literal));
        }
    }
    return mix;
}

const std::vector<std::string>& typicalLiterals() {
    static const std::vector<std::string> literals =
        distinctTypicalLiterals(MIX_SIZE, 20261222, [](const std::string&) { return true; });
    return literals;
}

const std::vector<std::string>& longLiterals() {
    static const std::vector<std::string> literals = [] {
        std::mt19937 random(20261223);
        // This counts the first digit but not the closing '1', so the texts have 18 to 26
        // significant digits. Repeats are not filtered out.
        std::uniform_int_distribution<int> length(17, 25);
        std::vector<std::string> mix;
        for (std::size_t i = 0; i < MIX_SIZE; ++i) {
            // A nonzero first digit keeps every digit significant.
            std::string text = random() % 3 == 0 ? "-" : "";
            text += static_cast<char>('1' + random() % 9);
            const std::string rest = digits(random, length(random) - 1);
            const std::size_t point = random() % (rest.size() + 1);
            // The point may fall after all of `rest`; the closing '1' still puts a digit behind it
            // and keeps trailing zeros significant.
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
            if (i % 2 == 0) {
                // Even places cycle through the 18 fixed texts: i = 34 takes the last and i = 36
                // the first again. Odd places get random junk, so the branch predictor can't learn
                // the whole mix.
                mix.push_back(fixed[i / 2 % fixed.size()]);
            } else {
                // The 'x' keeps every one of them rejected.
                std::string junk = "1x";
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
