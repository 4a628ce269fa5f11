/*
 * Tests LedgerStore and LedgerCursor on a ledger made from the template. Bound values of each
 * column kind round-trip, and failures return statuses that leave no stale row. Writes report the
 * rows they changed and the ids they gave, and another connection's write lock shows as Busy. A
 * cursor works only after store.bindCursor: query keeps the first result row for the get* readers,
 * while forEachRow passes every row to a callback.
 */
#include "ledger/ledger_store.h"

#include <gtest/gtest.h>

#include "ledger/entry_records.h"
#include "ledger/statements.h"
#include "ledger_fixture.h"
#include "platform/files.h"

namespace pennywren {
namespace {

using testing::LedgerTest;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Holds a quote, a percent sign, an underscore, "--", a semicolon, a newline, CJK text and an
// emoji, all of which must pass through as plain data.
const std::string kAwkwardText = "it's 100% \"ok\"_--;\n第二行 😀";

TEST_F(LedgerTest, EveryColumnKindRoundTrips) {
    // The zero byte and 0xFF check that a blob is neither cut at a nul nor read as text.
    const Blob photo = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x0A};
    ASSERT_TRUE(cursor.query("UPDATE home_zbname SET name = ?, pics = ?", {kAwkwardText, photo}));
    ASSERT_TRUE(cursor.query("INSERT INTO home_cyjezc (常用金额, 金额点击数) VALUES (?, ?)",
                             {0.1 + 0.2, 2147483647}));

    // DiaryList is not a table of this ledger, so the query fails.
    EXPECT_FALSE(cursor.query("SELECT id FROM DiaryList"));  // not a ledger table

    ASSERT_TRUE(cursor.query("SELECT name, pass FROM home_zbname"));
    EXPECT_EQ(cursor.getText("name"), kAwkwardText);
    EXPECT_EQ(cursor.getText("pass"), "");  // null reads as empty
    SqlValue stored;
    ASSERT_TRUE(cursor.forEachRow("SELECT pics FROM home_zbname", {},
                                  [&](const RowReader& row) { stored = row.value(0); }));
    EXPECT_EQ(stored, SqlValue(photo));
    ASSERT_TRUE(cursor.query("SELECT count(*) AS n, 常用金额, 金额点击数 FROM home_cyjezc"));
    EXPECT_EQ(cursor.getInt("n"), 1);
    EXPECT_DOUBLE_EQ(cursor.getNumber("常用金额"), 0.1 + 0.2);
    EXPECT_EQ(cursor.getInt("金额点击数"), 2147483647);
}

TEST_F(LedgerTest, IncomeAmountCountsAreTextReadAsNumbers) {
    // The count is bound as the text "3" and stored as text, yet getInt still reads 3.
    ASSERT_TRUE(
        cursor.query("INSERT INTO home_cyjesr (常用金额, 金额点击数) VALUES (?, ?)", {50.0, "3"}));
    ASSERT_TRUE(cursor.query("SELECT typeof(金额点击数) AS kind, 金额点击数 FROM home_cyjesr"));
    EXPECT_EQ(cursor.getText("kind"), "text");
    EXPECT_EQ(cursor.getInt("金额点击数"), 3);
}

TEST_F(LedgerTest, EntriesAreAddedAndChangedWithTheirKeys) {
    // addEntry derives keys from the date parts. 2010-05-03 09:04:05 gives "2010/05/03",
    // "2010/05", "2010" and the midnight stamp "2010-05-03 00:00:00".
    Entry entry = makeEntry({2010, 5, 3, 9, 4, 5}, 0, 12.5, kAwkwardText, "妈妈");
    const auto id = addEntry(cursor, entry);
    ASSERT_TRUE(id) << id.status().message();

    ASSERT_TRUE(cursor.query("SELECT * FROM home_sz WHERE 我的编号 = ?", {*id}));
    ASSERT_TRUE(cursor.hasRow());
    EXPECT_EQ(cursor.getText("我的日期"), "2010/05/03 09:04:05");
    EXPECT_EQ(cursor.getText("我的日"), "2010/05/03");
    EXPECT_EQ(cursor.getText("我的月"), "2010/05");
    EXPECT_EQ(cursor.getText("我的年"), "2010");
    EXPECT_EQ(cursor.getText("我的时间"), "2010-05-03 00:00:00");
    EXPECT_EQ(cursor.getText("我的备注"), kAwkwardText);
    EXPECT_DOUBLE_EQ(cursor.getNumber("我的支出"), 12.5);
    EXPECT_DOUBLE_EQ(cursor.getNumber("我的收入"), 0);

    // changeEntry rewrites the derived keys too, so moving the date to 2010-01-05 changes all
    // four.
    Entry changed = makeEntry({2010, 1, 5, 14, 3, 9}, 0, 12.5, "买菜", "自己");
    changed.id = *id;
    ASSERT_TRUE(changeEntry(cursor, changed));
    ASSERT_TRUE(cursor.query("SELECT * FROM home_sz WHERE 我的编号 = ?", {*id}));
    const Entry read = entryAt(cursor);
    EXPECT_EQ(read.dateText, "2010/01/05 14:03:09");
    EXPECT_EQ(read.dayKey, "2010/01/05");
    EXPECT_EQ(read.monthKey, "2010/01");
    EXPECT_EQ(read.yearKey, "2010");
    EXPECT_EQ(read.note, "买菜");
    EXPECT_EQ(read.person, "自己");
    EXPECT_EQ(cursor.getText("我的时间"), "2010-01-05 00:00:00");

    // An id that matches no row is reported as a failure.
    changed.id = *id + 100;
    EXPECT_FALSE(changeEntry(cursor, changed));  // no such entry
}

TEST_F(LedgerTest, TextComparisonIgnoresLetterCaseAndValuesStayData) {
    // Shows that "=" matches "milk" to "Milk" and that an injection string stays a plain value.
    // deleteWhere with "50% OFF" removes only the row whose note is "50% off".
    ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 5, 3, 9, 0, 0}, 0, 1, "Milk", "x")));
    ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 5, 3, 9, 0, 1}, 0, 1, "50% off", "x")));
    const auto countWhere = [&](const std::string& condition, std::vector<SqlValue> params) {
        EXPECT_TRUE(cursor.query("SELECT count(*) AS n FROM home_sz WHERE " + condition, params));
        return cursor.getInt("n");
    };
    EXPECT_EQ(countWhere("我的备注 = ?", {"milk"}), 1);
    EXPECT_EQ(countWhere("我的备注 = ?", {"x' OR '1'='1"}), 0);
    ASSERT_TRUE(deleteWhere(cursor, "home_sz", "我的备注 = ?", {"50% OFF"}));
    EXPECT_EQ(countWhere("1", {}), 1);
}

