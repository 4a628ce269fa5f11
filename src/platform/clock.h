#pragma once

#include <cstdint>

#include "platform/date_time.h"

namespace pennywren {

// The one source of the current time. Windows read it; tests set their own.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    // The same instant in ms since 1970 (UTC): now() read as local time.
    virtual std::int64_t nowMillis() const;
};

// Local time of the machine.
class SystemClock : public Clock {
  public:
    DateTime now() const override;
    std::int64_t nowMillis() const override;
};

// The machine's local date and time of an instant given in ms since 1970.
DateTime localDateTimeOfMillis(std::int64_t millis);
// The instant of a local date and time, in ms since 1970 (UTC).
std::int64_t millisOfLocalDateTime(const DateTime& local);

}  // namespace pennywren
