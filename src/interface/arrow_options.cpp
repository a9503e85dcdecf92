// SPDX-License-Identifier: MIT
// The caller's options record kept by a stream for its chunks: the fields
// the caller's `size` reaches, the rest the defaults.
#include "arrow_internal.hpp"

#include <cstddef>
#include <cstring>

namespace fraclit::arrow {

fraclit_options copyOptions(const fraclit_options* given) noexcept {
    fraclit_options copy = FRACLIT_OPTIONS_INIT;
    if (given != nullptr) {
        const std::size_t size = given->size < sizeof copy ? given->size : sizeof copy;
        std::memcpy(&copy, given, size);
        copy.size = static_cast<uint32_t>(size);
    }
    return copy;
}

} // namespace fraclit::arrow
