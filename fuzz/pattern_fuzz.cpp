// SPDX-License-Identifier: MIT
// Random pattern text and random texts, through the engine and through the C
// library's regcomp/regexec (REG_EXTENDED, C locale) as the oracle. The oracle
// runs in a process of its own (pattern_oracle.cpp): glibc's compiler can take
// minutes or gigabytes on a short pattern, and a question it doesn't answer
// within its deadline is left to the second oracle, as is one it runs out of
// memory on. The engine compiles and matches every input regardless.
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
//     the newline an ordinary byte, so texts holding one aren't compared with
//     libc for patterns with an anchor;
//   - an escape inside an interval: glibc reads "{1\,}" as "{1,}", POSIX
//     leaves it undefined and the engine refuses it as a bad interval.
//
// The anchor cases, and the questions libc doesn't answer, are judged by RE2
// instead (POSIX syntax, longest match, Latin-1, "^" and "$" at the ends of
// the text only, "." matching a newline), which follows POSIX there. RE2 runs
// in this process: it is linear in time and bounded in memory. It judges
// only patterns it reads as POSIX does (see re2Syntax); the rest are left
// uncompared.
#include "fuzz_check.hpp"

#include "pattern/pattern.hpp"
#include "pattern_oracle.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Whether some interval, a "{" up to the next "}" outside brackets, holds a
// backslash.
bool hasEscapeInInterval(const std::string& p) {
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '{') {
            const std::size_t close = p.find('}', i);
            if (p.find('\\', i) < close) {
                return true;
            }
        }
        i = c == '[' ? skipBracket(p, i + 1) : i + (c == '\\' ? 2 : 1);
    }
    return false;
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

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The pattern, which the engine compiled, in RE2's syntax with the meaning
// POSIX gives it; false where RE2 can't be told the same thing. Rewritten:
//   - "\c" for a letter, digit or non-ASCII byte c is c itself (RE2 reads
//     "\n", "\d", "\x41", "\0" as escapes, and refuses "\" before a
//     non-ASCII byte); before any other byte the escape is kept;
//   - a ")" with no open group is literal in the C library and the engine,
//     and an error in RE2, so it is escaped;
//   - "{,n}" is "{0,n}": RE2 takes it for literal text.
// Left to libc:
//   - a backslash inside brackets: POSIX makes it literal, RE2 an escape;
//   - collating elements [.x.] and equivalence classes [=x=], which RE2
//     lacks: it would read their bytes as members of the bracket.
// POSIX classes and intervals pass unchanged: RE2 has the same classes, and
// the engine's counts (255 at most) are within RE2's (1000).
bool re2Syntax(const std::string& posix, std::string* re2) {
    re2->clear();
    int depth = 0;
    for (std::size_t i = 0; i < posix.size();) {
        const char c = posix[i];
        if (c == '\\') {
            if (i + 1 == posix.size()) {
                return false;
            }
            const auto escaped = static_cast<unsigned char>(posix[i + 1]);
            if (escaped < 0x80 && !isAsciiAlnum(escaped)) {
                *re2 += '\\';
            }
            *re2 += posix[i + 1];
            i += 2;
        } else if (c == '[') {
            const std::size_t end = std::min(skipBracket(posix, i + 1), posix.size());
            const std::string bracket = posix.substr(i, end - i);
            if (bracket.find('\\') != std::string::npos ||
                bracket.find("[.", 1) != std::string::npos ||
                bracket.find("[=", 1) != std::string::npos) {
                return false;
            }
            *re2 += bracket;
            i = end;
        } else {
            if (c == '(') {
                ++depth;
            } else if (c == ')' && depth == 0) {
                *re2 += '\\';
            } else if (c == ')') {
                --depth;
            }
            *re2 += c;
            if (c == '{' && i + 1 < posix.size() && posix[i + 1] == ',') {
                *re2 += '0';
            }
            ++i;
        }
    }
    return true;
}

// RE2's memory for one pattern, its automata included; a pattern that needs
// more isn't judged by it.
constexpr int64_t RE2_MEMORY_BYTES = 64 << 20;

// RE2's answer for each text (1 for a match anywhere, 0 for none), or false
// when it can't judge the pattern.
bool askRe2(const std::string& pattern, const std::vector<std::string>& texts,
            std::string* matches) {
    std::string translated;
    if (!re2Syntax(pattern, &translated)) {
        return false;
    }
    RE2::Options options;
    options.set_posix_syntax(true);
    options.set_longest_match(true);
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_one_line(true); // "^" and "$" at the ends of the text only
    options.set_dot_nl(true);   // without REG_NEWLINE a newline is ordinary
    options.set_never_nl(false);
    options.set_max_mem(RE2_MEMORY_BYTES);
    options.set_log_errors(false);
    const RE2 re2(translated, options);
    if (!re2.ok()) {
        return false;
    }
    matches->clear();
    for (const std::string& text : texts) {
        *matches += RE2::PartialMatch(text, re2) ? 1 : 0;
    }
    return true;
}

// A question to the oracle process that isn't answered by then is dropped.
constexpr int ORACLE_DEADLINE_MS = 500;

