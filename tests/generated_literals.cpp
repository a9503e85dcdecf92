// SPDX-License-Identifier: MIT
#include "generated_literals.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fraclit {
namespace {

// Supplies test texts in two ways: fuzzCorpus loads stored files byte for byte, and
// generatedCorpus seeds one engine and passes it to generated for text after text. Each generated
// text is optional blanks and a minus sign, one of six body shapes, an exponent about half of the
// time, and optional trailing blanks. Since all draws share that engine, adding or moving one
// changes the texts that follow for the same seed.
std::string digits(std::mt19937_64& random, uint64_t count) {
    std::string text;
    for (uint64_t i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('0' + random() % 10));
    }
    return text;
}

// Typical and adversarial shapes: short and long mantissas, the 2^53 and 2^63
// edges, big and capped exponents, whitespace of every kind, junk and NULs.
std::string generated(std::mt19937_64& random) {
    static const char* const edges[] = {"9007199254740992", "9007199254740993",
                                        "9223372036854775807", "9223372036854775808",
                                        "18446744073709551616"};
    static const char junk[] = "0123456789.e-+ E\t\n\v\f\rx";
    std::string text = random() % 5 == 0 ? " \t" : "";
    text += random() % 3 == 0 ? "-" : "";
    switch (random() % 6) {
    case 0:
        text += digits(random, 1 + random() % 4);
        break;
    case 1:
        text += digits(random, 1 + random() % 4) + "." + digits(random, 1 + random() % 14);
        break;
    case 2:
        text += digits(random, 1 + random() % 24) + "." + digits(random, 1 + random() % 24);
        break;
    case 3:
        text += edges[random() % 5];
        break;
    case 4:
        // Up to 24 zeros after a bare point give tiny values with no whole digit, such as .0007.
        text += "." + std::string(random() % 25, '0') + digits(random, 1 + random() % 3);
        break;
    default:
        for (uint64_t n = random() % 10; n > 0; --n) {
            // The -1 leaves out the array's terminating NUL, so a NUL enters only through the
            // push_back below.
            text.push_back(junk[random() % (sizeof junk - 1)]);
        }
        text.push_back(random() % 4 == 0 ? '\0' : '1');
        break;
    }
    switch (random() % 4) {
    case 0:
        // The cast comes before the subtraction, so a draw of 3 gives -37 and not a huge unsigned
        // number. The range is -40 to 40.
        text += "e" + std::to_string(static_cast<int64_t>(random() % 81) - 40);
        break;
    case 1:
        // Up to 22 digits, more than a 64-bit integer can hold.
        text += "e-" + digits(random, 1 + random() % 22);
        break;
    default:
        break;
    }
    text += random() % 5 == 0 ? " \n" : "";
    return text;
}

} // namespace

std::vector<std::string> fuzzCorpus() {
    const std::filesystem::path directory =
        std::filesystem::path(__FILE__).parent_path() / ".." / "fuzz" / "corpus" / "translate";
    std::vector<std::string> texts;
    // Throws if the directory can't be opened, and visits entries in no fixed order.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

std::vector<std::string> generatedCorpus(uint64_t seed, int count) {
    std::mt19937_64 random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(generated(random));
    }
    return texts;
}

} // namespace fraclit
