#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace pennywren {

// The periods the statistics window offers.
enum class Period {
    ThisMonth,      // "本月"
    LastMonth,      // "上月"
    MonthAtOffset,  // "月份减一↑" / "月份加一↓": today's month moved by the window's offset
    ThisWeek,       // "本周", Monday to Sunday
    LastWeek,       // "上周"
    Last7Days,      // "最近7天"
    Last30Days,  // "最近30天"
    AllRecords,  // "所有记录"
    FreeRange,   // "指定时间段"
};

// Day texts (YYYY/MM/DD) in the order a period lists them: newest first,
// except the weeks, which run from Sunday back to Monday.
using DayList = std::vector<std::string>;

// The days of a period, worked out from today's date (never the clock).
// Empty for "所有记录" and the free range, which select by other means.
DayList periodDays(Period period, const DateTime& today, int monthOffset = 0);

// The window caption of a period ("指定日期统计 (本月 2024/03/01 - 2024/03/31)").
// `from` and `to` count for the free range only.
std::string periodCaption(Period period, const DayList& days, const DateTime& today,
                          int monthOffset = 0, const DateTime& from = {}, const DateTime& to = {});

// Labels by which reports show a day, a month and a year:
// 2024年03月05日, 2024年03月, 2024年.
std::string longDayLabel(std::string_view dayText);
std::string longMonthLabel(std::string_view monthText);
std::string yearLabel(std::string_view yearText);
// 2024年03月05日 -> 2024/03/05
std::string dayTextOfLongLabel(std::string_view label);

}  // namespace pennywren
