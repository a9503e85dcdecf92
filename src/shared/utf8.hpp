// SPDX-License-Identifier: MIT
// One UTF-8 sequence at a time, by the Unicode Standard's table of
// well-formed byte sequences (RFC 3629: no overlong form, no surrogate,
// nothing past U+10FFFF), for the writers that must give valid UTF-8 from
// bytes of any kind: fraclit-translate's JSON and the SQL extensions'
// messages. Header-only and internal to fraclit; not installed.
#ifndef FRACLIT_UTF8_HPP
#define FRACLIT_UTF8_HPP

#include <cstddef>

namespace fraclit::detail {

// The length of the UTF-8 sequence at the start of `text` (`available`
// bytes, at least 1) and whether it is well formed; when it isn't, the
// length of its maximal subpart (at least 1), which a writer replaces or
// escapes as one piece.
struct Utf8Sequence {
    std::size_t length;
    bool wellFormed;
};

inline Utf8Sequence utf8Sequence(const unsigned char* text, std::size_t available) noexcept {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return {1, false}; // never a lead byte: a subpart of its own
    }
    // The maximal subpart: the lead and as many bytes as could still continue it.
    std::size_t matched = 1;
    while (matched < length && matched < available) {
        const unsigned char next = text[matched];
        const bool continues =
            matched == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xbf;
        if (!continues) {
            break;
        }
        ++matched;
    }
    return {matched, matched == length};
}

} // namespace fraclit::detail

#endif
