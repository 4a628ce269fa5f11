/*
 * Tests how each named period turns a today into a list of day texts and a caption. The periods
 * are this and last week, this and last month, a month at an offset, the last 7 or 30 days, and
 * all records. Free ranges and the long labels for days, months and years are checked too.
 */
#include "reports/periods.h"

#include <gtest/gtest.h>

#include "ledger/date_texts.h"

namespace pennywren {
namespace {

// Shows a list by its first and last day; an empty list gives an empty string.
std::string ends(const DayList& days) {
    return days.empty() ? "" : days.front() + ".." + days.back();
}

TEST(Periods, EveryNamedPeriodListsItsDays) {
    const struct {
        const char* when;
        DateTime today;
        Period period;
        int offset;
        std::size_t length;
        const char* ends;
        const char* caption;
    } cases[] = {
        {"Sunday",
         {2024, 3, 10},
         Period::ThisWeek,
         0,
         7,
         "2024/03/10..2024/03/04",
         "指定日期统计 (本周 2024/03/10 - 2024/03/04)"},
        {"Monday",
         {2024, 3, 4},
         Period::ThisWeek,
         0,
         7,
         "2024/03/10..2024/03/04",
         "指定日期统计 (本周 2024/03/10 - 2024/03/04)"},
        {"Monday",
         {2024, 3, 4},
         Period::LastWeek,
         0,
         7,
         "2024/03/03..2024/02/26",
         "指定日期统计 (上周 2024/03/03 - 2024/02/26)"},
        {"March 31, leap year",
         {2024, 3, 31},
         Period::LastMonth,
         0,
         29,
         "2024/02/29..2024/02/01",
         "指定日期统计 (上月 2024/02/01 - 2024/02/29)"},
        {"March 31",
         {2023, 3, 31},
         Period::LastMonth,
         0,
         28,
         "2023/02/28..2023/02/01",
         "指定日期统计 (上月 2023/02/01 - 2023/02/28)"},
        {"this month",
         {2024, 3, 5, 23, 59, 0},
         Period::ThisMonth,
         0,
         31,
         "2024/03/31..2024/03/01",
         "指定日期统计 (本月 2024/03/01 - 2024/03/31)"},
        {"January, one back",
         {2024, 1, 15},
         Period::MonthAtOffset,
         -1,
         31,
         "2023/12/31..2023/12/01",
         "指定日期统计 (2023/12)"},
        {"two forward",
         {2024, 11, 30},
         Period::MonthAtOffset,
         2,
         31,
         "2025/01/31..2025/01/01",
         "指定日期统计 (2025/1)"},
        {"last 7",
         {2024, 3, 2},
         Period::Last7Days,
         0,
         7,
         "2024/03/02..2024/02/25",
         "指定日期统计 (最近7天 2024/02/25 - 2024/03/02)"},
        {"last 30",
         {2024, 3, 2},
         Period::Last30Days,
         0,
         30,
         "2024/03/02..2024/02/02",
         "指定日期统计 (最近30天 2024/02/02 - 2024/03/02)"},
        {"all", {2024, 3, 2}, Period::AllRecords, 0, 0, "", "所有记录"},
    };
    // Lists run newest first, and a week runs Monday to Sunday, so Sunday 10 March and Monday 4
    // March give the same week. The last 30 days from 2 March 2024 reach back to 2 February,
    // because the leap February has 29 days.
    for (const auto& c : cases) {
        const DayList days = periodDays(c.period, c.today, c.offset);
        EXPECT_EQ(days.size(), c.length) << c.when;
        EXPECT_EQ(ends(days), c.ends) << c.when;
        // Week captions give the list's ends newest first, while month and day-count captions give
        // the oldest first. An offset month is written without a leading zero, as in 2025/1.
        EXPECT_EQ(periodCaption(c.period, days, c.today, c.offset), c.caption) << c.when;
    }
    // The week of 6 March runs 10 March down to 4 March, so index 4 is the 6th.
    EXPECT_EQ(periodDays(Period::ThisWeek, {2024, 3, 6})[4], "2024/03/06");  // a Wednesday
}

// A free range ignores the empty day list and takes its caption from the two dates given.
TEST(Periods, AFreeRangeOfOneDayAndAReversedOne) {
    EXPECT_EQ(periodCaption(Period::FreeRange, {}, {2024, 3, 2}, 0, {2024, 3, 1}, {2024, 3, 1}),
              "指定日期统计 (时间段 2024/03/01 - 2024/03/01)");
    // A range of one day is allowed; a start after the end is refused.
    EXPECT_FALSE(isRangeRefused({2024, 3, 1}, {2024, 3, 1}));
    EXPECT_TRUE(isRangeRefused({2024, 3, 2}, {2024, 3, 1}));
}

TEST(Periods, LongLabelsAndBack) {
    EXPECT_EQ(longDayLabel("2024/03/05"), "2024年03月05日");
    // A long day label converts back to its day text.
    EXPECT_EQ(dayTextOfLongLabel("2024年03月05日"), "2024/03/05");
    EXPECT_EQ(longMonthLabel("2024/03"), "2024年03月");
    EXPECT_EQ(yearLabel("2024"), "2024年");
}

}  // namespace
}  // namespace pennywren
