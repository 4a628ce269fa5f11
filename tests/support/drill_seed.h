#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pennywren::testing {

// The seed of a random drill, so that a failure seen once can be run again:
// the decimal number in PENNYWREN_SEED when it is set, else a fresh random one.
struct DrillSeed {
    std::optional<std::uint32_t> value;  // none when PENNYWREN_SEED is no seed
    std::string refusal;                 // why, then
    // "seed 42 (PENNYWREN_SEED=42 runs it again)"
    std::string replay() const;
};
DrillSeed drillSeed();

}  // namespace pennywren::testing
