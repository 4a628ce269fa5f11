/*
 * Tests the recycle bin. Deleted entries move with every column into home_sz_bin, stamped with the
 * deletion time, and the learned counts in home_cyzc stay the same. listBin, restoreFromBin,
 * purgeBinOlderThan and purgeFromBin then read, restore and empty the bin. BinTest saves three
 * expense entries of 10, 20 and 30 through saveEntry, with deletion set not to ask, and keeps
 * their numbers in ids. The last test turns a ledger back to version 2 without the bin table and
 * expects reopening to upgrade it.
 */
#include "ledger/entry_bin.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "entries/entry_editing.h"
#include "entries/recycle_bin.h"
#include "ledger/entry_records.h"
#include "ledger/month_totals.h"
#include "ledger/schema_version.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

class BinTest : public CurrentLedgerTest {
  protected:
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
        for (int day = 1; day <= 3; ++day) {
            const EditorContents contents{EntryKind::Expense,
                                          std::to_string(day * 10),
                                          {2010, 5, day, 9, 30, 0},
                                          "奶粉",
                                          "妈妈"};
            ASSERT_TRUE(saveEntry(ledger, {ledger.path(), 0}, contents, prompts));
            // The largest number after each save is taken as that entry's number.
            ids.push_back(static_cast<int>(count("SELECT max(\"我的编号\") AS n FROM home_sz")));
        }
    }
    // The query must name its single result column n, because getInt reads it by that name.
    long long count(const std::string& sql) {
        EXPECT_TRUE(ledger.cursor().query(sql));
        return ledger.cursor().getInt("n");
    }
    void deleteAt(int id, const DateTime& when) {
        ASSERT_TRUE(deleteEntry(ledger, ledger.path(), id, settings, prompts, when).value());
    }
    std::vector<int> ids;
};

TEST_F(BinTest, DeletedEntriesKeepEveryColumnAndTheLearnedCounts) {
    const long long learned = count("SELECT sum(\"支出事件点击数\") AS n FROM home_cyzc");
    deleteAt(ids[0], {2010, 6, 1, 8, 0, 0});
    deleteAt(ids[2], {2010, 6, 2, 8, 0, 0});
    const auto bin = listBin(ledger.cursor()).value();
    ASSERT_EQ(bin.size(), 2u);
    EXPECT_EQ(bin[0].entry.id, ids[2]);  // the latest deletion first
    EXPECT_EQ(bin[0].entry.expense, 30);
    EXPECT_EQ(bin[0].entry.note, "奶粉");
    EXPECT_EQ(bin[0].entry.person, "妈妈");
    // The month key comes from the entry's own date, not from the deletion date.
    EXPECT_EQ(bin[0].entry.monthKey, "2010/05");
    EXPECT_EQ(bin[0].deletedAt, "2010/06/02 08:00:00");
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 1);
    EXPECT_EQ(count("SELECT sum(\"支出事件点击数\") AS n FROM home_cyzc"), learned);
    // 10 + 20 + 30, less the deleted 10 and 30, leaves 20.
    EXPECT_EQ(monthTotal(ledger.cursor(), "2010/05")->expense, 20);
}

TEST_F(BinTest, SeveralEntriesGoTogetherAfterOneQuestion) {
    ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "假"));
    // One yes answer is queued, and the three deletions must ask only once.
    prompts.yesNoAnswers = {true};
    ASSERT_TRUE(deleteEntries(ledger, ledger.path(), ids, settings, prompts, {2010, 6, 1, 8, 0, 0})
                    .value());
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 0);
    // All three deletions share one deletion time.
    EXPECT_EQ(count("SELECT count(DISTINCT \"删除时间\") AS n FROM home_sz_bin"), 1);
    EXPECT_EQ(listBin(ledger.cursor())->size(), 3u);
    EXPECT_FALSE(
        deleteEntries(ledger, ledger.path(), {}, settings, prompts, {2010, 6, 1, 8, 0, 0}).value());
}

