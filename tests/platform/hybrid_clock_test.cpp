/*
 * Drives a HybridClock for computer "b" through a table of local stamps and remote receipts. Each
 * result is checked exactly, and every time must be strictly later than the one before and than
 * any time received. A second test checks that times order by milliseconds, then counter, then
 * computer.
 */
#include "platform/hybrid_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace pennywren {
namespace {

// One step on the clock of computer "b": a local change at `physical`, or the
// receipt of `remote` at `physical`; `expected` is the time it must give.
struct Step {
    const char* what;
    std::int64_t physical;
    bool received;
    HybridTime remote;
    HybridTime expected;
};

TEST(HybridClock, FollowsTheStampAndReceiveRules) {
    // The new time takes the largest millisecond among machine, last and remote, and its counter
    // goes one past the largest counter at that millisecond. For example, last {2000,9} with
    // remote {2000,20} gives {2000,21}, while a machine time of 3000, ahead of both, resets the
    // counter to 0.
    const std::vector<Step> steps = {
        {"first change takes the machine's time", 1000, false, {}, {1000, 0, "b"}},
        {"a later millisecond restarts the counter", 1005, false, {}, {1005, 0, "b"}},
        {"the same millisecond counts up", 1005, false, {}, {1005, 1, "b"}},
        {"the machine's clock going back keeps the time", 900, false, {}, {1005, 2, "b"}},
        {"a remote time ahead is overtaken", 1010, true, {2000, 7, "a"}, {2000, 8, "b"}},
        {"behind the remote, local changes count on", 1500, false, {}, {2000, 9, "b"}},
        {"same millisecond on both: past the larger counter",
         1500,
         true,
         {2000, 20, "a"},
         {2000, 21, "b"}},
        {"same millisecond, remote counter behind", 1500, true, {2000, 3, "a"}, {2000, 22, "b"}},
        {"an older remote time only counts up", 1500, true, {1200, 50, "a"}, {2000, 23, "b"}},
        {"the machine's time ahead of both wins", 3000, true, {2500, 4, "a"}, {3000, 0, "b"}},
    };
    HybridClock clock("b");
    // A default HybridTime must compare below the first stamp for the first EXPECT_LT to hold.
    HybridTime before;
    for (const auto& step : steps) {
        const HybridTime now =
            step.received ? clock.receive(step.remote, step.physical) : clock.stamp(step.physical);
        EXPECT_EQ(now, step.expected) << step.what;
        EXPECT_LT(before, now) << step.what;
        if (step.received) {
            EXPECT_LT(step.remote, now) << step.what;
        }
        EXPECT_EQ(clock.last(), now) << step.what;
        before = now;
    }
}

TEST(HybridClock, OrdersByMillisThenCounterThenComputer) {
    const std::vector<HybridTime> ascending = {
        {999, 50, "z"}, {1000, 0, "z"}, {1000, 1, "a"}, {1000, 1, "b"}, {1001, 0, "a"},
    };
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            // Every pair is compared in both orders, so < and == must agree with the order of the
            // list.
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
            EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace pennywren
