// Random pattern text and random texts, through the engine and through the C
// library's regcomp/regexec (REG_EXTENDED, C locale) as the oracle.
//
// Input: the first byte gives the pattern's length; the pattern is that many
// bytes (up to a NUL); the rest is a list of texts separated by NUL bytes.
//
// Where libc refuses a pattern, the engine must refuse it too. Where libc
// compiles it, the engine compiles it and gives the same answer for every
// text, with these exceptions, each a deliberate difference:
//   - the engine refuses what POSIX ERE doesn't have (back-references, GNU
//     escapes) and what passes its size limits (nesting, interval counts
//     above 255, the automaton's state limit);
//   - a "^" inside a repeated group: glibc lets it match after the start of
//     the text in later repetitions, POSIX doesn't, so the answers may differ;
//   - an anchor next to a part that can match a newline: glibc lets "$" match
//     just before a newline and "^" just after one ("a$\n" matches "a\n",
//     ".^" matches "\na"), as if REG_NEWLINE were set. Without it POSIX makes
//     the newline an ordinary byte, so texts holding one aren't compared for
//     patterns with an anchor.
#include "fuzz_check.hpp"

#include "pattern.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <regex.h>

namespace {

bool isSizeRefusal(int code) {
    return code == fraclit::PATTERN_TOO_LARGE || code == fraclit::PATTERN_TOO_DEEP ||
           code == fraclit::PATTERN_INTERVAL_TOO_LARGE;
}

bool isOutsidePosix(int code) {
    return code == fraclit::PATTERN_BACK_REFERENCE || code == fraclit::PATTERN_GNU_ESCAPE;
}

// Skips a bracket expression starting after its "[", as both engines read it.
std::size_t skipBracket(const std::string& p, std::size_t i) {
    if (i < p.size() && p[i] == '^') {
        ++i;
    }
    if (i < p.size() && p[i] == ']') {
        ++i;
    }
    while (i < p.size() && p[i] != ']') {
        if (p[i] == '[' && i + 1 < p.size() && std::strchr(":.=", p[i + 1]) != nullptr) {
            const char kind = p[i + 1];
            const std::size_t close = p.find(std::string{kind, ']'}, i + 2);
            i = close == std::string::npos ? p.size() : close + 2;
        } else {
            ++i;
        }
    }
    return i + 1;
}

// Whether the pattern has a "^" or "$" outside brackets and escapes.
bool hasAnchor(const std::string& p) {
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '^' || c == '$') {
            return true;
        }
        i = c == '[' ? skipBracket(p, i + 1) : i + (c == '\\' ? 2 : 1);
    }
    return false;
}

// Whether some group that holds a "^" (at any depth) is followed by a
// quantifier.
bool hasStartAnchorInRepeatedGroup(const std::string& p) {
    std::vector<bool> anchored; // per open group: holds a "^"
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[') {
            i = skipBracket(p, i + 1);
        } else if (c == '(') {
            anchored.push_back(false);
            ++i;
        } else if (c == '^') {
            if (!anchored.empty()) {
                anchored.back() = true;
            }
            ++i;
        } else if (c == ')' && !anchored.empty()) {
            const bool inner = anchored.back();
            anchored.pop_back();
            ++i;
            if (inner && i < p.size() && std::strchr("*+?{", p[i]) != nullptr) {
                return true;
            }
            if (inner && !anchored.empty()) {
                anchored.back() = true;
            }
        } else {
            ++i;
        }
    }
    return false;
}

// An estimate of the size of glibc's parse tree, which copies the operand of
// "+" once and that of an interval once per count: stacked quantifiers grow it
// geometrically, and regcomp then runs out of memory long before it refuses.
// The engine has no such copies to make for "+", so these patterns are left out
// of the comparison rather than judged by an oracle that can't answer.
double glibcTreeSize(const std::string& p) {
    std::vector<double> groups{0}; // the size of each open group so far
    double last = 0;               // the size of the operand a quantifier repeats
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '(') {
            groups.push_back(0);
            last = 0;
            ++i;
        } else if (c == ')' && groups.size() > 1) {
            last = groups.back();
            groups.pop_back();
            groups.back() += last;
            ++i;
        } else if (c == '+') {
            groups.back() += last;
            last *= 2;
            ++i;
        } else if (c == '{' && i + 1 < p.size() &&
                   std::strchr("0123456789,", p[i + 1]) != nullptr) {
            double count = 0;
            ++i;
            while (i < p.size() && p[i] != '}') {
                if (p[i] >= '0' && p[i] <= '9') {
                    count = std::min(count * 10 + (p[i] - '0'), 1e6);
                }
                ++i;
            }
            const double factor = std::max(count, 1.0) + 1;
            groups.back() += last * (factor - 1);
            last *= factor;
            ++i;
        } else if (c == '*' || c == '?' || c == '|') {
            last = c == '|' ? 0 : last;
            ++i;
        } else {
            i = c == '[' ? skipBracket(p, i + 1) : i + (c == '\\' ? 2 : 1);
            last = 1;
            groups.back() += 1;
        }
    }
    double total = 0;
    for (const double size : groups) {
        total += size;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t wanted = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t rest = size - 1;
    const std::size_t patternLength = std::min(wanted, rest);
    const std::string pattern(bytes, strnlen(bytes, patternLength));
    if (glibcTreeSize(pattern) > 20000) {
        return 0;
    }

    regex_t oracle;
    const bool libcCompiled = regcomp(&oracle, pattern.c_str(), REG_EXTENDED) == 0;
    fraclit::Pattern engine{};
    const int code = fraclit::compilePattern(&engine, pattern.c_str());
    FUZZ_CHECK(code == 0 || std::strlen(fraclit::patternError(code)) > 0);

    if (!libcCompiled) {
        FUZZ_CHECK(code != 0);
        return 0;
    }
    if (code != 0) {
        regfree(&oracle);
        FUZZ_CHECK(isSizeRefusal(code) || isOutsidePosix(code));
        return 0;
    }
    const bool repeatedStart = hasStartAnchorInRepeatedGroup(pattern);
    const bool anchored = hasAnchor(pattern);
    std::size_t at = patternLength;
    do {
        const std::string text(bytes + at, strnlen(bytes + at, rest - at));
        const bool ours = fraclit::matchPattern(&engine, text.data(), text.data() + text.size());
        const bool theirs = regexec(&oracle, text.c_str(), 0, nullptr, 0) == 0;
        const bool comparable =
            !repeatedStart && !(anchored && text.find('\n') != std::string::npos);
        if (comparable && ours != theirs) {
            std::fprintf(stderr, "pattern [%s] text [%s]: engine %d, libc %d\n", pattern.c_str(),
                         text.c_str(), ours, theirs);
        }
        FUZZ_CHECK(!comparable || ours == theirs);
        at += text.size() + 1;
    } while (at < rest);
    fraclit::freePattern(&engine);
    regfree(&oracle);
    return 0;
}
