/*
 * Tests ledger layout versions. A version-1 ledger from the template is upgraded when opened,
 * keeps every row and gets a backup copy. A ledger newer than kLedgerVersion is refused and its
 * file left untouched. Month totals follow every addition, change and deletion of entries.
 */
#include "ledger/schema_version.h"

#include <gtest/gtest.h>

#include <set>

#include "current_ledger_fixture.h"
#include "ledger/entry_records.h"
#include "ledger/month_totals.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;
using testing::readBytes;

// Every Entry row as one text, in id order, with the columns of the first layout.
std::string allRows(LedgerStore& store) {
    LedgerCursor cursor;
    store.bindCursor(cursor);
    std::string rows;
    // Every column is read as text and joined with "|", one line per row in id order, so equal
    // strings mean equal rows.
    EXPECT_TRUE(cursor.forEachRow(
        "SELECT 我的编号, 我的日期, 我的支出, 我的收入, 我的备注, 我的操作员, 我的日, 我的月, "
        "我的年, 我的时间 FROM home_sz ORDER BY 我的编号",
        {}, [&](const RowReader& row) {
            for (int c = 0; c < row.columnCount(); ++c) {
                rows += std::string(row.text(c)) + "|";
            }
            rows += "\n";
        }));
    return rows;
}

// A version-1 ledger (the template's layout) holding a few Entries.
std::string versionOneLedger(const std::string& path) {
    EXPECT_TRUE(writeLedgerTemplate(path));
    LedgerStore store;
    EXPECT_TRUE(store.connect(path));
    LedgerCursor cursor;
    store.bindCursor(cursor);
    // Entry i falls in month i of 2010, with income i and expense 10 × i. No upgrade runs here, so
    // the version stays 1.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(addEntry(cursor, makeEntry({2010, i, 1, 9, 0, 0}, i, 10 * i, "旧", "妈妈")));
    }
    EXPECT_EQ(ledgerVersion(store).value(), 1);
    return allRows(store);
}

TEST_F(CurrentLedgerTest, AVersionOneLedgerIsUpgradedWhenOpenedAndKeepsEveryRow) {
    const std::string rows = versionOneLedger(ledgers + "old.mdb");
    ASSERT_TRUE(ledger.open(ledgers, "old.mdb"));
    EXPECT_EQ(ledgerVersion(ledger.store()).value(), kLedgerVersion);
    EXPECT_EQ(allRows(ledger.store()), rows);
    // Each Entry got an id of its own, and one added later gets one too.
    ASSERT_TRUE(addEntry(ledger.cursor(), makeEntry({2010, 6, 1, 9, 0, 0}, 0, 6, "新", "")));
    // Each 全局编号 is 32 characters, and all six differ, including the entry added after the upgrade.
    std::set<std::string> ids;
    EXPECT_TRUE(
        ledger.cursor().forEachRow("SELECT 全局编号 FROM home_sz", {}, [&](const RowReader& row) {
            EXPECT_EQ(row.text(0).size(), 32u);
            ids.insert(std::string(row.text(0)));
        }));
    EXPECT_EQ(ids.size(), 6u);
    ASSERT_TRUE(ledger.cursor().query("DELETE FROM home_sz WHERE 我的编号 = 6"));
    // With entry 6 gone, five months remain. The first one listed is 2010/05, with expense 50 and
    // income 5, so months come newest first.
    const auto months = monthTotals(ledger.cursor());
    ASSERT_TRUE(months);
    ASSERT_EQ(months->size(), 5u);
    EXPECT_EQ(months->front().month, "2010/05");
    EXPECT_EQ(months->front().expense, 50);
    EXPECT_EQ(months->front().income, 5);

    // The copy made first is a whole version-1 ledger with the same rows.
    const std::string backup = folder.file("Bak/old 升级前备份.mdb");
    LedgerStore copy;
    // The backup sits in the Bak folder under the file's base name and passes an integrity check.
    ASSERT_TRUE(copy.connect(backup));
    EXPECT_TRUE(copy.checkIntegrity());
    EXPECT_EQ(ledgerVersion(copy).value(), 1);
    EXPECT_EQ(allRows(copy), rows);
}

TEST_F(CurrentLedgerTest, ALedgerOfANewerVersionIsRefusedAndLeftAlone) {
    ASSERT_TRUE(writeLedgerTemplate(ledgers + "new.mdb"));
    {
        LedgerStore store;
        ASSERT_TRUE(store.connect(ledgers + "new.mdb"));
        LedgerCursor cursor;
        store.bindCursor(cursor);
        ASSERT_TRUE(cursor.query("PRAGMA user_version = " + std::to_string(kLedgerVersion + 1)));
    }
    const std::string before = readBytes(ledgers + "new.mdb");
    // Saving a profile into the newer file is refused too.
    EXPECT_EQ(saveLedgerProfile(ledgers + "new.mdb", "新", PasswordChange::Keep).code(),
              StatusCode::Refused);
    const Status opened = ledger.open(ledgers, "new.mdb");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.code(), StatusCode::Refused);
    EXPECT_NE(opened.message().find("new.mdb"), std::string::npos);
    EXPECT_FALSE(ledger.isOpen());
    EXPECT_TRUE(readBytes(ledgers + "new.mdb") == before);
}

TEST_F(CurrentLedgerTest, MonthTotalsFollowEveryAdditionChangeAndDeletion) {
    LedgerCursor& cursor = ledger.cursor();
    ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 1, 5, 9, 0, 0}, 0, 0.1, "", "")));
    ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 1, 6, 9, 0, 0}, 0, 0.2, "", "")));
    // The February entry's id is kept so the entry can be moved to January later.
    const int moved = addEntry(cursor, makeEntry({2010, 2, 1, 9, 0, 0}, 3, 0, "", "")).value();
    EXPECT_EQ(monthTotal(cursor, "2010/01")->expense, 0.1 + 0.2);
    EXPECT_EQ(monthTotal(cursor, "2010/01")->count, 2);

    // Moved to January: both months are summed again from their rows, exactly.
    Entry entry = makeEntry({2010, 1, 7, 9, 0, 0}, 3, 0, "", "");
    entry.id = moved;
    ASSERT_TRUE(changeEntry(cursor, entry));
    const auto months = monthTotals(cursor);
    ASSERT_EQ(months->size(), 1u);  // February has nothing left
    EXPECT_EQ(months->front().count, 3);
    EXPECT_EQ(months->front().income, 3);

    ASSERT_TRUE(cursor.query("DELETE FROM home_sz WHERE 我的支出 > 0.15"));
    EXPECT_EQ(monthTotal(cursor, "2010/01")->expense, 0.1);  // not 0.30000000000000004 - 0.2
    // Once every entry is deleted, no month is left.
    ASSERT_TRUE(cursor.query("DELETE FROM home_sz"));
    EXPECT_TRUE(monthTotals(cursor)->empty());
}

}  // namespace
}  // namespace pennywren
