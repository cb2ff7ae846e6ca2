#pragma once
// Literal telegram bytes written as hex pairs separated by blanks.
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace lanvero::test {

inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> out;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        int d = digit(c);
        if (d < 0) throw std::invalid_argument("not a hex digit");
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

// Bytes from..from+n of a buffer, for comparing one field against a literal.
inline std::vector<uint8_t> Slice(const uint8_t* data, std::size_t from, std::size_t n) {
    return std::vector<uint8_t>(data + from, data + from + n);
}

}  // namespace lanvero::test
