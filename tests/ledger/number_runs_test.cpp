/*
 * Checks NumberRuns against a std::set of the same numbers. After random inserts and inclusive
 * range erases, the runs read through forEachRun must equal the maximal runs of consecutive
 * numbers built from the set. A million consecutive inserts must merge into a single run.
 */
#include "ledger/number_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace pennywren {
namespace {

std::vector<std::pair<long long, long long>> runsOf(const NumberRuns& runs) {
    std::vector<std::pair<long long, long long>> listed;
    EXPECT_TRUE(runs.forEachRun([&](long long first, long long last) {
        listed.emplace_back(first, last);
        return Status::ok();
    }));
    return listed;
}

// The runs of a plain set of numbers.
std::vector<std::pair<long long, long long>> runsOf(const std::set<long long>& numbers) {
    std::vector<std::pair<long long, long long>> listed;
    for (long long number : numbers) {
        // A number one past the last run's end extends that run, and any gap starts a new one, so
        // 1, 2, 3, 5 gives {1,3} and {5,5}.
        if (!listed.empty() && listed.back().second + 1 == number) {
            listed.back().second = number;
        } else {
            listed.emplace_back(number, number);
        }
    }
    return listed;
}

TEST(NumberRuns, HoldsWhatASetHoldsAsMaximalRuns) {
    // Seed 11 makes the steps repeatable. Two thirds of the steps insert a number below 200, and
    // one third erase an inclusive range up to five wide.
    std::mt19937 random(11);
    NumberRuns runs;
    std::set<long long> reference;
    for (int step = 0; step < 5000; ++step) {
        const long long number = random() % 200;
        switch (random() % 3) {
            case 0:
            case 1:
                runs.insert(number);
                reference.insert(number);
                break;
            default: {
                const long long last = number + random() % 5;
                runs.eraseRange(number, last);
                reference.erase(reference.lower_bound(number), reference.upper_bound(last));
            }
        }
        // Comparing after every step shows the first step at which the runs differ.
        ASSERT_EQ(runsOf(runs), runsOf(reference)) << "step " << step;
    }
}

TEST(NumberRuns, AMillionConsecutiveNumbersAreOneRun) {
    NumberRuns runs;
    for (long long number = 1; number <= 1000000; ++number) runs.insert(number);
    EXPECT_EQ(runsOf(runs), (std::vector<std::pair<long long, long long>>{{1, 1000000}}));
}

}  // namespace
}  // namespace pennywren
