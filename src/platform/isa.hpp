// SPDX-License-Identifier: MIT
// The instruction sets the kernels are cloned for, which of them this
// processor has, and their names as FRACLIT_ISA gives them. Which clone runs
// is kernels/dispatch.hpp's. Internal to fraclit; not installed.
#ifndef FRACLIT_ISA_HPP
#define FRACLIT_ISA_HPP

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fraclit::detail {

// The instruction sets with clones, each including the ones before it. The
// AVX2 clones use BMI1 and BMI2 too.
enum class Isa : uint8_t { baseline, sse41, avx2 };
inline constexpr std::size_t ISA_COUNT = 3;

// Whether this build has clones for `isa` and this processor can run them.
bool processorHas(Isa isa) noexcept;

// The best instruction set this processor has clones for.
Isa bestIsa() noexcept;

// The choice for a FRACLIT_ISA of `forced` (nullptr when unset): the set it
// names, or the best one where that is lower; the best one for any other
// text. Reads nothing but `forced`.
Isa chooseIsa(const char* forced) noexcept;

// The instruction set FRACLIT_ISA names in `text`; false for any other text.
bool isaNamed(std::string_view text, Isa& isa) noexcept;

// The name of each, as FRACLIT_ISA takes it.
const char* isaName(Isa isa) noexcept;

} // namespace fraclit::detail

#endif
