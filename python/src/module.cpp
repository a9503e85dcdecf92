// SPDX-License-Identifier: MIT
// fraclit._core: the library's translations for Python. The package's
// __init__.py re-exports these and adds the argument handling of
// translate_array in Python.
#include <fraclit/fraclit.h>
#include <fraclit/mixed.hpp>
#include <fraclit/number.hpp>
#include <fraclit/version.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;
using fraclit::Fraction;

namespace {

// ---- Texts: a str as its UTF-8, bytes as they are.

// Writes a code point's UTF-8 at `out` (room for 4 bytes) and returns the end.
// Lone surrogates are encoded as any other code point: no literal holds them,
// so they only have to reach the library as bytes it rejects.
char* writeUtf8(char* out, uint32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xc0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xe0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    } else {
        *out++ = static_cast<char>(0xf0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t code) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(writeUtf8(bytes, code) - bytes));
}

// Appends a str's text to `out` without asking Python for its UTF-8, which
// would cache a copy on the object.
void appendStr(std::string& out, PyObject* text) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    if (PyUnicode_IS_ASCII(text)) {
        out.append(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)),
                   static_cast<std::size_t>(length));
        return;
    }
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    for (Py_ssize_t i = 0; i < length; ++i) {
        appendUtf8(out, PyUnicode_READ(kind, data, i));
    }
}

// The bytes of a str or bytes object: a view of the object's own buffer where
// it has one (ASCII str, bytes), else of `scratch`. False for any other type.
bool viewText(PyObject* text, std::string_view& view, std::string& scratch) {
    if (PyUnicode_Check(text)) {
        if (PyUnicode_IS_ASCII(text)) {
            view = std::string_view(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)),
                                    static_cast<std::size_t>(PyUnicode_GET_LENGTH(text)));
        } else {
            appendStr(scratch, text);
            view = scratch;
        }
        return true;
    }
    if (PyBytes_Check(text)) {
        view = std::string_view(PyBytes_AS_STRING(text),
                                static_cast<std::size_t>(PyBytes_GET_SIZE(text)));
        return true;
    }
    return false;
}

[[noreturn]] void throwWrongType(const char* what, PyObject* object) {
    throw py::type_error(std::string(what) + " must be str or bytes, not " +
                         Py_TYPE(object)->tp_name);
}

// ---- Fractions, made without normalising again: the library's results are
// already in lowest terms with the sign on the numerator.

struct FractionMaker {
    PyObject* type = nullptr;      // fractions.Fraction
    PyObject* numerator = nullptr; // "_numerator", interned
    PyObject* denominator = nullptr;
    bool direct = false; // the slots can be filled in place of Fraction(n, d)
};

FractionMaker maker;

