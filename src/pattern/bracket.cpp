// SPDX-License-Identifier: MIT
#include "bracket.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace fraclit::pattern_engine {
namespace {

// The classes of the C locale, whatever locale the host has set.
bool classSet(const char* name, std::size_t length, ByteSet& set) {
    const auto is = [&](const char* candidate) {
        return std::strlen(candidate) == length && std::memcmp(candidate, name, length) == 0;
    };
    set = ByteSet{};
    if (is("alpha") || is("alnum") || is("upper")) {
        set.addRange('A', 'Z');
    }
    if (is("alpha") || is("alnum") || is("lower")) {
        set.addRange('a', 'z');
    }
    if (is("digit") || is("alnum") || is("xdigit")) {
        set.addRange('0', '9');
    }
    if (is("xdigit")) {
        set.addRange('A', 'F');
        set.addRange('a', 'f');
    }
    if (is("space")) {
        set.addRange('\t', '\r'); // tab, line feed, vertical tab, form feed, return
        set.add(' ');
    }
    if (is("blank")) {
        set.add(' ');
        set.add('\t');
    }
    if (is("punct")) {
        set.addRange('!', '/');
        set.addRange(':', '@');
        set.addRange('[', '`');
        set.addRange('{', '~');
    }
    if (is("print")) {
        set.addRange(' ', '~');
    }
    if (is("graph")) {
        set.addRange('!', '~');
    }
    if (is("cntrl")) {
        set.addRange(0, 31);
        set.add(127);
    }
    static const char* const names[] = {"alpha", "digit", "alnum", "upper", "lower", "space",
                                        "blank", "punct", "print", "graph", "cntrl", "xdigit"};
    return std::any_of(std::begin(names), std::end(names), is);
}

// One element of a bracket expression: a byte (possibly [.x.] or [=x=])
// or a class. Gives PATTERN_OK or the code of the error. Neither a class nor an
// equivalence class [=x=] may end a range, as in the C library.
struct Element {
    bool isClass;
    bool endsRange;
    unsigned char byte;
    ByteSet set;
};

int parseElement(const char*& at, Element& element) {
    element = Element{false, true, 0, {}};
    if (at[0] == '[' && (at[1] == ':' || at[1] == '.' || at[1] == '=')) {
        const char kind = at[1];
        const char* name = at + 2;
        const char* close = name;
        while (*close != '\0' && !(close[0] == kind && close[1] == ']')) {
            ++close;
        }
        if (*close == '\0') {
            return PATTERN_UNMATCHED_BRACKET;
        }
        at = close + 2;
        const auto length = static_cast<std::size_t>(close - name);
        if (kind == ':') {
            element.isClass = true;
            element.endsRange = false;
            return classSet(name, length, element.set) ? PATTERN_OK : PATTERN_UNKNOWN_CLASS;
        }
        if (length != 1) {
            return PATTERN_BAD_COLLATING;
        }
        element.byte = static_cast<unsigned char>(*name);
        element.endsRange = kind == '.';
        return PATTERN_OK;
    }
    element.byte = static_cast<unsigned char>(*at++);
    return PATTERN_OK;
}

} // namespace

int parseBracket(const char*& at, ByteSet& set) {
    bool negated = false;
    if (*at == '^') {
        negated = true;
        ++at;
    }
    set = ByteSet{};
    for (bool first = true;; first = false) {
        if (*at == '\0') {
            return PATTERN_UNMATCHED_BRACKET;
        }
        if (*at == ']' && !first) {
            ++at;
            break;
        }
        // A "-" stands for itself only first or last; anywhere else it
        // would be a range with no start.
        if (*at == '-' && !first && at[1] != ']') {
            return at[1] == '\0' ? PATTERN_UNMATCHED_BRACKET : PATTERN_BAD_RANGE;
        }
        Element start{};
        if (const int code = parseElement(at, start); code != PATTERN_OK) {
            return code;
        }
        if (!start.isClass && at[0] == '-' && at[1] != ']' && at[1] != '\0') {
            ++at;
            Element end{};
            if (const int code = parseElement(at, end); code != PATTERN_OK) {
                return code;
            }
            if (!start.endsRange || !end.endsRange || end.byte < start.byte) {
                return PATTERN_BAD_RANGE;
            }
            set.addRange(start.byte, end.byte);
        } else if (start.isClass) {
            set.addAll(start.set);
        } else {
            set.add(start.byte);
        }
    }
    if (negated) {
        set.invert();
    }
    return PATTERN_OK;
}

} // namespace fraclit::pattern_engine