TEST_F(LedgerTest, FailuresAreReportedNotSwallowed) {
    ASSERT_TRUE(cursor.query("SELECT 1 AS one"));
    EXPECT_FALSE(cursor.query("SELECT * FROM no_such_table"));
    EXPECT_FALSE(cursor.hasRow());
    // The failed query cleared the earlier row, so getInt gives 0 instead of 1.
    EXPECT_EQ(cursor.getInt("one"), 0);  // nothing is left of the earlier row
    // Two statements in one string are refused, so the DROP never runs.
    EXPECT_FALSE(cursor.query("SELECT 1; DROP TABLE home_sz"));
    ASSERT_TRUE(cursor.query("SELECT count(*) FROM home_sz"));  // still there
    EXPECT_FALSE(cursor.query("SELECT ?", {}));                 // a value is missing
    int visited = 0;
    EXPECT_FALSE(
        cursor.forEachRow("SELECT nothing FROM home_sz", {}, [&](const RowReader&) { ++visited; }));
    EXPECT_EQ(visited, 0);
}

TEST_F(LedgerTest, WritesTellTheRowsTheyChangedAndTheIdTheyGave) {
    ASSERT_TRUE(cursor.query("INSERT INTO home_names (操作员名字) VALUES (?)", {"妈妈"}));
    // New ids rise by one, and changedRowCount reports the last write, which is 0 when nothing
    // matched.
    const long long first = cursor.lastInsertId();
    ASSERT_TRUE(cursor.query("INSERT INTO home_names (操作员名字) VALUES (?)", {"爸爸"}));
    EXPECT_EQ(cursor.lastInsertId(), first + 1);
    ASSERT_TRUE(cursor.query("UPDATE home_names SET 操作员点击数 = 1"));
    EXPECT_EQ(cursor.changedRowCount(), 2);
    ASSERT_TRUE(cursor.query("DELETE FROM home_names WHERE 操作员名字 = ?", {"nobody"}));
    EXPECT_EQ(cursor.changedRowCount(), 0);
    cursor.closeCursor();
    EXPECT_EQ(cursor.lastInsertId(), first + 1);  // a caller may close before it asks
}

TEST_F(LedgerTest, FailuresSayWhatFailedButNeverShowTheStatement) {
    const Status missing = cursor.query("SELECT * FROM no_such_table");
    // The message names the missing table but leaves the statement text out.
    EXPECT_EQ(missing.message().find("SELECT"), std::string::npos) << missing.message();
    EXPECT_NE(missing.message().find("no_such_table"), std::string::npos);

    LedgerStore other;
    ASSERT_TRUE(other.connect(path));
    ASSERT_TRUE(other.beginTransaction());
    // A cursor never bound to a store fails with IoError.
    ASSERT_TRUE(LedgerCursor().query("SELECT 1").code() == StatusCode::IoError);  // unbound
    LedgerCursor writer;
    other.bindCursor(writer);
    ASSERT_TRUE(writer.query("DELETE FROM home_texts"));  // holds the write lock
    // The other connection's open transaction holds the write lock, so this write reports Busy.
    // The rollback then releases the lock.
    const Status busy = cursor.query("DELETE FROM home_names");
    EXPECT_EQ(busy.code(), StatusCode::Busy) << busy.message();
    ASSERT_TRUE(other.rollback());
}

