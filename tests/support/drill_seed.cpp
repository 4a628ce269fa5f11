/*
 * Builds the seed for a random drill: from PENNYWREN_SEED when that variable is set, otherwise
 * from a fresh random device. It also formats the line that reruns a given seed.
 */
#include "support/drill_seed.h"

#include <charconv>
#include <cstdlib>
#include <random>
#include <string_view>

namespace pennywren::testing {

std::string DrillSeed::replay() const {
    // When there is no value, the line shows 0.
    const std::string number = std::to_string(value.value_or(0));
    return "seed " + number + " (PENNYWREN_SEED=" + number + " runs it again)";
}

DrillSeed drillSeed() {
    const char* given = std::getenv("PENNYWREN_SEED");
    if (!given) return {std::random_device{}(), {}};
    const std::string_view text(given);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts no sign and no leading space, and fails on overflow. The end check
    // rejects partial parses: "0x10" parses only "0", so it is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return {std::nullopt, "PENNYWREN_SEED=\"" + std::string(text) +
                                  "\" is no seed: give a decimal number from 0 to 4294967295"};
    }
    return {value, {}};
}

}  // namespace pennywren::testing
