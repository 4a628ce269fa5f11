#include "platform/global_ids.h"

#include <array>

#include "platform/sodium_ready.h"

namespace pennywren {

std::string newGlobalId() {
    sodiumReady();
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, 2 * 16 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    return std::string(hex.data(), 2 * 16);
}

std::string thisComputerId(const Settings& settings) {
    const std::string kept = settings.readSetting(setting::kComputerId);
    if (!kept.empty()) return kept;
    std::string made = newGlobalId();
    if (!settings.writeSetting(setting::kComputerId, made)) return {};
    return made;
}

std::string renewComputerId(const Settings& settings) {
    std::string made = newGlobalId();
    if (!settings.writeSetting(setting::kComputerId, made)) return {};
    return made;
}

}  // namespace pennywren
