// SPDX-License-Identifier: MIT
// A block of texts, translated by the library's batch call.
#include "block.hpp"

#include <algorithm>
#include <cstring>

namespace fraclit_python {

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

namespace {

// Marks missing, after their translation, the texts that the batch's rule
// calls missing ({0, 0}, as every failure). A text that translated holds a
// digit, so it is neither empty nor blank: without tokens only the others
// are asked, which keeps the rule off the path of the texts that translate.
void markMissingTexts(Block& block, std::size_t count, const Batch& batch) {
    const bool tokens = batch.missing.tokenCount != 0;
    for (std::size_t i = 0; i < count; ++i) {
        if ((tokens || block.statuses[i] != fraclit::NumberStatus::ok) &&
            fraclit::isMissingText(block.texts[i], batch.options.syntax, batch.missing)) {
            block.statuses[i] = fraclit::NumberStatus::missing;
            block.fractions[i] = {0, 0};
        }
    }
}

} // namespace

// An absent element's empty view comes back invalid as {0, 0} (or missing,
// by the rule), and is marked missing after.
void translateBlock(Block& block, std::size_t count, std::size_t first, const Batch& batch,
                    Outputs out) {
    const std::size_t translated =
        fraclit::translate(block.texts, count, batch.options, block.fractions, block.statuses);
    // Where every text translated and there are no tokens, none is missing.
    if (translated != count || batch.missing.tokenCount != 0) {
        markMissingTexts(block, count, batch);
    }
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

} // namespace fraclit_python