TEST_F(BinTest, RestoringUsesTheOldNumberWhenItIsFree) {
    deleteAt(ids[0], {2010, 6, 1, 8, 0, 0});
    deleteAt(ids[1], {2010, 6, 1, 8, 0, 1});
    auto bin = listBin(ledger.cursor()).value();
    // bin[1] is the earlier deletion, ids[0], because the latest comes first. Its old number is
    // free, so it returns under that number.
    EXPECT_EQ(restoreFromBin(ledger.cursor(), bin[1].binId).value(), ids[0]);
    // Someone took the other number meanwhile: it comes back under a new one.
    ASSERT_TRUE(ledger.cursor().query(
        "INSERT INTO home_sz (\"我的编号\", \"我的备注\") VALUES (?, '占位')", {ids[1]}));
    const int renumbered = restoreFromBin(ledger.cursor(), bin[0].binId).value();
    EXPECT_NE(renumbered, ids[1]);
    // The placeholder row has no expense, so the one row of 20 is the restored entry.
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz WHERE \"我的支出\" = 20"), 1);
    EXPECT_TRUE(listBin(ledger.cursor())->empty());
    // Once restored, the bin record is gone and a second restore fails.
    EXPECT_FALSE(restoreFromBin(ledger.cursor(), bin[0].binId));
}

TEST_F(BinTest, OldDeletionsLeaveTheBinAndOthersCanBeEmptied) {
    deleteAt(ids[0], {2010, 5, 1, 8, 0, 0});
    deleteAt(ids[1], {2010, 5, 3, 8, 0, 0});
    deleteAt(ids[2], {2010, 5, 20, 8, 0, 0});
    // Thirty days before June 1 falls on May 2. Only the May 1 deletion is older, so two stay.
    ASSERT_TRUE(purgeBinOlderThan(ledger.cursor(), binExpiry(30, {2010, 6, 1, 12, 0, 0}, "")));
    auto bin = listBin(ledger.cursor()).value();
    ASSERT_EQ(bin.size(), 2u);
    // bin[0], the May 20 deletion, is emptied by its bin number.
    ASSERT_TRUE(purgeFromBin(ledger.cursor(), {bin[0].binId}));
    EXPECT_EQ(listBin(ledger.cursor())->size(), 1u);
}

TEST_F(BinTest, TheRetentionIsThirtyDaysUnlessTheSettingHoldsAPositiveNumber) {
    // Empty, zero, negative and non-numeric texts give 30 days; a very large number is capped at
    // 100000.
    const std::pair<const char*, int> cases[] = {{"", 30},    {"0", 30}, {"-5", 30},
                                                 {"abc", 30}, {"7", 7},  {"99999999999", 100000}};
    for (const auto& [text, days] : cases) {
        ASSERT_TRUE(settings.writeSetting(kBinKeepDays, text));
        EXPECT_EQ(binKeepDays(settings), days) << text;
    }
}

TEST_F(BinTest, AFailureBetweenTheTwoWritesLeavesTheEntryWhereItWas) {
    // The trigger aborts every delete from home_sz. The copy into the bin must not survive that
    // failure.
    ASSERT_TRUE(
        ledger.cursor().query("CREATE TRIGGER fail_delete BEFORE DELETE ON home_sz BEGIN SELECT "
                              "RAISE(ABORT, 'cut'); END"));
    EXPECT_FALSE(
        deleteEntry(ledger, ledger.path(), ids[0], settings, prompts, {2010, 6, 1, 8, 0, 0}));
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 3);
    EXPECT_TRUE(listBin(ledger.cursor())->empty());
}

TEST_F(CurrentLedgerTest, ALedgerOfTheLayoutBeforeTheBinIsUpgradedAndBinsItsDeletions) {
    ASSERT_TRUE(addEntry(ledger.cursor(), makeEntry({2010, 5, 1, 9, 0, 0}, 0, 5, "旧", "妈妈")));
    ASSERT_TRUE(ledger.cursor().query("DROP TABLE home_sz_bin"));
    // Dropping the bin table and setting user_version to 2 gives the older layout.
    ASSERT_TRUE(ledger.cursor().query("PRAGMA user_version = 2"));
    ledger.close();
    ASSERT_TRUE(ledger.open(ledgers, "baby.mdb"));
    EXPECT_EQ(ledgerVersion(ledger.store()).value(), kLedgerVersion);
    ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
    // The test takes the entry it just added to be number 1.
    ASSERT_TRUE(
        deleteEntry(ledger, ledger.path(), 1, settings, prompts, {2010, 6, 1, 8, 0, 0}).value());
    EXPECT_EQ(listBin(ledger.cursor())->at(0).entry.note, "旧");
}

}  // namespace
}  // namespace pennywren
