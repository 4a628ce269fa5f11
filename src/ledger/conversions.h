#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace pennywren {

// An amount counts as non-zero only beyond this tolerance.
inline constexpr double kAmountTolerance = 0.0000001;
bool isNonZeroAmount(double amount);

// "%.13g": at most 13 significant digits, no trailing zeros (0.1 + 0.2 -> "0.3").
std::string numberText(double value);
std::string wholeNumberText(long long value);
// "真" or "假".
std::string truthText(bool value);
// 2010年5月3日, followed by 9时, 9时4分 or 9时4分5秒 depending on the smallest
// non-zero part of the time of day.
std::string dateTimeText(const DateTime& t);

// The text with full-width digits, signs, points, commas, colons and slashes
// and the ideographic space as their ASCII forms.
std::string asciiNumberForms(std::string_view text);

// The longest leading decimal number after blanks, with full-width digits,
// signs, points and the ideographic space read as their ASCII forms; none
// when the text does not start with a number. A number too large for a double
// reads as an infinity, one too small as 0.
std::optional<double> leadingNumber(std::string_view text);
// leadingNumber, or 0 when there is none or it is infinite.
double textToNumber(std::string_view text);
// A sum as the database returns it, as text: read through its number text
// ("%.13g", so 10.999999999999998 reads as 11), then cut toward zero. Whole
// numbers are kept as doubles so no sum can overflow.
double cutSum(double sum);
// textToNumber truncated toward zero.
long long textToWholeNumber(std::string_view text);

// Reads every date form the program writes: "2010/05/03 09:04:05", a day key
// with or without a time, "2010-05-03 09:04:05", and "2010年5月3日" with or
// without "9时4分5秒". Anything else gives kNoDate.
DateTime textToDateTime(std::string_view text);

}  // namespace pennywren
