/*
 * Tests the child profile. growthText turns a birth string into an age or a countdown,
 * birthFromLists checks a date built from list choices, and childFigures formats the figures.
 * Saving the profile or photo works only for the current ledger and keeps the cached profile in
 * step. computeLedgerTotals feeds the daily average.
 */
#include "family/child_profile.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

// A birth after now gives a countdown: Mar 10 12:00 to Apr 10 0:00 is 30.5 days. 2008-01-01 to
// 2010-03-11 9:36 is 800.4 days, also shown as 26 months and 2.2 years. A difference under a month
// shows days only.
TEST(GrowthText, AgesExpectedBirthsAndRounding) {
    const struct {
        const char* birth;
        DateTime now;
        const char* expected;
    } cases[] = {
        {"2010年4月10日0时", {2010, 3, 10, 12, 0, 0}, "离预产期还有 30.5 天"},
        {"2010年3月2日0时", {2010, 3, 14, 9, 36, 0}, "12.4天"},
        {"2010年1月31日0时", {2010, 2, 1, 0, 0, 0}, "0.1周岁 / 1个月 / 1天"},
        {"2008年1月1日0时", {2010, 3, 11, 9, 36, 0}, "2.2周岁 / 26个月 / 800.4天"},
        // 0.15 days is 1.4999... tenths in binary: halves still round up.
        {"2010年3月1日0时", {2010, 3, 1, 3, 36, 0}, "0.2天"},
        {"2010年3月1日0时", {2010, 3, 1, 0, 0, 0}, "0天"},
        {"2010年3月1日15时", {2010, 3, 1, 14, 57, 0}, "0天"},  // minutes ahead round to 0
        {"不是日期", {2010, 3, 1, 0, 0, 0}, "未知"},
    };
    for (const auto& c : cases) EXPECT_EQ(growthText(c.birth, c.now), c.expected) << c.birth;
}

TEST(BirthFromLists, KeepsRealDatesAndRefusesImpossibleOnes) {
    // An hour of 未知 becomes 0 hours. Feb 29 is accepted in the leap year 2008.
    EXPECT_EQ(birthFromLists("2008", "1", "1", "15"), "2008年1月1日15时");
    EXPECT_EQ(birthFromLists("2008", "1", "1", "未知"), "2008年1月1日0时");
    EXPECT_EQ(birthFromLists("2008", "2", "29", "0"), "2008年2月29日0时");
    for (const char* month : {"2", "4", "6", "9", "11"}) {
        // A 31st in a short month, Feb 29 in 2009, an empty year, a non-digit month and hour 25
        // are all refused.
        EXPECT_FALSE(birthFromLists("2009", month, "31", "8")) << month;
    }
    EXPECT_FALSE(birthFromLists("2009", "2", "29", "8"));
    EXPECT_FALSE(birthFromLists("", "1", "1", "8"));
    EXPECT_FALSE(birthFromLists("2009", "一", "1", "8"));
    EXPECT_FALSE(birthFromLists("2009", "1", "1", "25"));
}

TEST(ChildFigures, ShowUnknownsAndTheDailyAverage) {
    // Empty input falls back to the name 宝宝 and to 未知 values.
    const ChildFigures empty = childFigures({}, {}, {2010, 3, 10, 12, 0, 0});
    EXPECT_EQ(empty.caption, "[宝宝]小朋友的信息统计");
    EXPECT_EQ(empty.name, "宝宝");
    EXPECT_EQ(empty.sex, "未知");
    EXPECT_EQ(empty.birth, "未知");
    EXPECT_EQ(empty.growth, "未知");
    EXPECT_EQ(empty.dayCount, "0");
    EXPECT_EQ(empty.dailyExpense, "未知");

    const ChildFigures known = childFigures({"小明", "男", "2008年1月1日0时"},
                                            {"1000.50", "20", 7.5}, {2010, 3, 11, 9, 36, 0});
    EXPECT_EQ(known.caption, "[小明]小朋友的信息统计");
    EXPECT_EQ(known.growth, "2.2周岁 / 26个月 / 800.4天");
    EXPECT_EQ(known.dayCount, "7.5");
    EXPECT_EQ(known.expense, "1000.5");
    EXPECT_EQ(known.income, "20");
    // 1000.50 / 7.5 = 133.4, which is rounded to a whole number. The expense also loses its
    // trailing zero.
    EXPECT_EQ(known.dailyExpense, "133");  // 133.4 rounded
}

TEST_F(CurrentLedgerTest, SavingTheProfileNamesTheChildAndKeepsTheCacheInStep) {
    // An empty name is saved as 宝宝, both in the cache and in the ledger file.
    ASSERT_TRUE(saveChildProfile(ledger, ledger.path(), {"", "女", "2008年1月1日0时"}));
    EXPECT_EQ(ledger.profile().name, "宝宝");
    EXPECT_EQ(ledger.profile().sex, "女");
    const auto stored = readLedgerProfile(ledger.path());
    EXPECT_EQ(stored->name, "宝宝");
    EXPECT_EQ(stored->birth, "2008年1月1日0时");
    EXPECT_EQ(stored->sex, "女");

    const std::string other = makeLedger("other.mdb", "别人");
    // Saving to a ledger that is not current is refused and changes neither ledger.
    EXPECT_FALSE(saveChildProfile(ledger, other, {"小明", "男", "2008年1月1日0时"}));
    EXPECT_EQ(readLedgerProfile(other)->name, "别人");
    EXPECT_EQ(readLedgerProfile(ledger.path())->name, "宝宝");
}

TEST_F(CurrentLedgerTest, ThePhotoIsStoredAsGivenAndReadBack) {
    EXPECT_FALSE(holdsPhoto(readChildPhoto(ledger.cursor()).value()));
    const Blob photo{0x89, 'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 255};
    ASSERT_TRUE(storeChildPhoto(ledger, ledger.path(), photo));
    EXPECT_EQ(readChildPhoto(ledger.cursor()).value(), photo);
    EXPECT_TRUE(holdsPhoto(photo));
    EXPECT_FALSE(holdsPhoto(Blob(9, 1)));
    // Storing to another ledger is refused, and the photo already stored stays.
    EXPECT_FALSE(storeChildPhoto(ledger, makeLedger("other.mdb", "别人"), Blob(20, 1)));
    EXPECT_EQ(readChildPhoto(ledger.cursor()).value(), photo);
}

TEST_F(CurrentLedgerTest, TheLedgerTotalsFeedTheFigures) {
    ASSERT_TRUE(
        addEntry(ledger.cursor(), makeEntry({2010, 3, 1, 12, 0, 0}, 0, 90, "奶粉", "妈妈")));
    ASSERT_TRUE(
        addEntry(ledger.cursor(), makeEntry({2010, 3, 5, 12, 0, 0}, 50, 0, "红包", "外婆")));
    const DateTime now{2010, 3, 10, 12, 0, 0};
    const ChildFigures figures =
        childFigures({}, computeLedgerTotals(ledger.cursor(), now).value(), now);
    // From the first entry on Mar 1 12:00 to now is 9 days, so 90 / 9 gives a daily expense of 10.
    EXPECT_EQ(figures.dayCount, "9");
    EXPECT_EQ(figures.expense, "90");
    EXPECT_EQ(figures.income, "50");
    EXPECT_EQ(figures.dailyExpense, "10");
}

}  // namespace
}  // namespace pennywren