PyObject* fractionFromInts(PyObject* numerator, PyObject* denominator) {
    if (!maker.direct) {
        return PyObject_CallFunctionObjArgs(maker.type, numerator, denominator, nullptr);
    }
    auto* type = reinterpret_cast<PyTypeObject*>(maker.type);
    PyObject* result = type->tp_alloc(type, 0);
    if (result == nullptr) {
        return nullptr;
    }
    if (PyObject_SetAttr(result, maker.numerator, numerator) != 0 ||
        PyObject_SetAttr(result, maker.denominator, denominator) != 0) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

py::object makeFraction(Fraction fraction) {
    py::object numerator =
        py::reinterpret_steal<py::object>(PyLong_FromLongLong(fraction.numerator));
    py::object denominator =
        py::reinterpret_steal<py::object>(PyLong_FromUnsignedLongLong(fraction.denominator));
    if (!numerator || !denominator) {
        throw py::error_already_set();
    }
    PyObject* result = fractionFromInts(numerator.ptr(), denominator.ptr());
    if (result == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(result);
}

// Fills Fraction's two slots directly (as Python 3.12's _from_coprime_ints
// does) where this Python's Fraction has them and the result matches
// Fraction(n, d) in value, hash, repr and parts; otherwise every result is
// made by calling Fraction.
void setUpFractions() {
    py::module_ fractions = py::module_::import("fractions");
    maker.type = py::object(fractions.attr("Fraction")).release().ptr();
    maker.numerator = PyUnicode_InternFromString("_numerator");
    maker.denominator = PyUnicode_InternFromString("_denominator");
    if (maker.numerator == nullptr || maker.denominator == nullptr) {
        throw py::error_already_set();
    }
    py::object slots = py::getattr(py::handle(maker.type), "__slots__", py::none());
    if (slots.is_none() || !py::isinstance<py::tuple>(slots) || !slots.contains("_numerator") ||
        !slots.contains("_denominator")) {
        return;
    }
    maker.direct = true;
    try {
        const py::object made = makeFraction({-3, 4});
        const py::object called = py::handle(maker.type)(-3, 4);
        maker.direct = made.equal(called) && py::hash(made) == py::hash(called) &&
                       py::repr(made).equal(py::repr(called)) &&
                       py::int_(-3).equal(made.attr("numerator")) &&
                       py::int_(4).equal(made.attr("denominator"));
    } catch (const py::error_already_set&) {
        maker.direct = false;
    }
}

// ---- Failures, raised as Python's own parsers raise them.

// The text as repr() gives it, cut to 200 characters as int() cuts its own.
std::string quoted(PyObject* text) {
    py::object shown = py::reinterpret_borrow<py::object>(text);
    const Py_ssize_t limit = 200;
    if (PySequence_Size(text) > limit) {
        shown = shown[py::slice(0, limit, 1)];
        return py::repr(shown).cast<std::string>() + "...";
    }
    return py::repr(shown).cast<std::string>();
}

// Why a literal's value is out of range, in the words of fraclit-translate's
// diagnostics, for each method.
const char* outOfRangeReason(const fraclit::TranslateOptions& options) {
    switch (options.method) {
    case fraclit::Method::exact:
        return "its lowest terms don't fit a 64-bit fraction";
    case fraclit::Method::bounded:
        if (options.fit == fraclit::Fit::uint32) {
            return "it is negative or beyond the numerator bound";
        }
        if (options.maxNumerator != 0 || options.fit != fraclit::Fit::none) {
            return "its magnitude is beyond the numerator bound";
        }
        return "the closest fraction's numerator doesn't fit 64 bits";
    case fraclit::Method::grid:
        return "the nearest multiple's numerator doesn't fit 64 bits";
    default:
        return "the value doesn't fit a 64-bit fraction";
    }
}

// A refusal reason with the keyword argument where the library's words name
// the command's option.
std::string inPythonTerms(std::string reason) {
    constexpr std::string_view option = "--decimal-separator=,";
    if (const std::size_t at = reason.find(option); at != std::string::npos) {
        reason.replace(at, option.size(), "decimal_separator=\",\"");
    }
    return reason;
}

// `view` is the text's bytes, for the reason a refused one is not a literal.
[[noreturn]] void throwFailure(PyObject* text, std::string_view view, fraclit::NumberStatus status,
                               const fraclit::TranslateOptions& options) {
    switch (status) {
    case fraclit::NumberStatus::outOfRange: {
        const std::string message = quoted(text) + ": out of range: " + outOfRangeReason(options);
        PyErr_SetString(PyExc_OverflowError, message.c_str());
        break;
    }
    case fraclit::NumberStatus::outOfMemory:
        PyErr_NoMemory();
        break;
    default: {
        std::string message = quoted(text) + ": not a number literal";
        if (const char* reason = fraclit::refusalReason(view, options)) {
            message += ": ";
            message += inPythonTerms(reason);
        }
        PyErr_SetString(PyExc_ValueError, message.c_str());
        break;
    }
    }
    throw py::error_already_set();
}

// An int from 1 to 2**64 - 1 given as the argument `name`.
uint64_t countOf(py::handle bound, const char* name) {
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(bound.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    if (index < py::int_(1)) {
        throw py::value_error(std::string(name) + " must be at least 1");
    }
    const unsigned long long value = PyLong_AsUnsignedLongLong(index.ptr());
    if (PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        PyErr_SetString(PyExc_OverflowError, (std::string(name) + " must be below 2**64").c_str());
        throw py::error_already_set();
    }
    return value;
}

uint64_t maxDenominatorOf(py::handle bound) {
    return countOf(bound, "max_denominator");
}

// countOf, or 0 (no bound, no grid) for None.
uint64_t optionalCountOf(py::handle bound, const char* name) {
    return bound.is_none() ? 0 : countOf(bound, name);
}

// ---- The keyword arguments every translation takes: syntax="strict" or
// "python", decimal_separator="." or ",". None is the default.

bool isWord(py::handle given, const char* word) {
    return PyUnicode_Check(given.ptr()) && PyUnicode_CompareWithASCIIString(given.ptr(), word) == 0;
}

[[noreturn]] void throwBadChoice(const char* name, const char* choices, py::handle given) {
    throw py::value_error(std::string(name) + " must be " + choices + ", not " +
                          py::repr(given).cast<std::string>());
}

fraclit::Syntax syntaxOf(py::handle given) {
    if (given.is_none() || isWord(given, "strict")) {
        return fraclit::Syntax::strict;
    }
    if (isWord(given, "python")) {
        return fraclit::Syntax::python;
    }
    throwBadChoice("syntax", "'strict' or 'python'", given);
}

char separatorOf(py::handle given) {
    if (given.is_none() || isWord(given, ".")) {
        return '.';
    }
    if (isWord(given, ",")) {
        return ',';
    }
    throwBadChoice("decimal_separator", "'.' or ','", given);
}

// rounding= and fit=, None for their defaults.
fraclit::Rounding roundingOf(py::handle given) {
    static constexpr std::pair<const char*, fraclit::Rounding> NAMES[] = {
        {"half-even", fraclit::Rounding::halfEven},
        {"half-up", fraclit::Rounding::halfUp},
        {"down", fraclit::Rounding::down},
        {"up", fraclit::Rounding::up},
        {"toward-zero", fraclit::Rounding::towardZero}};
    if (given.is_none()) {
        return fraclit::Rounding::halfEven;
    }
    for (const auto& [name, rounding] : NAMES) {
        if (isWord(given, name)) {
            return rounding;
        }
    }
    throwBadChoice("rounding", "'half-even', 'half-up', 'down', 'up' or 'toward-zero'", given);
}

fraclit::Fit fitOf(py::handle given) {
    static constexpr std::pair<const char*, fraclit::Fit> NAMES[] = {
        {"int32", fraclit::Fit::int32},
        {"uint32", fraclit::Fit::uint32},
        {"int16", fraclit::Fit::int16}};
    if (given.is_none()) {
        return fraclit::Fit::none;
    }
    for (const auto& [name, fit] : NAMES) {
        if (isWord(given, name)) {
            return fit;
        }
    }
    throwBadChoice("fit", "'int32', 'uint32' or 'int16'", given);
}

// The grid's and both bounds' keyword arguments (None where not given).
struct Shape {
    py::object maxNumerator = py::none();
    py::object fit = py::none();
    py::object denominator = py::none();
    py::object rounding = py::none();
    bool keepDenominator = false;
};

// The C interface numbers the roundings and fits as the C++ enumerations do.
static_assert(static_cast<int>(fraclit::Rounding::towardZero) == FRACLIT_ROUNDING_TOWARD_ZERO &&
              static_cast<int>(fraclit::Fit::int16) == FRACLIT_FIT_INT16);

// ---- One text.

py::object translateText(py::handle text, const fraclit::TranslateOptions& options) {
    std::string scratch;
    std::string_view view;
    if (!viewText(text.ptr(), view, scratch)) {
        throwWrongType("text", text.ptr());
    }
    const fraclit::Translation translation = fraclit::translate(view, options);
    if (translation.status != fraclit::NumberStatus::ok) {
        throwFailure(text.ptr(), view, translation.status, options);
    }
    return makeFraction(translation.fraction);
}

fraclit::TranslateOptions scalarOptions(fraclit::Method method, uint64_t maxDenominator,
                                        py::handle syntax, py::handle separator) {
    fraclit::TranslateOptions options;
    options.method = method;
    options.maxDenominator = maxDenominator;
    options.syntax = syntaxOf(syntax);
    options.decimalSeparator = separatorOf(separator);
    // A Fraction is in lowest terms; only the continued fraction's pair may
    // not be.
    options.reduce = method == fraclit::Method::continuedFraction;
    return options;
}

py::object translate(py::handle text, py::handle syntax, py::handle separator) {
    return translateText(text,
                         scalarOptions(fraclit::Method::continuedFraction, 0, syntax, separator));
}

py::object exact(py::handle text, py::handle syntax, py::handle separator) {
    return translateText(text, scalarOptions(fraclit::Method::exact, 0, syntax, separator));
}

py::object approximate(py::handle text, py::handle maxDenominator, py::handle maxNumerator,
                       py::handle fit, py::handle syntax, py::handle separator) {
    if (maxNumerator.is_none() && fit.is_none()) {
        if (maxDenominator.is_none()) {
            throw py::type_error("approximate() needs max_denominator, max_numerator or fit");
        }
        return translateText(text,
                             scalarOptions(fraclit::Method::bounded,
                                           maxDenominatorOf(maxDenominator), syntax, separator));
    }
    fraclit::TranslateOptions options =
        scalarOptions(fraclit::Method::bounded, optionalCountOf(maxDenominator, "max_denominator"),
                      syntax, separator);
    options.maxNumerator = optionalCountOf(maxNumerator, "max_numerator");
    options.fit = fitOf(fit);
    return translateText(text, options);
}

py::object grid(py::handle text, py::handle denominator, py::handle rounding, py::handle syntax,
                py::handle separator) {
    fraclit::TranslateOptions options = scalarOptions(fraclit::Method::grid, 0, syntax, separator);
    options.denominator = countOf(denominator, "denominator");
    options.rounding = roundingOf(rounding);
    return translateText(text, options);
}

// ---- Mixed numbers.

py::str mixed(py::handle fraction, const std::string& separator) {
    if (!py::hasattr(fraction, "numerator") || !py::hasattr(fraction, "denominator")) {
        throw py::type_error(std::string("mixed() takes a fraction (int numerator and "
                                         "denominator attributes), not ") +
                             Py_TYPE(fraction.ptr())->tp_name);
    }
    py::object numerator = fraction.attr("numerator");
    py::object denominator = fraction.attr("denominator");
    int overflow = 0;
    const long long top = PyLong_AsLongLongAndOverflow(numerator.ptr(), &overflow);
    if (top == -1 && PyErr_Occurred() != nullptr) {
        throw py::error_already_set();
    }
    const unsigned long long bottom = PyLong_AsUnsignedLongLong(denominator.ptr());
    if (overflow != 0 || PyErr_Occurred() != nullptr || bottom == 0) {
        PyErr_Clear();
        throw py::value_error("mixed() takes a fraction of an int64 numerator over a uint64 "
                              "denominator of at least 1");
    }
    if (!fraclit::mixedSeparatorReadable(separator)) {
        throw py::value_error("mixed(): the separator " +
                              py::repr(py::str(separator)).cast<std::string>() +
                              " would make a mixed number read as another number: it must not "
                              "be empty or hold a digit or '/'");
    }
    const Fraction value{top, bottom};
    std::string text(fraclit::formatMixed(value, nullptr, 0, separator), '\0');
    fraclit::formatMixed(value, text.data(), text.size() + 1, separator);
    return py::str(text);
}

// ---- Many texts: a block at a time, views of the texts (straight into the
// array's buffer where its texts are bytes already) translated by the
// library's batch call without the GIL, each result written straight into
// the result arrays by the thread that translated it.

struct Outputs {
    int64_t* numerators;
    uint64_t* denominators;
    uint8_t* statuses;
};

// The arrays hold the C interface's statuses, which number as the batch's.
static_assert(static_cast<int>(fraclit::NumberStatus::ok) == FRACLIT_OK &&
              static_cast<int>(fraclit::NumberStatus::invalid) == FRACLIT_INVALID &&
              static_cast<int>(fraclit::NumberStatus::outOfRange) == FRACLIT_OUT_OF_RANGE &&
              static_cast<int>(fraclit::NumberStatus::outOfMemory) == FRACLIT_OUT_OF_MEMORY &&
              static_cast<int>(fraclit::NumberStatus::missing) == FRACLIT_MISSING);
static_assert(static_cast<int>(fraclit::Method::continuedFraction) ==
                  FRACLIT_METHOD_CONTINUED_FRACTION &&
              static_cast<int>(fraclit::Method::exact) == FRACLIT_METHOD_EXACT &&
              static_cast<int>(fraclit::Method::bounded) == FRACLIT_METHOD_BOUNDED &&
              static_cast<int>(fraclit::Method::grid) == FRACLIT_METHOD_GRID);

constexpr std::size_t blockSize = 1024;

// One thread's buffers for a block of texts: their views, which of them are
// missing (each an empty view meanwhile), the batch's results, and room for
// texts that are converted first (a U array's code points as UTF-8).
struct Block {
    std::string_view texts[blockSize];
    uint16_t missing[blockSize];
    std::size_t missingCount = 0;
    Fraction fractions[blockSize];
    fraclit::NumberStatus statuses[blockSize];
    std::size_t ends[blockSize]; // each converted text's end in `bytes`
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};
static_assert(blockSize <= UINT16_MAX);

void markMissing(Block& block, std::size_t index) {
    block.texts[index] = std::string_view();
    block.missing[block.missingCount++] = static_cast<uint16_t>(index);
}

// block.bytes with room for `size` bytes after its first `used`, which are
// kept; throws std::bad_alloc.
char* roomFor(Block& block, std::size_t used, std::size_t size) {
    if (block.capacity - used < size) {
        const std::size_t capacity = std::max(2 * block.capacity, used + size);
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (used > 0) {
            std::memcpy(bytes.get(), block.bytes.get(), used);
        }
        block.bytes = std::move(bytes);
        block.capacity = capacity;
    }
    return block.bytes.get() + used;
}

// Views of the `count` converted texts, once all are in block.bytes (which
// may have moved while they were written).
void viewConverted(Block& block, std::size_t count) {
    const char* bytes = block.bytes.get();
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        block.texts[i] = std::string_view(bytes + start, block.ends[i] - start);
        start = block.ends[i];
    }
}

// Translates the block's `count` texts into elements [first, first + count)
// of the outputs. A missing text's empty view came back invalid as {0, 0}.
void translateBlock(Block& block, std::size_t count, std::size_t first,
                    const fraclit::TranslateOptions& options, Outputs out) {
    fraclit::translate(block.texts, count, options, block.fractions, block.statuses);
    int64_t* numerators = out.numerators + first;
    uint64_t* denominators = out.denominators + first;
    uint8_t* statuses = out.statuses + first;
    for (std::size_t i = 0; i < count; ++i) {
        numerators[i] = block.fractions[i].numerator;
        denominators[i] = block.fractions[i].denominator;
        statuses[i] = static_cast<uint8_t>(block.statuses[i]);
    }
    for (std::size_t k = 0; k < block.missingCount; ++k) {
        statuses[block.missing[k]] = FRACLIT_MISSING;
    }
}

// The thread Python runs signal handlers on, from the module's import.
unsigned long mainThread = 0;

// Ctrl-C during a long call: when it is Python's main thread (the only one
// that runs signal handlers), the calling thread looks for signals every few
// blocks, taking the GIL back for a moment, and once one is raised every
// thread stops at its next block. Other callers never take the GIL back.
class Interruption {
public:
    // With the GIL held.
    Interruption() : watching_(PyThread_get_thread_ident() == mainThread) {}

    bool raised() const { return raised_.load(std::memory_order_relaxed); }

    // On the calling thread, without the GIL.
    void check() {
        constexpr unsigned blocksBetweenChecks = 16;
        if (!watching_ || ++blocks_ % blocksBetweenChecks != 0) {
            return;
        }
        const PyGILState_STATE state = PyGILState_Ensure();
        if (PyErr_CheckSignals() != 0) {
            raised_.store(true, std::memory_order_relaxed);
        }
        PyGILState_Release(state);
    }

private:
    const bool watching_;
    std::atomic<bool> raised_{false};
    unsigned blocks_ = 0;
};

// How many threads share `count` texts when `threads` are asked for: a small
// count isn't worth starting them.
std::size_t threadCount(std::size_t count, unsigned threads) {
    constexpr std::size_t leastPerThread = 16384;
    const std::size_t useful = std::max<std::size_t>(1, count / leastPerThread);
    return std::min<std::size_t>(std::max(1u, threads), useful);
}

// The texts are shared out a chunk at a time. Each thread has a range of
// chunks of its own, contiguous, and takes them in order; once its range is
// done it takes the next unclaimed chunk of the other ranges, so that every
// thread ends at about the same time even where other work holds some of the
// cores. Contiguous ranges keep the threads apart in the result arrays: each
// page of them is first touched (and cleared by the kernel, a huge page at
// a time) by one thread, where threads taking chunks in turn from one counter
// would fault on the same page at once, each clearing a page of its own only
// for all but one to be thrown away. A chunk is large enough that claiming it
// costs nothing.
constexpr std::size_t chunkSize = 4 * blockSize;

// The chunks of [0, count), in one range per thread.
class Chunks {
public:
    Chunks(std::size_t count, std::size_t threads)
        : count_(count), chunks_((count + chunkSize - 1) / chunkSize), ranges_(threads) {}

    std::size_t count() const { return chunks_; }

    // The next unclaimed chunk for thread `thread` (its index and elements
    // [begin, end)); false once every chunk is claimed.
    bool claim(std::size_t thread, std::size_t& index, std::size_t& begin, std::size_t& end) {
        const std::size_t threads = ranges_.size();
        for (std::size_t k = 0; k < threads; ++k) {
            const std::size_t range = (thread + k) % threads;
            index = firstOf(range) + ranges_[range].taken.fetch_add(1, std::memory_order_relaxed);
            if (index < firstOf(range + 1)) {
                begin = index * chunkSize;
                end = std::min(count_, begin + chunkSize);
                return true;
            }
        }
        return false;
    }

private:
    std::size_t firstOf(std::size_t range) const { return chunks_ * range / ranges_.size(); }

    // A cache line each, so that threads claiming from their own ranges don't
    // share one.
    struct alignas(64) Range {
        std::atomic<std::size_t> taken{0};
    };

    const std::size_t count_;
    const std::size_t chunks_;
    std::vector<Range> ranges_;
};

// Runs work(thread) on `threads` threads numbered from 0, the calling
// thread 0. A thread that can't be started is left out: where the work
// is claimed in chunks, fewer threads only make it slower. Where work threw
// std::bad_alloc (its thread's buffers couldn't be allocated), this throws
// it again once every thread is done, and pybind11 raises MemoryError.
template <typename Work> void runOnThreads(std::size_t threads, const Work& work) {
    std::atomic<bool> outOfMemory{false};
    const auto run = [&](std::size_t thread) {
        try {
            work(thread);
        } catch (const std::bad_alloc&) {
            outOfMemory.store(true);
        }
    };
    std::vector<std::thread> workers;
    try {
        workers.reserve(threads - 1);
        for (std::size_t started = 1; started < threads; ++started) {
            workers.emplace_back(run, started);
        }
    } catch (const std::exception&) {
    }
    run(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (outOfMemory.load()) {
        throw std::bad_alloc();
    }
}

// Translates [0, count) on `threads` threads, each with a block of its own,
// a block at a time: fill(block, begin, size) sets the block's views of
// elements [begin, begin + size) (and which are missing).
template <typename Fill>
void translateInChunks(std::size_t count, std::size_t threads,
                       const fraclit::TranslateOptions& options, Outputs out,
                       Interruption& interruption, const Fill& fill) {
    Chunks chunks(count, threads);
    runOnThreads(threads, [&](std::size_t thread) {
        const std::unique_ptr<Block> block(new Block);
        std::size_t index = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        while (chunks.claim(thread, index, begin, end)) {
            for (std::size_t start = begin; start < end; start += blockSize) {
                if (thread == 0) {
                    interruption.check();
                }
                if (interruption.raised()) {
                    return;
                }
                const std::size_t size = std::min(blockSize, end - start);
                fill(*block, start, size);
                translateBlock(*block, size, start, options, out);
            }
        }
    });
}

// The options of translate_array's arguments, as the package checked them:
// method, bound, syntax and separator as the C interface numbers them. A
// syntax or separator it has no number for leaves every text invalid, as the
// C interface's batch gives it.
fraclit::TranslateOptions batchOptions(int32_t method, uint64_t maxDenominator, int32_t syntax,
                                       int32_t separator, const Shape& shape) {
    if (method < FRACLIT_METHOD_CONTINUED_FRACTION || method > FRACLIT_METHOD_GRID) {
        throw py::value_error("method must be 0, 1, 2 or 3");
    }
    const bool known = (syntax == FRACLIT_SYNTAX_STRICT || syntax == FRACLIT_SYNTAX_PYTHON) &&
                       (separator == '.' || separator == ',');
    fraclit::TranslateOptions options;
    options.method = static_cast<fraclit::Method>(method);
    options.maxDenominator = maxDenominator;
    options.syntax =
        syntax == FRACLIT_SYNTAX_PYTHON ? fraclit::Syntax::python : fraclit::Syntax::strict;
    // No separator at all: options the library refuses.
    options.decimalSeparator = known ? static_cast<char>(separator) : '\0';
    // Every pair in lowest terms, as the scalar calls' Fractions are; only the
    // continued fraction's may not be already.
    options.reduce = options.method == fraclit::Method::continuedFraction;
    options.maxNumerator = optionalCountOf(shape.maxNumerator, "max_numerator");
    options.fit = fitOf(shape.fit);
    options.denominator = optionalCountOf(shape.denominator, "denominator");
    options.rounding = roundingOf(shape.rounding);
    options.keepDenominator = shape.keepDenominator;
    return options;
}

struct Results {
    py::array_t<int64_t> numerators;
    py::array_t<uint64_t> denominators;
    py::array_t<uint8_t> statuses;

    explicit Results(std::size_t count)
        : numerators(static_cast<py::ssize_t>(count)),
          denominators(static_cast<py::ssize_t>(count)), statuses(static_cast<py::ssize_t>(count)) {
    }

    Outputs outputs() {
        return {numerators.mutable_data(), denominators.mutable_data(), statuses.mutable_data()};
    }
    py::tuple release() { return py::make_tuple(numerators, denominators, statuses); }
};

// The mask of missing elements (nonzero bytes), or nullptr for none.
const uint8_t* missingMask(const py::object& mask, std::size_t count) {
    if (mask.is_none()) {
        return nullptr;
    }
    const auto array = mask.cast<py::array_t<uint8_t, py::array::c_style>>();
    if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != count) {
        throw py::value_error("the mask must have one element per text");
    }
    return array.data();
}

// ---- Python objects: their texts copied with the GIL held, then translated
// without it (once the GIL is let go, another thread may replace a list's
// element and free the text a view would point into).

// None, a float NaN (numpy's float64 is one) and whatever `isMissing` (the
// package's test for pandas.NA and numpy's other NaNs) says is missing.
bool missingObject(PyObject* item, const py::handle& isMissing) {
    if (item == Py_None) {
        return true;
    }
    if (PyFloat_Check(item)) {
        return std::isnan(PyFloat_AS_DOUBLE(item));
    }
    if (isMissing.is_none()) {
        return false;
    }
    PyObject* answer = PyObject_CallOneArg(isMissing.ptr(), item);
    if (answer == nullptr) {
        throw py::error_already_set();
    }
    const int missing = PyObject_IsTrue(answer);
    Py_DECREF(answer);
    if (missing < 0) {
        throw py::error_already_set();
    }
    return missing != 0;
}

[[noreturn]] void throwWrongElement(std::size_t index, PyObject* item) {
    std::string message =
        "texts[" + std::to_string(index) + "] must be str or bytes, not " + Py_TYPE(item)->tp_name;
    if (PyNumber_Check(item) != 0) {
        message += " (read the column as text, as pandas.read_csv(..., dtype=str) does)";
    }
    throw py::type_error(message);
}

// One chunk's texts, copied: their bytes one after another, each element's
// end among them (a missing one's is its start), the missing elements (from
// the chunk's start), and where the gathering stopped at an element it can't
// tell alone (neither a text nor None, a float NaN or pandas.NA), for the
// calling thread to ask Python about.
struct Gathered {
    std::string data;
    std::vector<std::size_t> ends;
    std::vector<std::size_t> missing;
    std::size_t stoppedAt = SIZE_MAX; // none
};

enum class ObjectKind { text, missing, unknown };

// Appends a text object's bytes. Reads the object as memory only (its type's
// flags, a str's or bytes' contents, a float's value): the calling thread
// holds the GIL throughout, so no Python code runs to change it.
ObjectKind appendObject(PyObject* item, PyObject* notAvailable, std::string& data) {
    if (PyUnicode_Check(item)) {
        appendStr(data, item);
        return ObjectKind::text;
    }
    if (PyBytes_Check(item)) {
        data.append(PyBytes_AS_STRING(item), static_cast<std::size_t>(PyBytes_GET_SIZE(item)));
        return ObjectKind::text;
    }
    if (item == Py_None || item == notAvailable ||
        (PyFloat_Check(item) && std::isnan(PyFloat_AS_DOUBLE(item)))) {
        return ObjectKind::missing;
    }
    return ObjectKind::unknown;
}

// Gathers elements [from, end) of the chunk starting at `begin`. A worker
// (isMissing nullptr) stops at an element of unknown kind; the calling
// thread, with the GIL, asks isMissing about it, and raises TypeError for
// one that isn't missing. No signal handler may run meanwhile (one could
// change the objects), so Ctrl-C is seen only once the translation starts.
void gatherObjects(PyObject* const* items, const uint8_t* mask, PyObject* notAvailable,
                   const py::handle* isMissing, std::size_t begin, std::size_t from,
                   std::size_t end, Gathered& gathered) {
    for (std::size_t i = from; i < end; ++i) {
        PyObject* item = items[i];
        bool missing = mask != nullptr && mask[i] != 0;
        if (!missing) {
            const ObjectKind kind = appendObject(item, notAvailable, gathered.data);
            if (kind == ObjectKind::unknown) {
                if (isMissing == nullptr) {
                    gathered.stoppedAt = i;
                    return;
                }
                if (!missingObject(item, *isMissing)) {
                    throwWrongElement(i, item);
                }
            }
            missing = kind != ObjectKind::text;
        }
        if (missing) {
            gathered.missing.push_back(i - begin);
        }
        gathered.ends.push_back(gathered.data.size());
    }
}

// Views of elements [begin, begin + size) of a chunk's gathered texts, the
// chunk starting at `first`.
void viewGathered(const Gathered& gathered, std::size_t first, std::size_t begin, std::size_t size,
                  Block& block) {
    const std::size_t offset = begin - first;
    const char* data = gathered.data.data();
    std::size_t start = offset == 0 ? 0 : gathered.ends[offset - 1];
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t end = gathered.ends[offset + i];
        block.texts[i] = std::string_view(data + start, end - start);
        start = end;
    }
    block.missingCount = 0;
    const auto from = std::lower_bound(gathered.missing.begin(), gathered.missing.end(), offset);
    for (auto at = from; at != gathered.missing.end() && *at < offset + size; ++at) {
        block.missing[block.missingCount++] = static_cast<uint16_t>(*at - offset);
    }
}

// pandas.NA, where pandas is imported (else no element can be it), or None.
py::object pandasMissing() {
    const py::dict modules = py::module_::import("sys").attr("modules");
    if (!modules.contains("pandas")) {
        return py::none();
    }
    return py::getattr(modules["pandas"], "NA", py::none());
}

// Each chunk's texts gathered by the threads while the calling thread holds
// the GIL (so the objects can't change, and other Python threads wait for a
// moment only), then translated in parallel without it.
py::tuple translateObjects(PyObject* const* items, std::size_t count, const uint8_t* mask,
                           const py::handle& isMissing, const fraclit::TranslateOptions& options,
                           unsigned threads) {
    const py::object notAvailable = pandasMissing();
    const std::size_t used = threadCount(count, threads);
    Chunks chunks(count, used);
    std::vector<Gathered> gathered(chunks.count());
    runOnThreads(used, [&](std::size_t thread) {
        std::size_t index = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        while (chunks.claim(thread, index, begin, end)) {
            // Room for typical literals, so that the bytes are seldom moved.
            gathered[index].data.reserve(16 * (end - begin));
            gathered[index].ends.reserve(end - begin);
            gatherObjects(items, mask, notAvailable.ptr(), nullptr, begin, begin, end,
                          gathered[index]);
        }
    });
    // In order, so that a TypeError names the first element of a wrong type.
    for (std::size_t index = 0; index < gathered.size(); ++index) {
        if (gathered[index].stoppedAt != SIZE_MAX) {
            const std::size_t begin = index * chunkSize;
            gatherObjects(items, mask, notAvailable.ptr(), &isMissing, begin,
                          gathered[index].stoppedAt, std::min(count, begin + chunkSize),
                          gathered[index]);
        }
    }
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        translateInChunks(count, used, options, out, interruption,
                          [&](Block& block, std::size_t begin, std::size_t size) {
                              const std::size_t index = begin / chunkSize;
                              viewGathered(gathered[index], index * chunkSize, begin, size, block);
                          });
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

// A list or tuple of str and bytes (and missing values).
py::tuple translateSequence(py::handle sequence, int32_t method, uint64_t maxDenominator,
                            int32_t syntax, int32_t separator, unsigned threads,
                            py::handle isMissing, const Shape& shape) {
    if (!PyList_Check(sequence.ptr()) && !PyTuple_Check(sequence.ptr())) {
        throw py::type_error("texts must be a list or a tuple");
    }
    const fraclit::TranslateOptions options =
        batchOptions(method, maxDenominator, syntax, separator, shape);
    // A list can't change size while the GIL is held, as it is here.
    return translateObjects(PySequence_Fast_ITEMS(sequence.ptr()),
                            static_cast<std::size_t>(PySequence_Fast_GET_SIZE(sequence.ptr())),
                            nullptr, isMissing, options, threads);
}

// ---- numpy's fixed-width texts, read in place without the GIL, as numpy's
// own loops read them: an S array's texts are views of its buffer, a U
// array's are converted a block at a time.

struct FixedTexts {
    const char* items;
    std::size_t count;
    std::size_t width; // in bytes
    const uint8_t* mask;
};

// A fixed-width text ends at its first trailing NUL, as numpy reads it; a NUL
// inside stays and makes the text invalid. The end is found after the last
// nonzero byte, eight at a time, with as many steps for every text of the
// array and no branch on the bytes (whose lengths vary too much to be
// predicted); the last word overlaps the one before it where the width isn't
// a multiple of eight.
std::size_t trimmedLength(const char* item, std::size_t width) {
    std::size_t length = 0;
    if (std::endian::native == std::endian::little && width >= 8) {
        const auto lastIn = [&](std::size_t end) {
            uint64_t word = 0;
            std::memcpy(&word, item + end - 8, sizeof word);
            // The last byte in memory is the word's highest. (word | 1 has
            // the same leading zeros where word isn't 0, and lets the count
            // go without a branch on 0; the choice is made by masks, which the
            // compiler doesn't turn into a branch either.)
            const std::size_t last = end - static_cast<std::size_t>(std::countl_zero(word | 1)) / 8;
            const std::size_t keep = static_cast<std::size_t>(word != 0) - 1;
            length = (length & keep) | (last & ~keep);
        };
        for (std::size_t end = 8; end <= width; end += 8) {
            lastIn(end);
        }
        lastIn(width);
        return length;
    }
    for (std::size_t i = 0; i < width; ++i) {
        length = item[i] != 0 ? i + 1 : length;
    }
    return length;
}

// The same for code points, a step per code point.
std::size_t trimmedLength(const uint32_t* item, std::size_t units) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < units; ++i) {
        length = item[i] != 0 ? i + 1 : length;
    }
    return length;
}

