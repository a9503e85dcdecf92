// The texts the benchmarks translate: a fixed, seeded mix of typical literal
// shapes, and texts that are rejected.
#ifndef FRACLIT_BENCH_LITERALS_HPP
#define FRACLIT_BENCH_LITERALS_HPP

#include <string>
#include <vector>

namespace fraclit::bench {

// Short integers, decimals with 1 to 12 fraction digits, exponents, signs and
// surrounding spaces, in a fixed order.
const std::vector<std::string>& typicalLiterals();

// Texts that fail the pattern: leading plus, upper-case E, "1.", inner spaces,
// names, hexadecimal and random junk.
const std::vector<std::string>& rejectedTexts();

} // namespace fraclit::bench

#endif
