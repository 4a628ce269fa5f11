/*
 * Tests the date texts used as stored timestamps, grouping keys and display lines, and the
 * calendar arithmetic, which clamps to the last day of a month and follows the leap-year rules.
 */
#include "ledger/date_texts.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

TEST(TimestampText, PadsEveryPartButTheYear) {
    EXPECT_EQ(timestampText({2009, 12, 31, 23, 59, 59}), "2009/12/31 23:59:59");
    EXPECT_EQ(timestampText({2010, 1, 2, 3, 4, 5}), "2010/01/02 03:04:05");
    EXPECT_EQ(nowText({2010, 5, 3, 9, 4, 5}), "2010/05/03 09:04:05");
}

TEST(DateKeys, CutFromTheTimestamp) {
    const DateKeys keys = dateKeys({2010, 1, 2, 0, 0, 0});
    EXPECT_EQ(keys.year, "2010");
    EXPECT_EQ(keys.month, "2010/01");
    EXPECT_EQ(keys.day, "2010/01/02");

    const DateKeys stored = dateKeysOf("2010/05/03 09:04:05");
    EXPECT_EQ(stored.year, "2010");
    EXPECT_EQ(stored.month, "2010/05");
    EXPECT_EQ(stored.day, "2010/05/03");
}

TEST(PreviousMonthKey, StepsBackOneCalendarMonth) {
    // January steps back into December of the year before.
    EXPECT_EQ(previousMonthKey("2010/01"), "2009/12");
    EXPECT_EQ(previousMonthKey("2010/03"), "2010/02");
    EXPECT_EQ(previousMonthKey("2010/12"), "2010/11");
}

TEST(TwoDigits, PadsOnlyOneByteTexts) {
    EXPECT_EQ(twoDigits("5"), "05");
    EXPECT_EQ(twoDigits("12"), "12");
    // Only a one-byte text is padded; an empty text stays empty.
    EXPECT_EQ(twoDigits(""), "");
}

TEST(TodayText, KeepsPaddingAndNamesTheWeekday) {
    EXPECT_EQ(todayText({2010, 5, 3, 10, 0, 0}), "今天是2010年05月03日,星期一");
    EXPECT_EQ(todayText({2010, 5, 2, 0, 0, 0}), "今天是2010年05月02日,星期日");
    EXPECT_EQ(todayText({2026, 12, 12, 0, 0, 0}), "今天是2026年12月12日,星期六");
}

TEST(StoredDateTimeText, IsIsoLike) {
    EXPECT_EQ(storedDateTimeText({2010, 5, 3, 0, 0, 0}), "2010-05-03 00:00:00");
}

TEST(CalendarArithmetic, MonthsClampToTheLastDay) {
    // 31 January plus one month clamps to 28 February; 31 March 2012 minus one month gives 29
    // February, a leap year.
    EXPECT_EQ(addMonths({2010, 1, 31, 8, 0, 0}, 1), (DateTime{2010, 2, 28, 8, 0, 0}));
    EXPECT_EQ(addMonths({2012, 3, 31, 0, 0, 0}, -1), (DateTime{2012, 2, 29, 0, 0, 0}));
    EXPECT_EQ(addMonths({2010, 1, 15, 0, 0, 0}, -13), (DateTime{2008, 12, 15, 0, 0, 0}));
    EXPECT_EQ(addDays({2010, 12, 31, 0, 0, 0}, 1), (DateTime{2011, 1, 1, 0, 0, 0}));
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    // 2000 is a leap year as a multiple of 400; 1900 is not.
    EXPECT_EQ(daysInMonth(1900, 2), 28);
}

}  // namespace
}  // namespace pennywren
