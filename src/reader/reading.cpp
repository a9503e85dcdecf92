// SPDX-License-Identifier: MIT
// The compiled pattern's lifetime, the statuses' words and the admission of
// a text: the reading below every method.
#include "reader/reading.hpp"

#include "pattern/pattern.hpp"
#include "reader/literal.hpp"
#include "reader/literal_digits.hpp"

#include <fraclit/mixed.hpp>

#include <fraclit/number.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace fraclit {

namespace detail {
std::atomic<bool> builtInPatternReady{false};

const char* const LITERAL_PATTERN =
    "^( *)(-)?(((([0-9]+(\\.[0-9]+)?)|(\\.[0-9]+))(e((\\-|\\+)?([0-9]+)))?))( *)$";
} // namespace detail

namespace {

// The compiled literal pattern. A translation reads `numberReady` once
// (acquire) and then only the table, so it takes no lock; the mutex is taken
// only to compile or free the pattern, so that threads making their first
// translation at once compile it exactly once.
Pattern numberCompile{};
std::atomic<bool> numberReady{false};
std::mutex numberLock;
// Whether the compiled pattern is the built-in one, which the vector clones
// read without stepping it. Written before numberReady's release.
bool numberBuiltIn = false;

// Gives 0 when the pattern is compiled, now or before, else the engine's code.
int compileOnce(const char* text) {
    const std::lock_guard<std::mutex> guard(numberLock);
    if (numberReady.load(std::memory_order_relaxed)) {
        return 0;
    }
    const int code = compilePattern(&numberCompile, text);
    numberBuiltIn = text != nullptr && std::strcmp(text, detail::LITERAL_PATTERN) == 0;
    if (code == 0) {
        numberReady.store(true, std::memory_order_release);
        detail::builtInPatternReady.store(numberBuiltIn, std::memory_order_release);
    }
    return code;
}

// translateNumber may be called without initNumber, or after cleanupNumber; it
// compiles the pattern then rather than read a freed one. The built-in pattern
// is valid, so only an exhausted heap can make this fail, and a later call
// tries again.
bool ensurePatternCompiled() {
    return numberReady.load(std::memory_order_acquire) || compileOnce(detail::LITERAL_PATTERN) == 0;
}

} // namespace

const char* statusName(NumberStatus status) noexcept {
    switch (status) {
    case NumberStatus::ok:
        return "ok";
    case NumberStatus::invalid:
        return "invalid";
    case NumberStatus::outOfRange:
        return "out-of-range";
    case NumberStatus::outOfMemory:
        return "out-of-memory";
    case NumberStatus::missing:
        return "missing";
    }
    return "unknown";
}

void initNumber() noexcept {
    detail::initNumberWithPattern(detail::LITERAL_PATTERN);
}

void cleanupNumber() noexcept {
    const std::lock_guard<std::mutex> guard(numberLock);
    if (numberReady.load(std::memory_order_relaxed)) {
        numberReady.store(false, std::memory_order_relaxed);
        detail::builtInPatternReady.store(false, std::memory_order_relaxed);
        freePattern(&numberCompile);
    }
}

namespace detail {

void initNumberWithPattern(const char* pattern) {
    const int code = compileOnce(pattern);
    if (code != 0) {
        std::fprintf(stderr, "Error compiling regex: %s\n", patternError(code));
        std::exit(1);
    }
}

NumberStatus admitLiteral(const char* text, Literal& literal) {
    if (text == nullptr) {
        return NumberStatus::invalid;
    }
    return admitLiteral(std::string_view(text), literal);
}

namespace {

bool readCompiled(std::string_view text, char separator, Literal& literal) {
    const char* first = text.data();
    return numberBuiltIn
               ? readBuiltInLiteral(numberCompile, first, first + text.size(), separator, literal)
               : readLiteral(numberCompile, first, first + text.size(), separator, literal);
}

// The first reading, or one after cleanupNumber: the pattern is compiled
// first. Apart, so that the reading of a compiled pattern saves nothing for
// a call it doesn't make.
[[gnu::noinline]] NumberStatus admitCompiling(std::string_view text, char separator,
                                              Literal& literal) {
    if (!ensurePatternCompiled()) {
        return NumberStatus::outOfMemory;
    }
    return readCompiled(text, separator, literal) ? NumberStatus::ok : NumberStatus::invalid;
}

} // namespace

// A NUL byte is never trimmed and the pattern admits none, so a view holding
// one is invalid without a check of its own.
NumberStatus admitLiteral(std::string_view text, Literal& literal) {
    if (!numberReady.load(std::memory_order_acquire)) [[unlikely]] {
        return admitCompiling(text, '.', literal);
    }
    return readCompiled(text, '.', literal) ? NumberStatus::ok : NumberStatus::invalid;
}

NumberStatus admitOtherwise(std::string_view text, ReadRules rules, Literal& literal) {
    return admitCompiling(text, rules.separator, literal);
}

bool validReadings(const Readings& readings) {
    const ReadRules rules = readings.rules;
    if (!validRules(rules)) {
        return false;
    }
    const char group = readings.group;
    const bool groupExists = group == '\0' || group == ',' || group == '.' || group == '\'' ||
                             group == '_' || group == ' ' || group == '\xA0';
    if (!groupExists || (group != '\0' && group == rules.separator) ||
        (group == '_' && rules.syntax == Syntax::python)) {
        return false;
    }
    if (!readings.mixed) {
        return true;
    }
    if (group == ' ' || readings.mixedSeparator == nullptr) {
        return false;
    }
    const std::string_view between(readings.mixedSeparator, readings.mixedLength);
    if (!mixedSeparatorReadable(between)) {
        return false;
    }
    const char lead = between.front();
    return lead != rules.separator && lead != 'e' && lead != 'E' && lead != '_' &&
           groupAt(between.data(), between.data() + between.size(), group) == 0;
}

// The pattern is compiled only for the strict syntax, whose decimals step it.
NumberStatus admitExtended(std::string_view text, const Readings& readings, Literal& literal) {
    if (readings.rules.syntax == Syntax::strict && !ensurePatternCompiled()) {
        return NumberStatus::outOfMemory;
    }
    const char* first = text.data();
    return readExtendedLiteral(numberCompile, first, first + text.size(), readings, literal) ==
                   nullptr
               ? NumberStatus::ok
               : NumberStatus::invalid;
}

const char* explainExtended(std::string_view text, const Readings& readings, Literal& literal) {
    if (readings.rules.syntax == Syntax::strict && !ensurePatternCompiled()) {
        return nullptr;
    }
    const char* first = text.data();
    return readExtendedLiteral(numberCompile, first, first + text.size(), readings, literal);
}

} // namespace detail
} // namespace fraclit
