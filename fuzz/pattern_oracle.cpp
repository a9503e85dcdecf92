// SPDX-License-Identifier: MIT
// The C library's regcomp/regexec (REG_EXTENDED, C locale) behind a pipe, for
// pattern_fuzz. glibc's compiler is exponential in time or memory on some
// short patterns (stacked quantifiers, chains of nullable loops after an
// anchor), and it recurses once per node, so in the fuzz target itself it
// would hang or crash the run. Here it runs in a process of its own, built
// without sanitizers and under an address-space limit; the fuzz target gives
// each question a deadline and starts a new oracle when one is missed.
//
// Protocol on standard input and output, all numbers 32-bit native order:
//   question: pattern length, pattern bytes, text count, then each text as
//             length and bytes;
//   answer:   one byte, COMPILED, REFUSED or NO_MEMORY; after COMPILED one
//             byte per text, 1 for a match and 0 for none.
#include "pattern_oracle.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <regex.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool readAll(void* to, std::size_t size) {
    auto* bytes = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t got = read(STDIN_FILENO, bytes, size);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(const void* from, std::size_t size) {
    const auto* bytes = static_cast<const char*>(from);
    while (size > 0) {
        const ssize_t put = write(STDOUT_FILENO, bytes, size);
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool readString(std::string* text) {
    std::uint32_t length = 0;
    if (!readAll(&length, sizeof length) || length > fraclit::ORACLE_MAX_TEXT) {
        return false;
    }
    text->resize(length);
    return readAll(text->data(), length);
}

} // namespace

int main() {
    // Past this, regcomp gets REG_ESPACE instead of taking the machine.
    const rlimit memory{fraclit::ORACLE_MEMORY_BYTES, fraclit::ORACLE_MEMORY_BYTES};
    setrlimit(RLIMIT_AS, &memory);

    std::string pattern;
    std::vector<std::string> texts;
    for (;;) {
        std::uint32_t count = 0;
        if (!readString(&pattern) || !readAll(&count, sizeof count) ||
            count > fraclit::ORACLE_MAX_TEXT) {
            return 0;
        }
        texts.resize(count);
        for (std::string& text : texts) {
            if (!readString(&text)) {
                return 0;
            }
        }
        regex_t compiled;
        const int code = regcomp(&compiled, pattern.c_str(), REG_EXTENDED);
        std::vector<char> answer;
        if (code == 0) {
            answer.push_back(fraclit::ORACLE_COMPILED);
            for (const std::string& text : texts) {
                answer.push_back(regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0 ? 1 : 0);
            }
            regfree(&compiled);
        } else {
            answer.push_back(code == REG_ESPACE ? fraclit::ORACLE_NO_MEMORY
                                                : fraclit::ORACLE_REFUSED);
        }
        if (!writeAll(answer.data(), answer.size())) {
            return 0;
        }
    }
}
