// SPDX-License-Identifier: MIT
// Which clone of each kernel runs: the best instruction set the processor has
// among those the kernels are compiled for, unless the environment variable
// FRACLIT_ISA (baseline, sse41 or avx2) asks for a lower one, which lets the
// tests run every clone on one machine. A clone is never chosen above what
// the processor has; an unknown name is ignored. Read once, on the first
// kernel call. Internal to fraclit; not installed.
#ifndef FRACLIT_ISA_HPP
#define FRACLIT_ISA_HPP

#include <cstdint>
#include <string_view>

namespace fraclit::detail {

// The instruction sets with clones, each including the ones before it.
enum class Isa : uint8_t { baseline, sse41, avx2 };

// Whether this build has clones for `isa` and this processor can run them.
bool processorHas(Isa isa) noexcept;

// The best instruction set this processor has clones for.
Isa bestIsa() noexcept;

// The choice above for a FRACLIT_ISA of `forced` (nullptr when unset).
Isa chooseIsa(const char* forced) noexcept;

// The instruction set whose clones run: chooseIsa of the environment's
// FRACLIT_ISA, read on the first call.
Isa activeIsa() noexcept;

// The instruction set FRACLIT_ISA names in `text`; false for any other text.
bool isaNamed(std::string_view text, Isa& isa) noexcept;

// The name of each, as FRACLIT_ISA takes it.
const char* isaName(Isa isa) noexcept;

} // namespace fraclit::detail

#endif
