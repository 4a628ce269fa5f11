#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace pennywren {

// The year, month and day keys under which an Entry is grouped.
struct DateKeys {
    std::string year;   // YYYY
    std::string month;  // YYYY/MM
    std::string day;    // YYYY/MM/DD
};

// YYYY/MM/DD hh:mm:ss; sorting these texts sorts them chronologically.
std::string timestampText(const DateTime& t);
// timestampText of the given current time.
std::string nowText(const DateTime& now);
DateKeys dateKeys(const DateTime& t);
// Keys cut from a stored timestamp text: the day before the first blank, the
// year before the first "/", the month as year + "/" + the second field.
DateKeys dateKeysOf(std::string_view timestamp);
// "2010/01" -> "2009/12".
std::string previousMonthKey(std::string_view monthKey);
// "0" + the text when it is one byte long, else the text.
std::string twoDigits(std::string_view text);
// 今天是2010年05月03日,星期一
std::string todayText(const DateTime& now);
// The form date-time columns hold in the database: YYYY-MM-DD HH:MM:SS.
std::string storedDateTimeText(const DateTime& t);

// A free date range is refused ("开始日期不能晚于结束日期") when it ends a whole
// day before it starts; a range of one day is accepted.
bool isRangeRefused(const DateTime& from, const DateTime& to);
inline constexpr const char* kRangeRefused = "开始日期不能晚于结束日期";

}  // namespace pennywren
