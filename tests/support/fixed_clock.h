#pragma once

#include "platform/clock.h"

namespace pennywren::testing {

// A clock that shows whatever time the test sets.
class FixedClock : public Clock {
  public:
    explicit FixedClock(DateTime time) : time_(time) {}
    DateTime now() const override { return time_; }
    void set(DateTime time) { time_ = time; }

  private:
    DateTime time_;
};

}  // namespace pennywren::testing
