// SPDX-License-Identifier: MIT
// The strict syntax's front end in vector registers (literal_vector.hpp),
// compiled for SSE4.1 and for AVX2, and the choice of clone: the walk reads
// what a clone declines, and every text under another WHITE_SPACE.
#include "reader/literal.hpp"

#include "kernels/literal_vector.hpp"
#include "platform/isa.hpp"
#include "text/string_internal.hpp"

#include <fraclit/string.hpp>

#include <atomic>
#include <string_view>

namespace fraclit::detail {
namespace {

#if defined(__x86_64__)

using namespace vector_reading;

// Each clone is the reading compiled for its own instruction set.
[[gnu::target("sse4.1")]] VectorReading readingSse41(const char* first, const char* last,
                                                     char separator, Literal& literal) {
    return readVector(first, last, separator, literal);
}

[[gnu::target("sse4.1")]] bool readSse41(const Pattern& pattern, const char* first,
                                         const char* last, char separator, Literal& literal) {
    if (WHITE_SPACE == DEFAULT_WHITE_SPACE) [[likely]] {
        const VectorReading reading = readVector(first, last, separator, literal);
        if (reading != VectorReading::declined) [[likely]] {
            return reading == VectorReading::admitted;
        }
    }
    return readLiteral(pattern, first, last, separator, literal);
}

[[gnu::target("avx2,bmi,bmi2")]] VectorReading readingAvx2(const char* first, const char* last,
                                                           char separator, Literal& literal) {
    return readVector(first, last, separator, literal);
}

[[gnu::target("sse4.1")]] VectorReading shortSse41(const char* first, const char* last,
                                                   char separator, ShortLiteral& literal,
                                                   Literal& whole) {
    ShortOrWhole parts{literal, whole};
    return readVector(first, last, separator, parts);
}

[[gnu::target("avx2,bmi,bmi2")]] VectorReading shortAvx2(const char* first, const char* last,
                                                         char separator, ShortLiteral& literal,
                                                         Literal& whole) {
    ShortOrWhole parts{literal, whole};
    return readVector(first, last, separator, parts);
}

// The short reading of many texts in one loop, the reading inlined into each
// clone.
[[gnu::target("sse4.1")]] void shortEachSse41(const std::string_view* texts, std::size_t count,
                                              char separator, ShortLiteral* literals,
                                              Literal* wholes, VectorReading* readings) {
    for (std::size_t i = 0; i < count; ++i) {
        const char* first = texts[i].data();
        ShortOrWhole parts{literals[i], wholes[i]};
        readings[i] = readVector(first, first + texts[i].size(), separator, parts);
    }
}

[[gnu::target("avx2,bmi,bmi2")]] void shortEachAvx2(const std::string_view* texts,
                                                    std::size_t count, char separator,
                                                    ShortLiteral* literals, Literal* wholes,
                                                    VectorReading* readings) {
    for (std::size_t i = 0; i < count; ++i) {
        const char* first = texts[i].data();
        ShortOrWhole parts{literals[i], wholes[i]};
        readings[i] = readVector(first, first + texts[i].size(), separator, parts);
    }
}

[[gnu::target("avx2,bmi,bmi2")]] bool readAvx2(const Pattern& pattern, const char* first,
                                               const char* last, char separator, Literal& literal) {
    if (WHITE_SPACE == DEFAULT_WHITE_SPACE) [[likely]] {
        const VectorReading reading = readVector(first, last, separator, literal);
        if (reading != VectorReading::declined) [[likely]] {
            return reading == VectorReading::admitted;
        }
    }
    return readLiteral(pattern, first, last, separator, literal);
}

bool avx2ReaderRuns() {
    __builtin_cpu_init();
    return processorHas(Isa::avx2) && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
}

#endif

using Reader = bool (*)(const Pattern&, const char*, const char*, char, Literal&);

// The instruction set whose clone reads: the active one, where the AVX2
// clone's BMI1 and BMI2 are there too.
Isa readerIsa() {
#if defined(__x86_64__)
    if (activeIsa() == Isa::avx2 && avx2ReaderRuns()) {
        return Isa::avx2;
    }
    if (activeIsa() >= Isa::sse41) {
        return Isa::sse41;
    }
#endif
    return Isa::baseline;
}

Reader chooseReader() {
#if defined(__x86_64__)
    switch (readerIsa()) {
    case Isa::avx2:
        return readAvx2;
    case Isa::sse41:
        return readSse41;
    case Isa::baseline:
        break;
    }
#endif
    return readLiteral;
}

} // namespace

Isa vectorReaderIsa() noexcept {
    return readerIsa();
}

VectorReading readLiteralSse41(const char* first, const char* last, char separator,
                               Literal& literal) {
#if defined(__x86_64__)
    return processorHas(Isa::sse41) ? readingSse41(first, last, separator, literal)
                                    : VectorReading::declined;
#else
    return VectorReading::declined;
#endif
}

VectorReading readLiteralAvx2(const char* first, const char* last, char separator,
                              Literal& literal) {
#if defined(__x86_64__)
    return avx2ReaderRuns() ? readingAvx2(first, last, separator, literal)
                            : VectorReading::declined;
#else
    return VectorReading::declined;
#endif
}

namespace {

bool chooseAndRead(const Pattern& pattern, const char* first, const char* last, char separator,
                   Literal& literal);

// The reader every call goes through: chooseAndRead until the first call has
// chosen. Every thread that finds it unchosen stores the same choice, so a
// relaxed pointer is enough, and a call costs one load more than a direct one.
std::atomic<Reader> chosenReader{chooseAndRead};

bool chooseAndRead(const Pattern& pattern, const char* first, const char* last, char separator,
                   Literal& literal) {
    const Reader chosen = chooseReader();
    chosenReader.store(chosen, std::memory_order_relaxed);
    return chosen(pattern, first, last, separator, literal);
}

} // namespace

bool readBuiltInLiteral(const Pattern& pattern, const char* first, const char* last, char separator,
                        Literal& literal) {
    return chosenReader.load(std::memory_order_relaxed)(pattern, first, last, separator, literal);
}

namespace {

using VectorReader = VectorReading (*)(const char*, const char*, char, Literal&);

VectorReading declineEvery(const char*, const char*, char, Literal&) {
    return VectorReading::declined;
}

VectorReader chooseVectorReader() {
#if defined(__x86_64__)
    switch (readerIsa()) {
    case Isa::avx2:
        return readingAvx2;
    case Isa::sse41:
        return readingSse41;
    case Isa::baseline:
        break;
    }
#endif
    return declineEvery;
}

VectorReading chooseAndReadVector(const char* first, const char* last, char separator,
                                  Literal& literal);

// As chosenReader, for the vector clones alone.
std::atomic<VectorReader> chosenVectorReader{chooseAndReadVector};

VectorReading chooseAndReadVector(const char* first, const char* last, char separator,
                                  Literal& literal) {
    const VectorReader chosen = chooseVectorReader();
    chosenVectorReader.store(chosen, std::memory_order_relaxed);
    return chosen(first, last, separator, literal);
}

} // namespace

VectorReading readStrictShape(const char* first, const char* last, char separator,
                              Literal& literal) {
    return chosenVectorReader.load(std::memory_order_relaxed)(first, last, separator, literal);
}

namespace {

using ShortReader = VectorReading (*)(const char*, const char*, char, ShortLiteral&, Literal&);

VectorReading declineEveryShort(const char*, const char*, char, ShortLiteral&, Literal&) {
    return VectorReading::declined;
}

ShortReader chooseShortReader() {
#if defined(__x86_64__)
    switch (readerIsa()) {
    case Isa::avx2:
        return shortAvx2;
    case Isa::sse41:
        return shortSse41;
    case Isa::baseline:
        break;
    }
#endif
    return declineEveryShort;
}

VectorReading chooseAndReadShort(const char* first, const char* last, char separator,
                                 ShortLiteral& literal, Literal& whole);

// As chosenReader, for the short readings.
std::atomic<ShortReader> chosenShortReader{chooseAndReadShort};

VectorReading chooseAndReadShort(const char* first, const char* last, char separator,
                                 ShortLiteral& literal, Literal& whole) {
    const ShortReader chosen = chooseShortReader();
    chosenShortReader.store(chosen, std::memory_order_relaxed);
    return chosen(first, last, separator, literal, whole);
}

} // namespace

VectorReading readShortShape(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole) {
    return chosenShortReader.load(std::memory_order_relaxed)(first, last, separator, literal,
                                                             whole);
}

void readShortShapes(const std::string_view* texts, std::size_t count, char separator,
                     ShortLiteral* literals, Literal* wholes, VectorReading* readings) {
#if defined(__x86_64__)
    switch (readerIsa()) {
    case Isa::avx2:
        shortEachAvx2(texts, count, separator, literals, wholes, readings);
        return;
    case Isa::sse41:
        shortEachSse41(texts, count, separator, literals, wholes, readings);
        return;
    case Isa::baseline:
        break;
    }
#endif
    for (std::size_t i = 0; i < count; ++i) {
        readings[i] = VectorReading::declined;
    }
}

VectorReading readShortSse41(const char* first, const char* last, char separator,
                             ShortLiteral& literal, Literal& whole) {
#if defined(__x86_64__)
    return processorHas(Isa::sse41) ? shortSse41(first, last, separator, literal, whole)
                                    : VectorReading::declined;
#else
    return VectorReading::declined;
#endif
}

VectorReading readShortAvx2(const char* first, const char* last, char separator,
                            ShortLiteral& literal, Literal& whole) {
#if defined(__x86_64__)
    return avx2ReaderRuns() ? shortAvx2(first, last, separator, literal, whole)
                            : VectorReading::declined;
#else
    return VectorReading::declined;
#endif
}

} // namespace fraclit::detail
