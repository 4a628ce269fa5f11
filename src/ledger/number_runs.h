#pragma once

#include <iterator>
#include <map>

#include "platform/status.h"

namespace pennywren {

// A set of numbers kept as runs of consecutive ones, so that the million
// numbers of a large import take one run.
class NumberRuns {
  public:
    void insert(long long number) {
        auto next = runs_.upper_bound(number);
        if (next != runs_.begin()) {
            auto run = std::prev(next);
            if (number <= run->second) return;
            if (number == run->second + 1) {
                run->second = number;
                if (next != runs_.end() && next->first == number + 1) {
                    run->second = next->second;
                    runs_.erase(next);
                }
                return;
            }
        }
        if (next != runs_.end() && next->first == number + 1) {
            const long long last = next->second;
            runs_.erase(next);
            runs_.emplace(number, last);
            return;
        }
        runs_.emplace(number, number);
    }

    void erase(long long number) { eraseRange(number, number); }

    void eraseRange(long long first, long long last) {
        // The runs that overlap [first, last] end up to `last`; what they held
        // outside the range is kept.
        auto run = runs_.upper_bound(last);
        std::map<long long, long long> kept;
        while (run != runs_.begin()) {
            --run;
            if (run->second < first) break;
            if (run->second > last) kept.emplace(last + 1, run->second);
            if (run->first < first) kept.emplace(run->first, first - 1);
            run = runs_.erase(run);
        }
        runs_.insert(kept.begin(), kept.end());
    }

    bool empty() const { return runs_.empty(); }

    // Calls visit(first, last) for each run, in order; stops at a failure.
    template <typename Visit>
    Status forEachRun(Visit visit) const {
        for (const auto& [first, last] : runs_) {
            if (Status done = visit(first, last); !done) return done;
        }
        return Status::ok();
    }

  private:
    std::map<long long, long long> runs_;  // first -> last
};

}  // namespace pennywren
