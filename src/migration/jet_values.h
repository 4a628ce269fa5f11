#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/sql_value.h"

namespace pennywren {

// A Jet date-time as the file holds it: days since 1899-12-30, the time of day
// as the fraction (of the day's absolute value before 1899-12-30).
struct JetDate {
    double days = 0;
    friend bool operator==(const JetDate&, const JetDate&) = default;
};

// One value of a Jet row: null, a whole number (Byte, Integer, Long), a double
// (Single, Double, Currency), a text (Text, Memo), bytes (OLE) or a date-time.
using JetValue = std::variant<std::monostate, long long, double, std::string, Blob, JetDate>;

inline bool isNull(const JetValue& value) { return std::holds_alternative<std::monostate>(value); }

// Little-endian numbers of the file.
long long jetWhole(std::string_view bytes);
// The double whose eight bytes these are, bit for bit.
double jetDouble(std::string_view bytes);

// "YYYY-MM-DD HH:MM:SS", rounded to the nearest second; none for a value
// outside the years 100-9999 or no number at all.
std::optional<std::string> jetDateText(JetDate date);

// The value as the new file stores it: dates as their text (a date that is
// none stays the number the old file held), everything else as it is.
SqlValue storedValue(const JetValue& value);

}  // namespace pennywren
