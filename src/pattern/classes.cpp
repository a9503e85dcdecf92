// SPDX-License-Identifier: MIT
#include "classes.hpp"

#include <cstring>

namespace fraclit::pattern_engine {

void computeClasses(const Node* nodes, int32_t count, Classes& classes) {
    std::memset(classes.of, 0, sizeof classes.of);
    classes.count = 1;
    for (int32_t n = 0; n < count; ++n) {
        if (nodes[n].kind != Kind::byte) {
            continue;
        }
        // Maps each old class, split by membership in this set, to its new number; -1 means not
        // yet numbered, which is why the type is wider than a byte.
        int16_t renamed[256][2];
        for (int c = 0; c < classes.count; ++c) {
            renamed[c][0] = renamed[c][1] = -1;
        }
        int next = 0;
        for (unsigned byte = 0; byte < 256; ++byte) {
            int16_t& slot = renamed[classes.of[byte]][nodes[n].set.has(byte) ? 1 : 0];
            if (slot < 0) {
                // Numbers follow the first byte that needs them. With [0-9] as the first set, byte
                // 0 takes class 0 and '0' class 1; a following [5] gives '5' class 2, so the count
                // is 3.
                slot = static_cast<int16_t>(next++);
            }
            classes.of[byte] = static_cast<uint8_t>(slot);
        }
        classes.count = next;
    }
    for (int c = 0; c < classes.count; ++c) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (classes.of[byte] == c) {
                classes.representative[c] = static_cast<unsigned char>(byte);
                break;
            }
        }
    }
}

} // namespace fraclit::pattern_engine
