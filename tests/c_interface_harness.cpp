// SPDX-License-Identifier: MIT
// Prints what the C++ functions give, for the ctypes test to compare the C
// interface with. Each line of standard input is a bound and a text in
// hexadecimal ("1000 312e35" for "1.5"), so any byte can be sent; each line of
// output is "status numerator denominator" of translateNumber, translateExact
// and approximateNumber with that bound, in that order.
#include <fraclit/number.hpp>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool fromHex(const std::string& hex, std::string& text) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    text.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        text.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

void print(fraclit::Fraction fraction, fraclit::NumberStatus status, const char* end) {
    std::printf("%s %" PRId64 " %" PRIu64 "%s", fraclit::statusName(status), fraction.numerator,
                fraction.denominator, end);
}

} // namespace

int main() {
    std::string line;
    std::string text;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || !fromHex(line.substr(space + 1), text)) {
            std::fprintf(stderr, "c_interface_harness: bad line '%s'\n", line.c_str());
            return 2;
        }
        const uint64_t bound = std::strtoull(line.c_str(), nullptr, 10);
        // Each status is read only once its call has returned.
        fraclit::NumberStatus number{};
        fraclit::NumberStatus exact{};
        fraclit::NumberStatus bounded{};
        const fraclit::Fraction translated =
            fraclit::translateNumber(std::string_view(text), number);
        const fraclit::Fraction exactValue = fraclit::translateExact(std::string_view(text), exact);
        const fraclit::Fraction closest =
            fraclit::approximateNumber(std::string_view(text), bound, bounded);
        print(translated, number, " ");
        print(exactValue, exact, " ");
        print(closest, bounded, "\n");
    }
    return 0;
}
