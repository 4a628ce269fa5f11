/*
 * Checks that drillSeed accepts only a whole decimal number in the uint32 range from
 * PENNYWREN_SEED and refuses anything else with a reason. SeedVariable sets the variable for each
 * case and restores the previous environment when the test ends.
 */
#include "support/drill_seed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pennywren {
namespace {

// The seed variable as a case sets it; the environment as it was afterwards.
class SeedVariable {
  public:
    SeedVariable() {
        // Remembers any value set before the test, so the destructor can restore it.
        if (const char* was = std::getenv("PENNYWREN_SEED")) was_ = was;
    }
    ~SeedVariable() {
        if (was_) {
            ::setenv("PENNYWREN_SEED", was_->c_str(), 1);
        } else {
            ::unsetenv("PENNYWREN_SEED");
        }
    }
    // A null value unsets the variable instead of setting it to empty.
    void set(const char* value) {
        if (value) {
            ::setenv("PENNYWREN_SEED", value, 1);
        } else {
            ::unsetenv("PENNYWREN_SEED");
        }
    }

  private:
    std::optional<std::string> was_;
};

TEST(DrillSeed, ComesFromTheVariableWhenSetAndAMalformedOneIsRefused) {
    SeedVariable variable;
    const struct {
        const char* given;
        std::optional<std::uint32_t> seed;
    } cases[] = {
        {"0", 0u},          {"42", 42u}, {"4294967295", 4294967295u},
        {"4294967296", {}}, {"-1", {}},  {"+1", {}},
        {"12x", {}},        {" 12", {}}, {"", {}},
        {"0x10", {}},
    };
    for (const auto& c : cases) {
        variable.set(c.given);
        const testing::DrillSeed seed = testing::drillSeed();
        EXPECT_EQ(seed.value, c.seed) << '"' << c.given << '"';
        // A refusal is given exactly when no seed is returned.
        EXPECT_EQ(seed.refusal.empty(), c.seed.has_value()) << '"' << c.given << '"';
    }
    variable.set("42");
    EXPECT_EQ(testing::drillSeed().replay(), "seed 42 (PENNYWREN_SEED=42 runs it again)");
    variable.set(nullptr);
    // With the variable unset, a random value is always present.
    EXPECT_TRUE(testing::drillSeed().value);  // a random one
}

}  // namespace
}  // namespace pennywren
