#pragma once

#include <algorithm>
#include <string_view>

namespace pennywren {

// Letter case of ASCII letters only: names, keys and passwords compare this way;
// every other character, Chinese included, stays as it is.
inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace pennywren