// Marks the block's masked elements missing.
void markMasked(const uint8_t* mask, std::size_t begin, std::size_t size, Block& block) {
    block.missingCount = 0;
    if (mask == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (mask[begin + i] != 0) {
            markMissing(block, i);
        }
    }
}

void viewBytes(const FixedTexts& source, std::size_t begin, std::size_t size, Block& block) {
    const char* item = source.items + begin * source.width;
    for (std::size_t i = 0; i < size; ++i, item += source.width) {
        block.texts[i] = std::string_view(item, trimmedLength(item, source.width));
    }
    markMasked(source.mask, begin, size, block);
}

// Code points as bytes at `out` (room for 4 each): ASCII, as literals are, a
// byte each, the rest as UTF-8. Returns the end.
char* writeCodePoints(char* out, const uint32_t* units, std::size_t length) {
    std::size_t j = 0;
    for (; j < length && units[j] < 0x80; ++j) {
        out[j] = static_cast<char>(units[j]);
    }
    out += j;
    for (; j < length; ++j) {
        out = writeUtf8(out, units[j]);
    }
    return out;
}

// Each text's code points narrowed to bytes whole (a step per code point,
// for every text alike), as they are when all are ASCII, as literals are;
// otherwise written again as UTF-8.
void viewCodePoints(const FixedTexts& source, std::size_t begin, std::size_t size, Block& block) {
    const std::size_t units = source.width / 4;
    const auto* item = reinterpret_cast<const uint32_t*>(source.items) + begin * units;
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i, item += units) {
        if (source.mask == nullptr || source.mask[begin + i] == 0) {
            char* out = roomFor(block, used, units);
            uint32_t seen = 0;
            for (std::size_t j = 0; j < units; ++j) {
                out[j] = static_cast<char>(item[j]);
                seen |= item[j];
            }
            const std::size_t length = trimmedLength(item, units);
            if (seen < 0x80) {
                used += length;
            } else {
                out = roomFor(block, used, 4 * length);
                used = static_cast<std::size_t>(writeCodePoints(out, item, length) -
                                                block.bytes.get());
            }
        }
        block.ends[i] = used;
    }
    viewConverted(block, size);
    markMasked(source.mask, begin, size, block);
}

