// SPDX-License-Identifier: MIT
// The test programs' FRACLIT_ISA: the library reads no environment variable,
// so each test program passes it on before main, as fraclit-translate does at
// the start of its own (tests/CMakeLists.txt sets it per forced clone).
#include <fraclit/isa.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int forcedClone = fraclit_use_isa(std::getenv("FRACLIT_ISA"));

} // namespace