TEST_F(LedgerTest, TheSameStatementMayRunInsideItsOwnRows) {
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 1, i, 8, 0, 0}, 0, i, "", "")));
    }
    const std::string sql = "SELECT 我的编号 FROM home_sz WHERE 我的编号 >= ? ORDER BY 我的编号";
    std::vector<std::string> pairs;
    // A second cursor runs the same SQL inside the outer callback while the outer statement is
    // still in use. Each outer id pairs with itself and every larger id.
    ASSERT_TRUE(cursor.forEachRow(sql, {1}, [&](const RowReader& outer) {
        const long long id = outer.whole(0);
        LedgerCursor inner;
        store.bindCursor(inner);
        ASSERT_TRUE(inner.forEachRow(sql, {id}, [&](const RowReader& row) {
            pairs.push_back(std::to_string(id) + "-" + std::to_string(row.whole(0)));
        }));
    }));
    EXPECT_EQ(pairs, (std::vector<std::string>{"1-1", "1-2", "1-3", "2-2", "2-3", "3-3"}));
    // The cached statement is free again afterwards.
    int rows = 0;
    // Run again from id 2, the SQL sees two rows.
    ASSERT_TRUE(cursor.forEachRow(sql, {2}, [&](const RowReader&) { ++rows; }));
    EXPECT_EQ(rows, 2);
}

TEST_F(LedgerTest, CursorsStopWhenTheConnectionCloses) {
    // After disconnect the bound cursor fails. It works again only after the store reconnects and
    // the cursor is bound anew.
    store.disconnect();
    EXPECT_FALSE(store.isConnected());
    EXPECT_FALSE(cursor.query("SELECT count(*) FROM home_sz"));
    ASSERT_TRUE(store.connect(path));
    store.bindCursor(cursor);
    EXPECT_TRUE(cursor.query("SELECT count(*) FROM home_sz"));
}

TEST_F(LedgerTest, ASelectKeepsItsFirstRowAndForEachRowWalksThemAll) {
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 5, i, 0, 0, 0}, i, 0, "", "")));
    }
    const std::string sql = "SELECT 我的收入 FROM home_sz ORDER BY 我的日期 DESC";
    std::vector<double> incomes;
    // forEachRow sees all three rows, newest first, while query keeps only the first one, with
    // income 3.
    ASSERT_TRUE(cursor.forEachRow(sql, {},
                                  [&](const RowReader& row) { incomes.push_back(row.number(0)); }));
    EXPECT_EQ(incomes, (std::vector<double>{3, 2, 1}));
    ASSERT_TRUE(cursor.query(sql));
    EXPECT_DOUBLE_EQ(cursor.getNumber("我的收入"), 3);

    ASSERT_TRUE(cursor.query("SELECT 我的备注, 我的收入 FROM home_sz WHERE 我的编号 < 0"));
    // With no row, text reads as empty and numbers read as 0.
    EXPECT_FALSE(cursor.hasRow());
    EXPECT_EQ(cursor.getText("我的备注"), "");
    EXPECT_EQ(cursor.getNumber("我的收入"), 0);
}

TEST(LedgerStoreConnect, AFileThatIsNoDatabaseFailsAndStaysUnchanged) {
    TempFolder folder;
    const std::string path = folder.file("baby.mdb");
    using namespace std::string_literals;
    // The embedded nul needs the string literal suffix. The bytes are compared after the failed
    // connect to show the file is untouched.
    const std::string bytes = "Standard Jet DB\0 not a database\n"s + std::string(5000, 'x');
    writeBytes(path, bytes);
    LedgerStore store;
    const Status connected = store.connect(path);
    ASSERT_FALSE(connected);
    EXPECT_NE(connected.message().find(path), std::string::npos);
    EXPECT_FALSE(store.isConnected());
    EXPECT_EQ(readBytes(path), bytes);
    // A failed connect leaves no journal file beside the file.
    EXPECT_FALSE(fileExists(path + "-journal"));
}

TEST(LedgerStoreConnect, AMissingFileFailsAndIsNotCreated) {
    TempFolder folder;
    LedgerStore store;
    // connect does not create a file that is missing.
    EXPECT_FALSE(store.connect(folder.file("missing.mdb")));
    EXPECT_FALSE(fileExists(folder.file("missing.mdb")));
}

TEST(LedgerStoreConnect, RefusesADatabasePassword) {
    TempFolder folder;
    const std::string path = folder.file("baby.mdb");
    ASSERT_TRUE(writeLedgerTemplate(path));
    LedgerStore store;
    // A database password is refused even for a valid ledger.
    EXPECT_FALSE(store.connect(path, "secret"));
}

}  // namespace
}  // namespace pennywren
