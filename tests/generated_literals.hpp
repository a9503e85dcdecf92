// SPDX-License-Identifier: MIT
// The texts the identity tests run on: the fuzz corpus of translateNumber and
// a generated mix of typical and adversarial literals.
#ifndef FRACLIT_TESTS_GENERATED_LITERALS_HPP
#define FRACLIT_TESTS_GENERATED_LITERALS_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace fraclit {

// Every file of fuzz/corpus/translate, as it is.
std::vector<std::string> fuzzCorpus();

// `count` texts from the generator seeded with `seed`: short and long
// mantissas, the 2^53 and 2^63 edges, big and capped exponents, whitespace of
// every kind, junk and NULs.
std::vector<std::string> generatedCorpus(uint64_t seed, int count);

} // namespace fraclit

#endif
