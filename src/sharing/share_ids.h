#pragma once

#include <algorithm>
#include <string_view>

namespace pennywren {

// Ledgers and computers taking part in a share are named by 128 random bits
// written as 32 lower-case hex digits: unique without asking anyone, and safe
// as a folder name on every file system a sync engine carries.
constexpr std::size_t kShareIdLength = 32;

inline bool isShareId(std::string_view text) {
    return text.size() == kShareIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace pennywren