// A one-dimensional, contiguous numpy array of dtype S, U or object, with an
// optional mask of missing elements.
py::tuple translateNumpy(const py::array& array, int32_t method, uint64_t maxDenominator,
                         int32_t syntax, int32_t separator, unsigned threads, py::handle isMissing,
                         const py::object& mask, const Shape& shape) {
    if (array.ndim() != 1 || !(array.flags() & py::array::c_style)) {
        throw py::value_error("the array must be one-dimensional and contiguous");
    }
    const fraclit::TranslateOptions options =
        batchOptions(method, maxDenominator, syntax, separator, shape);
    const std::size_t count = static_cast<std::size_t>(array.shape(0));
    const uint8_t* missing = missingMask(mask, count);
    const char kind = array.dtype().kind();
    if (kind == 'O') {
        return translateObjects(static_cast<PyObject* const*>(array.data()), count, missing,
                                isMissing, options, threads);
    }
    if (kind != 'S' && kind != 'U') {
        throw py::type_error(std::string("texts must have dtype S, U or object, not ") +
                             py::str(array.dtype()).cast<std::string>() +
                             ": read the column as text, as pandas.read_csv(..., dtype=str) does");
    }
    const FixedTexts source{static_cast<const char*>(array.data()), count,
                            static_cast<std::size_t>(array.itemsize()), missing};
    Results results(count);
    const Outputs out = results.outputs();
    Interruption interruption;
    {
        py::gil_scoped_release unlocked;
        const std::size_t used = threadCount(count, threads);
        if (kind == 'S') {
            translateInChunks(count, used, options, out, interruption,
                              [&](Block& block, std::size_t begin, std::size_t size) {
                                  viewBytes(source, begin, size, block);
                              });
        } else {
            translateInChunks(count, used, options, out, interruption,
                              [&](Block& block, std::size_t begin, std::size_t size) {
                                  viewCodePoints(source, begin, size, block);
                              });
        }
    }
    if (interruption.raised()) {
        throw py::error_already_set();
    }
    return results.release();
}

} // namespace

