#pragma once

#include <optional>
#include <string_view>

#include "platform/date_time.h"

namespace pennywren {

// How an amount box's text reads.
enum class AmountReading {
    Number,       // one number, perhaps followed by a unit ("12元")
    Empty,        // nothing but blanks
    NotANumber,   // does not start with a number ("abc")
    MoreThanOne,  // a number followed by more digits or number signs ("1.2.3", "0x10")
};

struct TypedAmount {
    AmountReading reading = AmountReading::Empty;
    double value = 0.0;  // when a Number; infinite when too large for a double
};

// Reads an amount as people type it: blanks around it, full-width forms,
// a sign, thousands separators ("," or "，") between groups of three digits
// ("1,234.5"), a decimal fraction and an exponent; a unit may follow. A
// number with anything more that reads as digits or number signs is not taken
// for its first part: "1.2.3", "0x10" and "12,5" are MoreThanOne.
TypedAmount readTypedAmount(std::string_view text);

// A date, and the time of day when the text gave one.
struct TypedDate {
    DateTime when;  // at 00:00:00 when no time was typed
    bool hasTime = false;
};

// Reads a date as people type or paste it: year, month and day joined by
// "-", "/", "." or blanks, or as 年月日, or as eight digits ("20260903"); then
// perhaps a time of day ("10:15", "10:15:30", "10时15分", or four or six
// digits after eight). Full-width forms count as ASCII. None when the text
// names no real date and time.
std::optional<TypedDate> readTypedDate(std::string_view text);

}  // namespace pennywren
