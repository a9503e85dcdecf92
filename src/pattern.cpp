// SPDX-License-Identifier: MIT
#include "pattern.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The compiler has three layers. The parser builds a Thompson NFA directly,
// every sub-expression as a contiguous run of nodes, so an interval can copy
// its operand by copying the run. The byte classes partition the 256 bytes so
// that bytes no set tells apart share one column. The determinizer then runs
// the subset construction over classes, with the unanchored search ("a match
// anywhere") folded in by restarting the NFA at every position, and keeps two
// absorbing states: DEAD (no match can follow) and MATCH (one was found).

namespace fraclit {
namespace {

constexpr int NODE_LIMIT = 20000;
constexpr int STATE_LIMIT = 4096;
constexpr long WORK_LIMIT = 40'000'000; // closure steps while determinizing
constexpr int DEPTH_LIMIT = 200;        // nesting of groups; bounds the parser's recursion
constexpr int COUNT_LIMIT = 255;        // the largest interval count
constexpr uint16_t DEAD = 0;
constexpr uint16_t MATCH = 1;

struct ByteSet {
    uint64_t words[4];

    void add(unsigned byte) { words[byte >> 6] |= uint64_t{1} << (byte & 63); }
    bool has(unsigned byte) const { return (words[byte >> 6] >> (byte & 63)) & 1; }
    void addRange(unsigned first, unsigned last) {
        for (unsigned byte = first; byte <= last; ++byte) {
            add(byte);
        }
    }
    void addAll(const ByteSet& other) {
        for (int i = 0; i < 4; ++i) {
            words[i] |= other.words[i];
        }
    }
    void invert() {
        for (uint64_t& word : words) {
            word = ~word;
        }
    }
};

enum class Kind : uint8_t { epsilon, byte, textStart, textEnd, accept };

struct Node {
    Kind kind;
    int32_t out1; // -1: none
    int32_t out2; // epsilon only
    ByteSet set;  // byte only
};

// A sub-expression: nodes [first, end) of the NFA, entered at `entry` and left
// through `exit`, an epsilon node whose out1 is still open. Only the exit's
// out1 is ever patched afterwards, always to a node past the run.
struct Fragment {
    int32_t first;
    int32_t end;
    int32_t entry;
    int32_t exit;
};

// ---------------------------------------------------------------- the parser

struct Parser {
    const char* at;
    Node* nodes = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int depth = 0;
    int error = PATTERN_OK;

    bool failed() const { return error != PATTERN_OK; }
    Fragment fail(int code) {
        if (error == PATTERN_OK) {
            error = code;
        }
        return {0, 0, 0, 0};
    }

    bool reserve(int32_t more) {
        if (count + more > NODE_LIMIT) {
            error = PATTERN_TOO_LARGE;
            return false;
        }
        if (count + more <= capacity) {
            return true;
        }
        const int32_t wanted = std::min(NODE_LIMIT, std::max(capacity * 2, count + more + 64));
        auto* grown = static_cast<Node*>(
            std::realloc(nodes, static_cast<std::size_t>(wanted) * sizeof(Node)));
        if (grown == nullptr) {
            error = PATTERN_NO_MEMORY;
            return false;
        }
        nodes = grown;
        capacity = wanted;
        return true;
    }

    // Appends a node; reserve() must have made room.
    int32_t add(Kind kind, int32_t out1 = -1, int32_t out2 = -1) {
        nodes[count] = Node{kind, out1, out2, {}};
        return count++;
    }

    Fragment empty() {
        if (!reserve(1)) {
            return fail(error);
        }
        const int32_t node = add(Kind::epsilon);
        return {node, count, node, node};
    }

    // A node of `kind` (a byte set or an anchor) followed by an open exit.
    Fragment single(Kind kind, const ByteSet& set) {
        if (!reserve(2)) {
            return fail(error);
        }
        const int32_t node = add(kind, count + 1);
        nodes[node].set = set;
        const int32_t exit = add(Kind::epsilon);
        return {node, count, node, exit};
    }

    Fragment concat(Fragment left, Fragment right) {
        if (failed()) {
            return fail(error);
        }
        nodes[left.exit].out1 = right.entry;
        return {left.first, count, left.entry, right.exit};
    }

