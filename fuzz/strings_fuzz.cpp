// SPDX-License-Identifier: MIT
// cloneString and stripString on random texts and sets, against a
// straightforward reference trim. The first byte gives the set's length; the
// set and then the text follow.
#include "fuzz_check.hpp"

#include <fraclit/string.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string referenceTrim(const std::string& text, const std::string& set) {
    if (set.empty()) {
        return text;
    }
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) {
        return "";
    }
    const std::size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t setLength = std::min<std::size_t>(data[0], size - 1);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    // Both end at their first NUL, as C text does.
    const std::string set = std::string(bytes, setLength).c_str();
    const std::string text = std::string(bytes + setLength, size - 1 - setLength).c_str();

    char* copy = fraclit::cloneString(text.c_str());
    FUZZ_CHECK(copy != nullptr);
    FUZZ_CHECK(copy != text.c_str());
    FUZZ_CHECK(std::string(copy) == text);

    fraclit::stripString(copy, set.c_str());
    FUZZ_CHECK(std::string(copy) == referenceTrim(text, set));
    std::free(copy);

    // The whitespace set on the same text.
    copy = fraclit::cloneString(text.c_str());
    FUZZ_CHECK(copy != nullptr);
    fraclit::stripString(copy, fraclit::WHITE_SPACE);
    FUZZ_CHECK(std::string(copy) == referenceTrim(text, " \t\n\r\f\v"));
    std::free(copy);
    return 0;
}