struct Oracle {
    pid_t pid = -1;
    int questions = -1; // our end of its standard input
    int answers = -1;   // our end of its standard output
};

Oracle oracle;

void stopOracle() {
    if (oracle.pid > 0) {
        kill(oracle.pid, SIGKILL);
        waitpid(oracle.pid, nullptr, 0);
    }
    close(oracle.questions);
    close(oracle.answers);
    oracle = Oracle{};
}

void startOracle() {
    int in[2];
    int out[2];
    FUZZ_CHECK(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char path[] = FRACLIT_PATTERN_ORACLE;
    char* argv[] = {path, nullptr};
    const int spawned = posix_spawn(&oracle.pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "can't start %s: %s\n", path, std::strerror(spawned));
    }
    FUZZ_CHECK(spawned == 0);
    close(in[0]);
    close(out[1]);
    oracle.questions = in[1];
    oracle.answers = out[0];
}

void appendNumber(std::string* question, std::size_t number) {
    const auto value = static_cast<std::uint32_t>(number);
    question->append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

long millisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Reads exactly `size` bytes unless the deadline passes or the oracle dies.
bool readAnswer(char* to, std::size_t size, const timespec& asked) {
    while (size > 0) {
        const long left = ORACLE_DEADLINE_MS - millisecondsSince(asked);
        pollfd ready{oracle.answers, POLLIN, 0};
        const int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            return false;
        }
        const ssize_t got = read(oracle.answers, to, size);
        if (got <= 0) {
            return false;
        }
        to += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

enum class Verdict { compiled, refused, noAnswer };

// libc's verdict on the pattern and, when it compiled, whether each text
// matches (1) or not (0).
Verdict askOracle(const std::string& pattern, const std::vector<std::string>& texts,
                  std::string* matches) {
    if (oracle.pid < 0) {
        startOracle();
    }
    std::string question;
    appendNumber(&question, pattern.size());
    question += pattern;
    appendNumber(&question, texts.size());
    for (const std::string& text : texts) {
        appendNumber(&question, text.size());
        question += text;
    }
    timespec asked{};
    clock_gettime(CLOCK_MONOTONIC, &asked);
    char kind = 0;
    if (!writeAll(oracle.questions, question) || !readAnswer(&kind, 1, asked)) {
        stopOracle();
        return Verdict::noAnswer;
    }
    if (kind != fraclit::ORACLE_COMPILED) {
        return kind == fraclit::ORACLE_REFUSED ? Verdict::refused : Verdict::noAnswer;
    }
    matches->assign(texts.size(), '\0');
    if (!readAnswer(matches->data(), matches->size(), asked)) {
        stopOracle();
        return Verdict::noAnswer;
    }
    return Verdict::compiled;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A dead oracle must be a failed write, not the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t wanted = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t rest = size - 1;
    const std::size_t patternLength = std::min(wanted, rest);
    const std::string pattern(bytes, strnlen(bytes, patternLength));
    std::vector<std::string> texts;
    std::size_t at = patternLength;
    do {
        texts.emplace_back(bytes + at, strnlen(bytes + at, rest - at));
        at += texts.back().size() + 1;
    } while (at < rest);

    fraclit::Pattern engine{};
    const int code = fraclit::compilePattern(&engine, pattern.c_str());
    FUZZ_CHECK(code == 0 || std::strlen(fraclit::patternError(code)) > 0);
    std::string ours;
    if (code == 0) {
        for (const std::string& text : texts) {
            ours += fraclit::matchPattern(&engine, text.data(), text.data() + text.size()) ? 1 : 0;
        }
        fraclit::freePattern(&engine);
    }

    std::string theirs;
    const Verdict verdict = askOracle(pattern, texts, &theirs);
    if (verdict == Verdict::refused) {
        FUZZ_CHECK(code != 0);
        return 0;
    }
    if (code != 0) {
        FUZZ_CHECK(verdict == Verdict::noAnswer || isSizeRefusal(code) || isOutsidePosix(code) ||
                   (code == fraclit::PATTERN_BAD_INTERVAL && hasEscapeInInterval(pattern)));
        return 0;
    }
    const bool repeatedStart = hasStartAnchorInRepeatedGroup(pattern);
    const bool anchored = hasAnchor(pattern);
    std::string second;
    bool askedRe2 = false;
    bool re2Judges = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool libcJudges = verdict == Verdict::compiled && !repeatedStart &&
                                !(anchored && texts[i].find('\n') != std::string::npos);
        if (!libcJudges && !askedRe2) {
            re2Judges = askRe2(pattern, texts, &second);
            askedRe2 = true;
        }
        if (!libcJudges && !re2Judges) {
            continue;
        }
        const char expected = libcJudges ? theirs[i] : second[i];
        if (ours[i] != expected) {
            std::fprintf(stderr, "pattern [%s] text [%s]: engine %d, %s %d\n", pattern.c_str(),
                         texts[i].c_str(), ours[i], libcJudges ? "libc" : "RE2", expected);
        }
        FUZZ_CHECK(ours[i] == expected);
    }
    return 0;
}