PYBIND11_MODULE(_core, module) {
    // Each docstring starts with its own signature, in Python's terms.
    py::options options;
    options.disable_function_signatures();
    module.doc() = "The compiled part of fraclit; use the fraclit package instead.";
    setUpFractions();
    mainThread =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    // No initNumber here: its failure would end the process. The first
    // translation compiles the pattern, and a failure to is a MemoryError.

    module.def("translate", &translate, py::arg("text"), py::kw_only(),
               py::arg("syntax") = py::none(), py::arg("decimal_separator") = py::none(),
               R"(translate(text, *, syntax="strict", decimal_separator=".") -> Fraction

The literal's mantissa read as the nearest double and approximated by
continued fractions to a relative tolerance of 1e-10, then scaled exactly by
10**exponent: translate("2.5e-2") is Fraction(1, 40), translate("0.333333333")
is Fraction(333333355, 1000000066). The Fraction is in lowest terms, as every
Fraction is.

text: str or bytes, surrounding whitespace allowed.
syntax: "strict", the literal grammar of this package's documentation, or
"python", every text fractions.Fraction(str) takes ("+1_000.5", "1E3",
"3/4", a ratio giving n over d).
decimal_separator: "." or ",": translate("2,5", decimal_separator=",") is
Fraction(5, 2); the other is then no separator.
Raises ValueError for a text that isn't a literal ("'1.2E3': not a number
literal: ..." with the reason), OverflowError for a value whose double is
outside -2**63 ... 2**63 - 1 or too small for a 64-bit denominator
("'1.2e20': out of range: the value doesn't fit a 64-bit fraction"),
MemoryError, TypeError for a text that is neither str nor bytes, ValueError
for another syntax or separator.)");
    module.def("exact", &exact, py::arg("text"), py::kw_only(), py::arg("syntax") = py::none(),
               py::arg("decimal_separator") = py::none(),
               R"(exact(text, *, syntax="strict", decimal_separator=".") -> Fraction

The literal's exact decimal value, every digit counted: what Fraction(text)
gives for the same literal, when it fits an int64 numerator over a uint64
denominator. exact("0.333333333") is Fraction(333333333, 1000000000).

syntax and decimal_separator as translate's.
Raises as translate does; OverflowError when the value in lowest terms
doesn't fit ("'1e19': out of range: its lowest terms don't fit a 64-bit
fraction", also "1e-20").)");
    module.def(
        "approximate", &approximate, py::arg("text"), py::arg("max_denominator") = py::none(),
        py::kw_only(), py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("syntax") = py::none(), py::arg("decimal_separator") = py::none(),
        R"(approximate(text, max_denominator, *, syntax="strict", decimal_separator=".") -> Fraction
approximate(text, max_denominator=None, *, max_numerator=None, fit=None, ...) -> Fraction

The fraction closest to the literal's exact value among those with a
denominator from 1 to max_denominator: exactly
Fraction(text).limit_denominator(max_denominator), ties included.
approximate("3.14159265358979", 1000) is Fraction(355, 113).

max_denominator: an int from 1 to 2**64 - 1 (ValueError below 1,
OverflowError above).
syntax and decimal_separator as translate's.
Raises as translate does; OverflowError when the closest numerator doesn't
fit an int64 ("the closest fraction's numerator doesn't fit 64 bits").

With max_numerator (an int from 1 to 2**64 - 1) or fit ("int32", "uint32"
or "int16"), both parts are bounded and max_denominator may be None: the
closest fraction with |numerator| <= max_numerator, a denominator up to
max_denominator, and both parts within fit's type (EXIF's RATIONAL is
"uint32", ffmpeg's rationals "int32"). approximate("3.14159265358979",
max_numerator=1000) is Fraction(355, 113). Where the value stands midway
between the two closest, the convergent of its continued fraction wins, as
limit_denominator breaks ties. OverflowError when the value's magnitude
passes the numerator bound (it is never clamped), and under fit="uint32"
when it is negative.)");
    module.def(
        "grid", &grid, py::arg("text"), py::arg("denominator"), py::kw_only(),
        py::arg("rounding") = py::none(), py::arg("syntax") = py::none(),
        py::arg("decimal_separator") = py::none(),
        R"(grid(text, denominator, *, rounding="half-even", syntax="strict", decimal_separator=".") -> Fraction

The multiple of 1/denominator nearest the literal's exact value (not its
double): grid("5.19", 16) is Fraction(83, 16), the nearest sixteenth.

