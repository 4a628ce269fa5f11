#pragma once

#include <cstdint>
#include <string_view>

namespace pennywren {

// FNV-1a, 64 bits: a fast fingerprint for telling whether bytes changed, not
// a guard against someone making them collide.
inline constexpr std::uint64_t kDigestStart = 14695981039346656037ull;

inline std::uint64_t digestOf(std::string_view bytes, std::uint64_t digest = kDigestStart) {
    for (unsigned char byte : bytes) {
        digest ^= byte;
        digest *= 1099511628211ull;
    }
    return digest;
}

}  // namespace pennywren
