// SPDX-License-Identifier: MIT
// The reasons' words for the readers: each reason a reader gives is
// reasonWords(Reason::...), a pointer into the one table, so that the
// pointer names its reason again. Internal to fraclit; not installed.
#ifndef FRACLIT_REASONS_HPP
#define FRACLIT_REASONS_HPP

#include <fraclit/number.hpp>

namespace fraclit::detail {

// The reason whose words `words` points at (the table's own pointer);
// none for nullptr, notALiteral for any other pointer.
Reason reasonOfWords(const char* words);

} // namespace fraclit::detail

#endif