denominator: an int from 1 to 2**64 - 1.
rounding: how a value between two multiples is settled: "half-even" (the
default: the nearer, a tie to the even one, as round() of a Fraction),
"half-up" (a tie away from zero), "down", "up" or "toward-zero".
syntax and decimal_separator as translate's.
Raises as translate does; OverflowError when the numerator doesn't fit an
int64.)");
    module.def("mixed", &mixed, py::arg("fraction"), py::arg("separator") = " ",
               R"(mixed(fraction, separator=" ") -> str

The fraction as a mixed number: mixed(Fraction(83, 16)) is "5 3/16",
mixed(Fraction(-3, 2)) is "-1 1/2", a whole number stands alone ("3") and so
does a fraction below one ("3/4"). separator goes between the whole part and
the rest: mixed(Fraction(83, 16), "-") is "5-3/16"; an empty separator, or
one holding a digit or "/", is a ValueError (it would read as another number).

fraction: anything with int numerator and denominator attributes (TypeError
otherwise), an int64 numerator over a uint64 denominator of at least 1
(ValueError otherwise).)");
    module.def(
        "translate_sequence",
        [](py::handle texts, int32_t method, uint64_t maxDenominator, int32_t syntax,
           int32_t separator, unsigned threads, py::handle isMissing, py::object maxNumerator,
           py::object fit, py::object denominator, py::object rounding, bool keepDenominator) {
            return translateSequence(
                texts, method, maxDenominator, syntax, separator, threads, isMissing,
                Shape{std::move(maxNumerator), std::move(fit), std::move(denominator),
                      std::move(rounding), keepDenominator});
        },
        py::arg("texts"), py::arg("method"), py::arg("max_denominator"), py::arg("syntax"),
        py::arg("decimal_separator"), py::arg("threads"), py::arg("is_missing"), py::kw_only(),
        py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("denominator") = py::none(), py::arg("rounding") = py::none(),
        py::arg("keep_denominator") = false);
    module.def(
        "translate_numpy",
        [](const py::array& texts, int32_t method, uint64_t maxDenominator, int32_t syntax,
           int32_t separator, unsigned threads, py::handle isMissing, const py::object& mask,
           py::object maxNumerator, py::object fit, py::object denominator, py::object rounding,
           bool keepDenominator) {
            return translateNumpy(
                texts, method, maxDenominator, syntax, separator, threads, isMissing, mask,
                Shape{std::move(maxNumerator), std::move(fit), std::move(denominator),
                      std::move(rounding), keepDenominator});
        },
        py::arg("texts"), py::arg("method"), py::arg("max_denominator"), py::arg("syntax"),
        py::arg("decimal_separator"), py::arg("threads"), py::arg("is_missing"), py::arg("mask"),
        py::kw_only(), py::arg("max_numerator") = py::none(), py::arg("fit") = py::none(),
        py::arg("denominator") = py::none(), py::arg("rounding") = py::none(),
        py::arg("keep_denominator") = false);
    module.def("library_version", &fraclit::version);
    // The scalar calls' way of making their Fraction, alone, for the benchmark.
    module.def("_fraction_of", [](int64_t numerator, uint64_t denominator) {
        return makeFraction({numerator, denominator});
    });
    module.attr("header_version") = FRACLIT_VERSION_STRING;
    module.attr("fast_fractions") = maker.direct;

    module.attr("OK") = static_cast<int>(FRACLIT_OK);
    module.attr("INVALID") = static_cast<int>(FRACLIT_INVALID);
    module.attr("OUT_OF_RANGE") = static_cast<int>(FRACLIT_OUT_OF_RANGE);
    module.attr("OUT_OF_MEMORY") = static_cast<int>(FRACLIT_OUT_OF_MEMORY);
    module.attr("NO_MEMORY") = static_cast<int>(FRACLIT_OUT_OF_MEMORY);
    module.attr("MISSING") = static_cast<int>(FRACLIT_MISSING);
    module.attr("SYNTAXES") = py::dict(py::arg("strict") = static_cast<int>(FRACLIT_SYNTAX_STRICT),
                                       py::arg("python") = static_cast<int>(FRACLIT_SYNTAX_PYTHON));
}
