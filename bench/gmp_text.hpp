// SPDX-License-Identifier: MIT
// A literal's exact value written as GMP's mpq_set_str reads it ("-N/D" in
// base 10), for the GMP row: the conversion is done once, outside the timing.
#ifndef FRACLIT_BENCH_GMP_TEXT_HPP
#define FRACLIT_BENCH_GMP_TEXT_HPP

#include <string>
#include <vector>

namespace fraclit::bench {

// Each of `literals` (admitted ones only) as "N/D".
std::vector<std::string> rationalTexts(const std::vector<std::string>& literals);

} // namespace fraclit::bench

#endif