    Fragment alternate(Fragment left, Fragment right) {
        if (failed()) {
            return fail(error);
        }
        if (!reserve(2)) {
            return fail(error);
        }
        const int32_t split = add(Kind::epsilon, left.entry, right.entry);
        const int32_t exit = add(Kind::epsilon);
        nodes[left.exit].out1 = exit;
        nodes[right.exit].out1 = exit;
        return {left.first, count, split, exit};
    }

    // body repeated: the loop node goes back into the body or on to the exit.
    // Entered at the loop node the body may be skipped ("*"); entered at the
    // body it runs at least once ("+").
    Fragment repeat(Fragment body, bool mayBeEmpty) {
        if (failed()) {
            return fail(error);
        }
        if (!reserve(2)) {
            return fail(error);
        }
        const int32_t loop = add(Kind::epsilon, body.entry, count + 1);
        const int32_t exit = add(Kind::epsilon);
        nodes[body.exit].out1 = loop;
        return {body.first, count, mayBeEmpty ? loop : body.entry, exit};
    }

    Fragment star(Fragment body) { return repeat(body, true); }
    Fragment plus(Fragment body) { return repeat(body, false); }

    Fragment optional(Fragment body) {
        if (failed()) {
            return fail(error);
        }
        if (!reserve(2)) {
            return fail(error);
        }
        const int32_t split = add(Kind::epsilon, body.entry, count + 1);
        const int32_t exit = add(Kind::epsilon);
        nodes[body.exit].out1 = exit;
        return {body.first, count, split, exit};
    }

    // A fresh copy of the nodes [source.first, source.end). Edges that leave
    // the run (only the exit's, patched later) are opened again.
    Fragment copy(Fragment source) {
        if (failed()) {
            return fail(error);
        }
        const int32_t size = source.end - source.first;
        if (!reserve(size)) {
            return fail(error);
        }
        const int32_t base = count;
        const auto moved = [&](int32_t target) {
            return target >= source.first && target < source.end ? target - source.first + base
                                                                 : -1;
        };
        for (int32_t i = source.first; i < source.end; ++i) {
            Node node = nodes[i];
            node.out1 = moved(node.out1);
            node.out2 = moved(node.out2);
            nodes[count++] = node;
        }
        return {base, count, moved(source.entry), moved(source.exit)};
    }

    // body{minimum,maximum}; a maximum of -1 is unbounded. The first copy is
    // `body` itself; the others are fresh copies of its nodes.
    Fragment repeat(Fragment body, int minimum, int maximum) {
        if (maximum == 0) {
            return empty();
        }
        if (minimum == 0) {
            if (maximum < 0) {
                return star(body);
            }
            Fragment result = optional(body);
            for (int i = 1; i < maximum; ++i) {
                result = concat(result, optional(copy(body)));
            }
            return result;
        }
        if (maximum < 0 && minimum == 1) {
            return plus(body);
        }
        Fragment result = body;
        const int plainCopies = maximum < 0 ? minimum - 1 : minimum;
        for (int i = 1; i < plainCopies; ++i) {
            result = concat(result, copy(body));
        }
        if (maximum < 0) {
            // body{m,} is m - 1 copies, then body+.
            return concat(result, plus(copy(body)));
        }
        for (int i = minimum; i < maximum; ++i) {
            result = concat(result, optional(copy(body)));
        }
        return result;
    }

    bool atBranchEnd() const { return *at == '\0' || *at == '|' || (*at == ')' && depth > 0); }
    static bool isQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

    Fragment parseAlternation() {
        Fragment result = parseBranch();
        while (!failed() && *at == '|') {
            ++at;
            const Fragment next = parseBranch();
            if (failed()) {
                break;
            }
            result = alternate(result, next);
        }
        return result;
    }

    Fragment parseBranch() {
        if (atBranchEnd()) {
            return empty();
        }
        Fragment result = parsePiece();
        while (!failed() && !atBranchEnd()) {
            const Fragment next = parsePiece();
            if (failed()) {
                break;
            }
            result = concat(result, next);
        }
        return result;
    }

    Fragment parsePiece() {
        if (isQuantifier(*at)) {
            return fail(PATTERN_NOTHING_TO_REPEAT);
        }
        const bool anchor = *at == '^' || *at == '$';
        Fragment result = parseAtom();
        while (!failed() && isQuantifier(*at)) {
            if (anchor) {
                return fail(PATTERN_NOTHING_TO_REPEAT);
            }
            const char quantifier = *at++;
            if (quantifier == '*') {
                result = star(result);
            } else if (quantifier == '+') {
                result = plus(result);
            } else if (quantifier == '?') {
                result = optional(result);
            } else {
                int minimum = 0;
                int maximum = 0;
                if (!parseInterval(minimum, maximum)) {
                    return fail(error);
                }
                result = repeat(result, minimum, maximum);
            }
        }
        return result;
    }

