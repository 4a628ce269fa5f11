/*
 * Turns a report period into the day texts it covers and the caption the statistics window shows,
 * and converts slash day texts to and from the long 年/月/日 labels. periodDays works only from the
 * date part of today. Month lists run from the last day down to the first, the last-N-days lists
 * run from today back, and the week lists run from Sunday back to Monday. periodCaption reads the
 * two ends of such a list, so it expects the order periodDays produced.
 */
#include "reports/periods.h"

#include "ledger/date_texts.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

// Monday 1 ... Sunday 7.
int mondayBasedWeekday(const DateTime& day) {
    const int sundayZero = weekday(day);
    // Sunday's 0 becomes 7, so subtracting (weekday - 1) from any day lands on the Monday of its
    // week.
    return sundayZero == 0 ? 7 : sundayZero;
}

// The month of today moved by whole months (the day does not matter).
DateTime shiftedMonth(const DateTime& today, int months) {
    // Fixing the day at 1 makes the shift land in the wanted month whatever today's day is: 31
    // March moved by -1 gives 1 February.
    return addMonths({today.year, today.month, 1, 0, 0, 0}, months);
}

DayList monthDays(const DateTime& month) {
    DayList days;
    // Counting down from the month's length gives the newest day first; February 2024 yields 29
    // texts, starting with 2024/02/29.
    for (int day = daysInMonth(month.year, month.month); day >= 1; --day) {
        days.push_back(dateKeys({month.year, month.month, day, 0, 0, 0}).day);
    }
    return days;
}

DayList daysBack(const DateTime& newest, int count) {
    DayList days;
    // i = 0 is `newest` itself, so the list covers `count` days, `newest` included.
    for (int i = 0; i < count; ++i) days.push_back(dateKeys(addDays(newest, -i)).day);
    return days;
}

// The range text of a list: its two ends, or the one day, or nothing.
std::string rangeText(const DayList& days, bool sundayFirst) {
    if (days.empty()) return {};
    if (days.size() == 1) return days.front();
    // Month and last-N-days lists are newest first, so back then front reads oldest to newest.
    // Week lists put the front first.
    return sundayFirst ? days.front() + " - " + days.back() : days.back() + " - " + days.front();
}

std::string captioned(const char* name, const DayList& days, bool sundayFirst = false) {
    return std::string("指定日期统计 (") + name + " " + rangeText(days, sundayFirst) + ")";
}

}  // namespace

DayList periodDays(Period period, const DateTime& today, int monthOffset) {
    const DateTime day = dateOnly(today);
    switch (period) {
        case Period::ThisMonth:
            return monthDays(shiftedMonth(day, 0));
        case Period::LastMonth:
            return monthDays(shiftedMonth(day, -1));
        case Period::MonthAtOffset:
            return monthDays(shiftedMonth(day, monthOffset));
        case Period::ThisWeek:
        case Period::LastWeek: {
            // For a Wednesday (3) this moves back 2 days. For a Sunday (7) it moves back 6, so
            // Sunday closes the week that holds it.
            const DateTime monday = addDays(day, 1 - mondayBasedWeekday(day));
            // LastWeek takes the Sunday just before this week's Monday.
            const DateTime sunday = addDays(monday, period == Period::ThisWeek ? 6 : -1);
            return daysBack(sunday, 7);
        }
        case Period::Last7Days:
            return daysBack(day, 7);
        case Period::Last30Days:
            return daysBack(day, 30);
        case Period::AllRecords:
        case Period::FreeRange:
            return {};
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::string periodCaption(Period period, const DayList& days, const DateTime& today,
                          int monthOffset, const DateTime& from, const DateTime& to) {
    switch (period) {
        case Period::ThisMonth:
            return captioned("本月", days);
        case Period::LastMonth:
            return captioned("上月", days);
        case Period::ThisWeek:
            return captioned("本周", days, true);
        case Period::LastWeek:
            return captioned("上周", days, true);
        case Period::Last7Days:
            return captioned("最近7天", days);
        case Period::Last30Days:
            return captioned("最近30天", days);
        case Period::MonthAtOffset: {
            // The month number is not padded: offset -1 in March 2024 gives "2024/2".
            const DateTime month = shiftedMonth(today, monthOffset);
            return "指定日期统计 (" + std::to_string(month.year) + "/" +
                   std::to_string(month.month) + ")";
        }
        case Period::AllRecords:
            return "所有记录";
        case Period::FreeRange:
            // The free range is named by `from` and `to`; `days` is not read here.
            return "指定日期统计 (时间段 " + dateKeys(from).day + " - " + dateKeys(to).day + ")";
    }
    return {};
}

std::string longDayLabel(std::string_view dayText) {
    std::string label(dayText);
    // Each pass replaces the first slash still left: "2024/03/05" becomes "2024年03/05", then
    // "2024年03月05". A missing slash skips its unit, but 日 is still appended.
    for (const char* unit : {"年", "月"}) {
        const auto slash = label.find('/');
        if (slash != std::string::npos) label.replace(slash, 1, unit);
    }
    return label + "日";
}

std::string longMonthLabel(std::string_view monthText) {
    // Every slash becomes 年, so "2024/03" gives "2024年03月".
    return replaceAll(std::string(monthText), "/", "年") + "月";
}

std::string yearLabel(std::string_view yearText) { return std::string(yearText) + "年"; }

std::string dayTextOfLongLabel(std::string_view label) {
    // Reverses longDayLabel: 年 and 月 become slashes and 日 is dropped.
    std::string text = replaceAll(std::string(label), "年", "/");
    text = replaceAll(std::move(text), "月", "/");
    return replaceAll(std::move(text), "日", "");
}

}  // namespace pennywren
