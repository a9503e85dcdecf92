// SPDX-License-Identifier: MIT
#include <fraclit/version.h>

// The version this library was built as, whatever headers its caller saw.
const char* fraclit_version(void) noexcept {
    return FRACLIT_VERSION_STRING;
}

namespace fraclit {

const char* version() noexcept {
    return FRACLIT_VERSION_STRING;
}

} // namespace fraclit