    // A count of an interval: digits, read without overflow. Gives -1 when
    // there are none.
    int parseCount() {
        if (*at < '0' || *at > '9') {
            return -1;
        }
        int value = 0;
        for (; *at >= '0' && *at <= '9'; ++at) {
            value = std::min(value * 10 + (*at - '0'), COUNT_LIMIT + 1);
        }
        return value;
    }

    // After "{": m}, m,}, m,n} or ,n}.
    bool parseInterval(int& minimum, int& maximum) {
        minimum = parseCount();
        maximum = minimum;
        if (*at == ',') {
            ++at;
            maximum = parseCount(); // -1: unbounded
            if (minimum < 0) {
                minimum = 0;
            }
        } else if (minimum < 0) {
            error = *at == '\0' ? PATTERN_UNMATCHED_BRACE : PATTERN_BAD_INTERVAL;
            return false;
        }
        if (*at != '}') {
            error = *at == '\0' ? PATTERN_UNMATCHED_BRACE : PATTERN_BAD_INTERVAL;
            return false;
        }
        ++at;
        if (maximum >= 0 && minimum > maximum) {
            error = PATTERN_BAD_INTERVAL;
            return false;
        }
        if (minimum > COUNT_LIMIT || maximum > COUNT_LIMIT) {
            error = PATTERN_INTERVAL_TOO_LARGE;
            return false;
        }
        return true;
    }

    static ByteSet ofByte(unsigned char byte) {
        ByteSet set{};
        set.add(byte);
        return set;
    }

    Fragment parseAtom() {
        const auto byte = static_cast<unsigned char>(*at);
        switch (byte) {
        case '(':
            return parseGroup();
        case '[':
            ++at;
            return parseBracket();
        case '.': {
            ++at;
            ByteSet any{};
            any.addRange(1, 255); // the C library's "." never matches NUL
            return single(Kind::byte, any);
        }
        case '^':
            ++at;
            return single(Kind::textStart, {});
        case '$':
            ++at;
            return single(Kind::textEnd, {});
        case '\\':
            return parseEscape();
        default:
            ++at;
            return single(Kind::byte, ofByte(byte));
        }
    }

    Fragment parseGroup() {
        if (++depth > DEPTH_LIMIT) {
            return fail(PATTERN_TOO_DEEP);
        }
        ++at;
        const Fragment inner = parseAlternation();
        if (failed()) {
            return inner;
        }
        if (*at != ')') {
            return fail(PATTERN_UNMATCHED_PAREN);
        }
        ++at;
        --depth;
        return inner;
    }

    Fragment parseEscape() {
        const auto next = static_cast<unsigned char>(at[1]);
        if (next == '\0') {
            return fail(PATTERN_TRAILING_BACKSLASH);
        }
        if (next >= '1' && next <= '9') {
            return fail(PATTERN_BACK_REFERENCE);
        }
        if (std::strchr("wWsSbB<>`'", next) != nullptr) {
            return fail(PATTERN_GNU_ESCAPE);
        }
        at += 2;
        return single(Kind::byte, ofByte(next));
    }

    // One element of a bracket expression: a byte (possibly [.x.] or [=x=])
    // or a class. Gives false on an error. Neither a class nor an
    // equivalence class [=x=] may end a range, as in the C library.
    struct Element {
        bool isClass;
        bool endsRange;
        unsigned char byte;
        ByteSet set;
    };

    bool parseElement(Element& element) {
        element = Element{false, true, 0, {}};
        if (at[0] == '[' && (at[1] == ':' || at[1] == '.' || at[1] == '=')) {
            const char kind = at[1];
            const char* name = at + 2;
            const char* close = name;
            while (*close != '\0' && !(close[0] == kind && close[1] == ']')) {
                ++close;
            }
            if (*close == '\0') {
                error = PATTERN_UNMATCHED_BRACKET;
                return false;
            }
            at = close + 2;
            const auto length = static_cast<std::size_t>(close - name);
            if (kind == ':') {
                element.isClass = true;
                element.endsRange = false;
                if (!classSet(name, length, element.set)) {
                    error = PATTERN_UNKNOWN_CLASS;
                    return false;
                }
                return true;
            }
            if (length != 1) {
                error = PATTERN_BAD_COLLATING;
                return false;
            }
            element.byte = static_cast<unsigned char>(*name);
            element.endsRange = kind == '.';
            return true;
        }
        element.byte = static_cast<unsigned char>(*at++);
        return true;
    }

