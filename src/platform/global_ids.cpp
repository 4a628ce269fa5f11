/*
 * Makes random ids and keeps this computer's id and name in the settings. An id is 16 random bytes
 * from libsodium written as hex. The computer id is read from the settings and made only when none
 * is kept there. The name comes from the settings, or else the host name, and goes through
 * tidyComputerName either way.
 */
#include "platform/global_ids.h"

#include <unistd.h>

#include <array>

#include "platform/sodium_ready.h"

namespace pennywren {

std::string newGlobalId() {
    sodiumReady();
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, 2 * 16 + 1> hex{};
    // The buffer holds the 32 hex characters plus the terminating zero that sodium_bin2hex writes,
    // which the returned string leaves out.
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

std::string tidyComputerName(std::string_view name) {
    std::string tidy;
    for (const char c : name) {
        // Control characters would break the line a name is shown on.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) tidy += c;
    }
    const auto first = tidy.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    tidy = tidy.substr(first, tidy.find_last_not_of(' ') - first + 1);
    if (tidy.size() <= kMaxComputerNameBytes) return tidy;
    std::size_t cut = kMaxComputerNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(tidy[cut]) & 0xc0) == 0x80) --cut;
    return tidy.substr(0, cut);
}

std::string thisComputerName(const Settings& settings) {
    std::string name = tidyComputerName(settings.readSetting(setting::kComputerName));
    if (!name.empty()) return name;
    std::array<char, 256> host{};
    // Passing one byte less than the zeroed buffer keeps its last byte zero, so a host name that
    // fills the buffer still ends.
    if (::gethostname(host.data(), host.size() - 1) == 0) name = tidyComputerName(host.data());
    return name;
}

}  // namespace pennywren
