// SPDX-License-Identifier: MIT
#include "batch.hpp"

#include <string_view>

namespace fraclit_python {

namespace {

// Translates a run of texts packed in one buffer, writing a fraction and a status code for each at
// the text's own index. translateBatch cuts out each text, translateOne picks the library call for
// the mode, and statusCode renumbers the outcome, with anything it doesn't list becoming
// statusInvalid. A failed text doesn't stop the rest.
uint8_t statusCode(fraclit::NumberStatus status) {
    switch (status) {
    case fraclit::NumberStatus::ok:
        return statusOk;
    case fraclit::NumberStatus::outOfRange:
        return statusOutOfRange;
    case fraclit::NumberStatus::noMemory:
        return statusNoMemory;
    default:
        return statusInvalid;
    }
}

fraclit::Fraction translateOne(std::string_view text, Mode mode, uint64_t maxDenominator,
                               fraclit::NumberStatus& status) {
    switch (mode) {
    case modeExact:
        return fraclit::translateExact(text, status);
    case modeBounded:
        return fraclit::approximateNumber(text, maxDenominator, status);
    // modeDefault comes here, and so does any unlisted value.
    default:
        return fraclit::translateNumber(text, status);
    }
}

} // namespace

std::size_t translateBatch(const char* data, const int64_t* offsets, std::size_t count, Mode mode,
                           uint64_t maxDenominator, fraclit::Fraction* results,
                           uint8_t* statuses) noexcept {
    std::size_t ok = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Offsets must not decrease, or the length wraps to a huge size. Offsets 0, 3, 3 give a
        // three-byte text, then an empty one.
        const std::string_view text(data + offsets[i],
                                    static_cast<std::size_t>(offsets[i + 1] - offsets[i]));
        fraclit::NumberStatus status = fraclit::NumberStatus::invalid;
        results[i] = translateOne(text, mode, maxDenominator, status);
        statuses[i] = statusCode(status);
        ok += status == fraclit::NumberStatus::ok ? 1 : 0;
    }
    return ok;
}

} // namespace fraclit_python