    // The classes of the C locale, whatever locale the host has set.
    static bool classSet(const char* name, std::size_t length, ByteSet& set) {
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

    // After "[".
    Fragment parseBracket() {
        bool negated = false;
        if (*at == '^') {
            negated = true;
            ++at;
        }
        ByteSet set{};
        for (bool first = true;; first = false) {
            if (*at == '\0') {
                return fail(PATTERN_UNMATCHED_BRACKET);
            }
            if (*at == ']' && !first) {
                ++at;
                break;
            }
            // A "-" stands for itself only first or last; anywhere else it
            // would be a range with no start.
            if (*at == '-' && !first && at[1] != ']') {
                return fail(at[1] == '\0' ? PATTERN_UNMATCHED_BRACKET : PATTERN_BAD_RANGE);
            }
            Element start{};
            if (!parseElement(start)) {
                return fail(error);
            }
            if (!start.isClass && at[0] == '-' && at[1] != ']' && at[1] != '\0') {
                ++at;
                Element end{};
                if (!parseElement(end)) {
                    return fail(error);
                }
                if (!start.endsRange || !end.endsRange || end.byte < start.byte) {
                    return fail(PATTERN_BAD_RANGE);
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
        return single(Kind::byte, set);
    }
};

// ------------------------------------------------------------- byte classes

struct Classes {
    uint8_t of[256];
    int count;
    unsigned char representative[256];
};

// Splits every class into the bytes inside and outside each set in turn.
void computeClasses(const Node* nodes, int32_t count, Classes& classes) {
    std::memset(classes.of, 0, sizeof classes.of);
    classes.count = 1;
    for (int32_t n = 0; n < count; ++n) {
        if (nodes[n].kind != Kind::byte) {
            continue;
        }
        int16_t renamed[256][2];
        for (int c = 0; c < classes.count; ++c) {
            renamed[c][0] = renamed[c][1] = -1;
        }
        int next = 0;
        for (unsigned byte = 0; byte < 256; ++byte) {
            int16_t& slot = renamed[classes.of[byte]][nodes[n].set.has(byte) ? 1 : 0];
            if (slot < 0) {
                slot = static_cast<int16_t>(next++);
            }
            classes.of[byte] = static_cast<uint8_t>(slot);
        }
        classes.count = next;
    }
    for (int c = 0; c < classes.count; ++c) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (classes.of[byte] == c) {
                classes.representative[c] = static_cast<unsigned char>(byte);
                break;
            }
        }
    }
}

// ------------------------------------------------------------ determinizer

// A growable array on malloc, for the scratch of the determinizer.
template <typename T> struct Buffer {
    T* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    ~Buffer() { std::free(data); }
    bool reserve(std::size_t wanted) {
        if (wanted <= capacity) {
            return true;
        }
        const std::size_t grown = std::max(wanted, capacity * 2);
        auto* moved = static_cast<T*>(std::realloc(data, grown * sizeof(T)));
        if (moved == nullptr) {
            return false;
        }
        data = moved;
        capacity = grown;
        return true;
    }
    bool push(T value) {
        if (!reserve(size + 1)) {
            return false;
        }
        data[size++] = value;
        return true;
    }
};

struct Determinizer {
    const Node* nodes;
    int32_t nodeCount;
    int32_t startNode;
    const Classes& classes;
    int error = PATTERN_OK;
    long work = 0;

    Buffer<int32_t> stack;
    Buffer<uint32_t> marks;
    uint32_t generation = 0;
    Buffer<int32_t> kept; // the closure just computed

    // State s holds members[offset[s], offset[s + 1]): its byte and textEnd
    // nodes, in no particular order. State 0 is the start, the only one read
    // at position 0.
    Buffer<int32_t> members;
    Buffer<std::size_t> offsets;
    Buffer<int32_t> transitions; // state × class; -1 stands for MATCH
    Buffer<int32_t> slots;       // open-addressing index of the states

    Determinizer(const Node* n, int32_t count, int32_t start, const Classes& c)
        : nodes(n), nodeCount(count), startNode(start), classes(c) {}

    bool setUp() {
        const auto size = static_cast<std::size_t>(nodeCount);
        if (!stack.reserve(size * 3 + 4) || !marks.reserve(size) || !kept.reserve(size) ||
            !offsets.reserve(STATE_LIMIT + 1) || !slots.reserve(STATE_LIMIT * 2)) {
            error = PATTERN_NO_MEMORY;
            return false;
        }
        std::fill(marks.data, marks.data + size, 0u);
        // Sized and cleared once: the offsets never move, and none is read
        // before it is written.
        std::fill(offsets.data, offsets.data + STATE_LIMIT + 1, std::size_t{0});
        offsets.size = 1;
        std::fill(slots.data, slots.data + STATE_LIMIT * 2, -1);
        return true;
    }

    // The epsilon closure of the nodes on the stack into `kept`. Gives
    // whether it reaches the accepting node.
    bool close(bool atStart, bool atEnd) {
        ++generation;
        kept.size = 0;
        bool accepts = false;
        while (stack.size > 0) {
            const int32_t n = stack.data[--stack.size];
            if (marks.data[n] == generation) {
                continue;
            }
            marks.data[n] = generation;
            ++work;
            const Node& node = nodes[n];
            switch (node.kind) {
            case Kind::epsilon:
                if (node.out2 >= 0) {
                    stack.data[stack.size++] = node.out2;
                }
                if (node.out1 >= 0) {
                    stack.data[stack.size++] = node.out1;
                }
                break;
            case Kind::byte:
                kept.data[kept.size++] = n;
                break;
            case Kind::textStart:
                if (atStart) {
                    stack.data[stack.size++] = node.out1;
                }
                break;
            case Kind::textEnd:
                kept.data[kept.size++] = n;
                if (atEnd) {
                    stack.data[stack.size++] = node.out1;
                }
                break;
            case Kind::accept:
                accepts = true;
                break;
            }
        }
        return accepts;
    }

    std::size_t stateCount() const { return offsets.size - 1; }

    // A hash of a set that doesn't depend on the order of its members, so
    // closures needn't be sorted (sorting was most of the cost of a large
    // automaton).
    static std::size_t hashOf(const int32_t* list, std::size_t length, bool isStart) {
        std::size_t hash = isStart ? 0x9e3779b97f4a7c15ULL : length;
        for (std::size_t i = 0; i < length; ++i) {
            auto mixed = static_cast<std::size_t>(list[i]) * 0x9e3779b97f4a7c15ULL;
            mixed ^= mixed >> 29;
            hash += mixed * 0xbf58476d1ce4e5b9ULL;
        }
        return hash;
    }

    // Whether the state's members are exactly the closure just computed. Its
    // nodes are all byte or textEnd nodes, which the closure keeps when it
    // reaches them, so with equal sizes it is enough that each was reached.
    bool holdsClosure(int32_t state) const {
        const std::size_t first = offsets.data[state];
        const std::size_t length = offsets.data[state + 1] - first;
        if (length != kept.size) {
            return false;
        }
        for (std::size_t i = first; i < first + length; ++i) {
            if (marks.data[members.data[i]] != generation) {
                return false;
            }
        }
        return true;
    }

    // The state holding exactly `kept`, made when new; -2 on error. Must
    // follow the close() that computed `kept`, whose marks it reads.
    int32_t stateFor(bool isStart) {
        const std::size_t mask = STATE_LIMIT * 2 - 1;
        for (std::size_t slot = hashOf(kept.data, kept.size, isStart) & mask;;
             slot = (slot + 1) & mask) {
            const int32_t state = slots.data[slot];
            if (state < 0) {
                return addState(slot);
            }
            if ((state == 0) == isStart && holdsClosure(state)) {
                return state;
            }
        }
    }

    int32_t addState(std::size_t slot) {
        if (stateCount() >= STATE_LIMIT) {
            error = PATTERN_TOO_LARGE;
            return -2;
        }
        for (std::size_t i = 0; i < kept.size; ++i) {
            if (!members.push(kept.data[i])) {
                error = PATTERN_NO_MEMORY;
                return -2;
            }
        }
        if (!offsets.push(members.size)) {
            error = PATTERN_NO_MEMORY;
            return -2;
        }
        const auto state = static_cast<int32_t>(stateCount() - 1);
        slots.data[slot] = state;
        return state;
    }

    // Builds every state reachable from the start. Gives false on an error;
    // `startMatches` tells that the empty prefix already matches.
    bool run(bool& startMatches) {
        if (!setUp()) {
            return false;
        }
        stack.data[stack.size++] = startNode;
        startMatches = close(true, false);
        if (startMatches) {
            return true;
        }
        if (stateFor(true) < 0) {
            return false;
        }
        const auto classCount = static_cast<std::size_t>(classes.count);
        for (std::size_t state = 0; state < stateCount(); ++state) {
            if (!transitions.reserve((state + 1) * classCount)) {
                error = PATTERN_NO_MEMORY;
                return false;
            }
            for (std::size_t c = 0; c < classCount; ++c) {
                const int32_t next = step(state, classes.representative[c]);
                if (next == -2) {
                    return false;
                }
                transitions.data[state * classCount + c] = next;
            }
            transitions.size = (state + 1) * classCount;
            if (work > WORK_LIMIT) {
                error = PATTERN_TOO_LARGE;
                return false;
            }
        }
        return true;
    }

    // The state after reading `byte` in `state`; -1 for MATCH, -2 on error.
    int32_t step(std::size_t state, unsigned char byte) {
        for (std::size_t i = offsets.data[state]; i < offsets.data[state + 1]; ++i) {
            const Node& node = nodes[members.data[i]];
            if (node.kind == Kind::byte && node.set.has(byte)) {
                stack.data[stack.size++] = node.out1;
            }
        }
        stack.data[stack.size++] = startNode; // a match may start at any position
        if (close(false, false)) {
            return -1;
        }
        return stateFor(false);
    }

    // Whether the text may end in `state`: its textEnd nodes lead on to the
    // accepting node.
    bool acceptsAtEnd(std::size_t state) {
        for (std::size_t i = offsets.data[state]; i < offsets.data[state + 1]; ++i) {
            const Node& node = nodes[members.data[i]];
            if (node.kind == Kind::textEnd) {
                stack.data[stack.size++] = node.out1;
            }
        }
        return close(state == 0, true);
    }
};

int32_t sharedDigitClass(const uint8_t* byteClass) {
    constexpr unsigned zero = '0';
    for (unsigned digit = zero + 1; digit <= zero + 9; ++digit) {
        if (byteClass[digit] != byteClass[zero]) {
            return -1;
        }
    }
    return byteClass[zero];
}

// The stepping table: per state a row of classCount + 1 entries, the next
// state of each class given as its row's offset and, last, whether a text
// may end in the state. A step is then one load and an add, with no multiply.
void fillSteps(uint32_t* steps, const uint16_t* table, const uint8_t* atEnd, std::size_t states,
               std::size_t classCount) {
    const std::size_t stride = classCount + 1;
    for (std::size_t state = 0; state < states; ++state) {
        for (std::size_t c = 0; c < classCount; ++c) {
            steps[state * stride + c] =
                static_cast<uint32_t>(table[state * classCount + c] * stride);
        }
        steps[state * stride + classCount] = atEnd[state];
    }
}

// Final numbering: DEAD, MATCH, then every state from which a match can still
// be reached, in order. Unreachable-match states all become DEAD, so the
// matcher stops as soon as the answer is known.
int emit(Determinizer& d, Pattern& pattern, const Classes& classes) {
    const std::size_t states = d.stateCount();
    const auto classCount = static_cast<std::size_t>(classes.count);
    Buffer<uint8_t> endAccepts;
    Buffer<uint8_t> live;
    Buffer<int32_t> renamed;
    Buffer<std::size_t> firstSource; // reverse edges, grouped by target
    Buffer<int32_t> sources;
    Buffer<int32_t> queue;
    const std::size_t edges = states * classCount;
    if (!endAccepts.reserve(states) || !live.reserve(states) || !renamed.reserve(states) ||
        !firstSource.reserve(states + 1) || !sources.reserve(edges) || !queue.reserve(states)) {
        return PATTERN_NO_MEMORY;
    }
    std::fill(firstSource.data, firstSource.data + states + 1, std::size_t{0});
    for (std::size_t e = 0; e < edges; ++e) {
        const int32_t next = d.transitions.data[e];
        if (next >= 0) {
            ++firstSource.data[next + 1];
        }
    }
    for (std::size_t s = 0; s < states; ++s) {
        firstSource.data[s + 1] += firstSource.data[s];
    }
    for (std::size_t e = 0; e < edges; ++e) {
        const int32_t next = d.transitions.data[e];
        if (next >= 0) {
            sources.data[firstSource.data[next]++] = static_cast<int32_t>(e / classCount);
        }
    }
    for (std::size_t s = states; s > 0; --s) {
        firstSource.data[s] = firstSource.data[s - 1];
    }
    firstSource.data[0] = 0;
    // A state is live when a match can still follow: the text may end there,
    // or a path leads to MATCH or to such a state.
    for (std::size_t s = 0; s < states; ++s) {
        bool seed = d.acceptsAtEnd(s);
        endAccepts.data[s] = seed ? 1 : 0;
        for (std::size_t c = 0; c < classCount && !seed; ++c) {
            seed = d.transitions.data[s * classCount + c] < 0;
        }
        live.data[s] = seed ? 1 : 0;
        if (seed) {
            queue.data[queue.size++] = static_cast<int32_t>(s);
        }
    }
    for (std::size_t head = 0; head < queue.size; ++head) {
        const auto target = static_cast<std::size_t>(queue.data[head]);
        for (std::size_t i = firstSource.data[target]; i < firstSource.data[target + 1]; ++i) {
            const auto source = static_cast<std::size_t>(sources.data[i]);
            if (!live.data[source]) {
                live.data[source] = 1;
                queue.data[queue.size++] = static_cast<int32_t>(source);
            }
        }
    }
    std::size_t finalStates = 2;
    for (std::size_t s = 0; s < states; ++s) {
        renamed.data[s] = live.data[s] ? static_cast<int32_t>(finalStates++) : DEAD;
    }
    const std::size_t stride = classCount + 1;
    const std::size_t stepBytes = finalStates * stride * sizeof(uint32_t);
    const std::size_t tableBytes = finalStates * classCount * sizeof(uint16_t);
    auto* block = static_cast<unsigned char*>(std::malloc(stepBytes + tableBytes + finalStates));
    if (block == nullptr) {
        return PATTERN_NO_MEMORY;
    }
    auto* steps = reinterpret_cast<uint32_t*>(block);
    auto* table = reinterpret_cast<uint16_t*>(block + stepBytes);
    uint8_t* atEnd = block + stepBytes + tableBytes;
    for (std::size_t c = 0; c < classCount; ++c) {
        table[DEAD * classCount + c] = DEAD;
        table[MATCH * classCount + c] = MATCH;
    }
    atEnd[DEAD] = 0;
    atEnd[MATCH] = 1;
    for (std::size_t s = 0; s < states; ++s) {
        if (!live.data[s]) {
            continue;
        }
        const auto row = static_cast<std::size_t>(renamed.data[s]);
        for (std::size_t c = 0; c < classCount; ++c) {
            const int32_t next = d.transitions.data[s * classCount + c];
            table[row * classCount + c] =
                static_cast<uint16_t>(next < 0 ? MATCH : renamed.data[next]);
        }
        atEnd[row] = endAccepts.data[s];
    }
    fillSteps(steps, table, atEnd, finalStates, classCount);
    pattern.steps = steps;
    pattern.transitions = table;
    pattern.acceptsAtEnd = atEnd;
    pattern.classCount = static_cast<uint16_t>(classCount);
    pattern.stateCount = static_cast<uint16_t>(finalStates);
    pattern.start = static_cast<uint16_t>(renamed.data[0]);
    std::memcpy(pattern.byteClass, classes.of, sizeof pattern.byteClass);
    pattern.digitClass = sharedDigitClass(pattern.byteClass);
    return PATTERN_OK;
}

// A pattern that matches every text: the empty prefix already matches.
int emitAlwaysMatch(Pattern& pattern) {
    constexpr std::size_t stepBytes = 2 * 2 * sizeof(uint32_t);
    auto* block = static_cast<unsigned char*>(std::malloc(stepBytes + 2 * sizeof(uint16_t) + 2));
    if (block == nullptr) {
        return PATTERN_NO_MEMORY;
    }
    auto* steps = reinterpret_cast<uint32_t*>(block);
    auto* table = reinterpret_cast<uint16_t*>(block + stepBytes);
    table[DEAD] = DEAD;
    table[MATCH] = MATCH;
    uint8_t* atEnd = block + stepBytes + 2 * sizeof(uint16_t);
    atEnd[DEAD] = 0;
    atEnd[MATCH] = 1;
    fillSteps(steps, table, atEnd, 2, 1);
    pattern.steps = steps;
    pattern.transitions = table;
    pattern.acceptsAtEnd = atEnd;
    pattern.classCount = 1;
    pattern.stateCount = 2;
    pattern.start = MATCH;
    std::memset(pattern.byteClass, 0, sizeof pattern.byteClass);
    pattern.digitClass = 0;
    return PATTERN_OK;
}

int compileNodes(Pattern& pattern, const Node* nodes, int32_t count, int32_t start) {
    auto* classes = static_cast<Classes*>(std::malloc(sizeof(Classes)));
    if (classes == nullptr) {
        return PATTERN_NO_MEMORY;
    }
    computeClasses(nodes, count, *classes);
    int code = PATTERN_OK;
    {
        Determinizer determinizer(nodes, count, start, *classes);
        bool startMatches = false;
        if (!determinizer.run(startMatches)) {
            code = determinizer.error;
        } else if (startMatches) {
            code = emitAlwaysMatch(pattern);
        } else {
            code = emit(determinizer, pattern, *classes);
        }
    }
    std::free(classes);
    return code;
}

} // namespace

int compilePattern(Pattern* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) {
        return PATTERN_NULL;
    }
    *pattern = Pattern{};
    Parser parser;
    parser.at = text;
    const Fragment whole = parser.parseAlternation();
    int code = parser.error;
    if (code == PATTERN_OK && parser.reserve(1)) {
        const int32_t accept = parser.add(Kind::accept);
        parser.nodes[whole.exit].out1 = accept;
        code = compileNodes(*pattern, parser.nodes, parser.count, whole.entry);
    } else if (code == PATTERN_OK) {
        code = parser.error;
    }
    std::free(parser.nodes);
    if (code != PATTERN_OK) {
        *pattern = Pattern{};
    }
    return code;
}

const char* patternError(int code) {
    switch (code) {
    case PATTERN_OK:
        return "success";
    case PATTERN_NULL:
        return "no pattern text";
    case PATTERN_UNMATCHED_PAREN:
        return "unmatched ( in pattern";
    case PATTERN_UNMATCHED_BRACKET:
        return "unmatched [ in bracket expression";
    case PATTERN_UNMATCHED_BRACE:
        return "unmatched { in interval";
    case PATTERN_BAD_INTERVAL:
        return "invalid interval: expected {m}, {m,}, {m,n} or {,n} with m <= n";
    case PATTERN_INTERVAL_TOO_LARGE:
        return "interval count above 255";
    case PATTERN_BAD_RANGE:
        return "invalid range in bracket expression";
    case PATTERN_UNKNOWN_CLASS:
        return "unknown character class";
    case PATTERN_BAD_COLLATING:
        return "invalid collating element: only one byte is supported";
    case PATTERN_TRAILING_BACKSLASH:
        return "trailing backslash";
    case PATTERN_BACK_REFERENCE:
        return "back-references are not part of POSIX extended syntax";
    case PATTERN_GNU_ESCAPE:
        return "GNU escapes such as \\w and \\b are not part of POSIX extended syntax";
    case PATTERN_NOTHING_TO_REPEAT:
        return "repetition operator with nothing to repeat";
    case PATTERN_TOO_DEEP:
        return "groups nested too deeply";
    case PATTERN_TOO_LARGE:
        return "pattern too large";
    case PATTERN_NO_MEMORY:
        return "out of memory";
    default:
        return "unknown pattern error";
    }
}

bool matchPattern(const Pattern* pattern, const char* first, const char* last) {
    if (pattern == nullptr || pattern->transitions == nullptr) {
        return false;
    }
    const uint16_t* table = pattern->transitions;
    const std::size_t classCount = pattern->classCount;
    std::size_t state = pattern->start;
    const uint16_t* row = table + state * classCount;
    // Most bytes keep the automaton where it is (a run of digits, say). Testing
    // for that lets the processor predict the branch and run ahead on the
    // next bytes instead of waiting for each step's load. DEAD and MATCH
    // absorb: once there, the answer is known.
    while (first != last && state > MATCH) {
        const std::size_t next = row[pattern->byteClass[static_cast<unsigned char>(*first)]];
        ++first;
        if (next != state) {
            state = next;
            row = table + state * classCount;
        }
    }
    return pattern->acceptsAtEnd[state] != 0;
}

void freePattern(Pattern* pattern) {
    if (pattern == nullptr) {
        return;
    }
    // The steps, the transitions and the end flags are one block, the steps
    // first.
    std::free(const_cast<uint32_t*>(pattern->steps));
    *pattern = Pattern{};
}

} // namespace fraclit
