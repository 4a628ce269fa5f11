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

const std::string kAwkwardText = "it's 100% \"ok\"_--;\n第二行 😀";

TEST_F(LedgerTest, EveryColumnKindRoundTrips) {
    const Blob photo = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x0A};
    ASSERT_TRUE(cursor.openTable("home_zbname"));
    cursor.setText("name", kAwkwardText);
    cursor.setBytes("pics", photo);
    ASSERT_TRUE(cursor.update());
    cursor.closeCursor();

    ASSERT_TRUE(cursor.openTable("home_cyjezc"));
    cursor.addNew();
    cursor.setNumber("常用金额", 0.1 + 0.2);
    cursor.setInt("金额点击数", 2147483647);
    ASSERT_TRUE(cursor.update());

    EXPECT_FALSE(cursor.openTable("DiaryList"));  // not a ledger table

    ASSERT_TRUE(cursor.openTable("home_zbname"));
    EXPECT_EQ(cursor.getText("name"), kAwkwardText);
    EXPECT_EQ(cursor.getBytes("pics"), photo);
    EXPECT_EQ(cursor.getText("pass"), "");  // null reads as empty
    ASSERT_TRUE(cursor.openTable("home_cyjezc"));
    EXPECT_EQ(cursor.recordCount(), 1);
    EXPECT_DOUBLE_EQ(cursor.getNumber("常用金额"), 0.1 + 0.2);
    EXPECT_EQ(cursor.getInt("金额点击数"), 2147483647);
}

TEST_F(LedgerTest, IncomeAmountCountsAreTextReadAsNumbers) {
    ASSERT_TRUE(cursor.openTable("home_cyjesr"));
    cursor.addNew();
    cursor.setNumber("常用金额", 50);
    cursor.setText("金额点击数", "3");
    ASSERT_TRUE(cursor.update());
    ASSERT_TRUE(cursor.query("SELECT typeof(金额点击数) AS kind, 金额点击数 FROM home_cyjesr"));
    EXPECT_EQ(cursor.getText("kind"), "text");
    EXPECT_EQ(cursor.getInt("金额点击数"), 3);
}

TEST_F(LedgerTest, EntriesAreAddedAndChangedWithTheirKeys) {
    Entry entry = makeEntry({2010, 5, 3, 9, 4, 5}, 0, 12.5, kAwkwardText, "妈妈");
    const auto id = addEntry(cursor, entry);
    ASSERT_TRUE(id) << id.status().message();

    ASSERT_TRUE(selectWhere(cursor, "home_sz", "我的编号 = ?", {*id}));
    ASSERT_EQ(cursor.recordCount(), 1);
    EXPECT_EQ(cursor.getText("我的日期"), "2010/05/03 09:04:05");
    EXPECT_EQ(cursor.getText("我的日"), "2010/05/03");
    EXPECT_EQ(cursor.getText("我的月"), "2010/05");
    EXPECT_EQ(cursor.getText("我的年"), "2010");
    EXPECT_EQ(cursor.getDateTime("我的时间"), (DateTime{2010, 5, 3, 0, 0, 0}));
    EXPECT_EQ(cursor.getText("我的备注"), kAwkwardText);
    EXPECT_DOUBLE_EQ(cursor.getNumber("我的支出"), 12.5);
    EXPECT_DOUBLE_EQ(cursor.getNumber("我的收入"), 0);

    Entry changed = makeEntry({2010, 1, 5, 14, 3, 9}, 0, 12.5, "买菜", "自己");
    changed.id = *id;
    ASSERT_TRUE(changeEntry(cursor, changed));
    ASSERT_TRUE(selectWhere(cursor, "home_sz", "我的编号 = ?", {*id}));
    const Entry read = entryAt(cursor);
    EXPECT_EQ(read.dateText, "2010/01/05 14:03:09");
    EXPECT_EQ(read.dayKey, "2010/01/05");
    EXPECT_EQ(read.monthKey, "2010/01");
    EXPECT_EQ(read.yearKey, "2010");
    EXPECT_EQ(read.note, "买菜");
    EXPECT_EQ(read.person, "自己");
    EXPECT_EQ(cursor.getText("我的时间"), "2010-01-05 00:00:00");

    changed.id = *id + 100;
    EXPECT_FALSE(changeEntry(cursor, changed));  // no such entry
}

TEST_F(LedgerTest, TextComparisonIgnoresLetterCaseAndValuesStayData) {
    ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 5, 3, 9, 0, 0}, 0, 1, "Milk", "x")));
    ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 5, 3, 9, 0, 1}, 0, 1, "50% off", "x")));
    ASSERT_TRUE(selectWhere(cursor, "home_sz", "我的备注 = ?", {"milk"}));
    EXPECT_EQ(cursor.recordCount(), 1);
    ASSERT_TRUE(selectWhere(cursor, "home_sz", "我的备注 = ?", {"x' OR '1'='1"}));
    EXPECT_EQ(cursor.recordCount(), 0);
    ASSERT_TRUE(deleteWhere(cursor, "home_sz", "我的备注 = ?", {"50% OFF"}));
    ASSERT_TRUE(cursor.openTable("home_sz"));
    EXPECT_EQ(cursor.recordCount(), 1);
}

TEST_F(LedgerTest, FailuresAreReportedNotSwallowed) {
    EXPECT_FALSE(cursor.query("SELECT * FROM no_such_table"));
    EXPECT_EQ(cursor.recordCount(), 0);
    EXPECT_FALSE(cursor.query("SELECT 1; DROP TABLE home_sz"));
    ASSERT_TRUE(cursor.openTable("home_sz"));    // still there
    EXPECT_FALSE(cursor.query("SELECT ?", {}));  // a value is missing
    int visited = 0;
    EXPECT_FALSE(
        cursor.forEachRow("SELECT nothing FROM home_sz", {}, [&](const RowReader&) { ++visited; }));
    EXPECT_EQ(visited, 0);

    ASSERT_TRUE(cursor.query("SELECT 1 AS one"));
    cursor.setInt("one", 2);
    EXPECT_FALSE(cursor.update());  // a plain query's rows cannot be changed

    ASSERT_TRUE(cursor.openTable("home_texts"));
    ASSERT_TRUE(cursor.query("DELETE FROM home_texts"));
    ASSERT_TRUE(cursor.openTable("home_texts"));
    EXPECT_TRUE(cursor.atEnd());
    cursor.setText("MyTexts", "x");
    EXPECT_FALSE(cursor.update());  // no current row
}

TEST_F(LedgerTest, FailuresSayWhatFailedButNeverShowTheStatement) {
    const Status missing = cursor.query("SELECT * FROM no_such_table");
    EXPECT_EQ(missing.message().find("SELECT"), std::string::npos) << missing.message();
    EXPECT_NE(missing.message().find("no_such_table"), std::string::npos);

    LedgerStore other;
    ASSERT_TRUE(other.connect(path));
    ASSERT_TRUE(other.beginTransaction());
    ASSERT_TRUE(LedgerCursor().query("SELECT 1").code() == StatusCode::IoError);  // unbound
    LedgerCursor writer;
    other.bindCursor(writer);
    ASSERT_TRUE(writer.query("DELETE FROM home_texts"));  // holds the write lock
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
    ASSERT_TRUE(cursor.forEachRow(sql, {2}, [&](const RowReader&) { ++rows; }));
    EXPECT_EQ(rows, 2);
}

TEST_F(LedgerTest, CursorsStopWhenTheConnectionCloses) {
    store.disconnect();
    EXPECT_FALSE(store.isConnected());
    EXPECT_FALSE(cursor.openTable("home_sz"));
    ASSERT_TRUE(store.connect(path));
    store.bindCursor(cursor);
    EXPECT_TRUE(cursor.openTable("home_sz"));
}

TEST_F(LedgerTest, ReadsWalkTheRowsInOrder) {
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(addEntry(cursor, makeEntry({2010, 5, i, 0, 0, 0}, i, 0, "", "")));
    }
    ASSERT_TRUE(cursor.openTableSorted("home_sz", "我的日期 DESC"));
    ASSERT_EQ(cursor.recordCount(), 3);
    std::vector<double> incomes;
    for (; !cursor.atEnd(); cursor.moveNext()) incomes.push_back(cursor.getNumber("我的收入"));
    EXPECT_EQ(incomes, (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(cursor.getText("我的备注"), "");  // past the last row
    EXPECT_EQ(cursor.getDateTime("我的时间"), kNoDate);
}

TEST(LedgerStoreConnect, AFileThatIsNoDatabaseFailsAndStaysUnchanged) {
    TempFolder folder;
    const std::string path = folder.file("baby.mdb");
    using namespace std::string_literals;
    const std::string bytes = "Standard Jet DB\0 not a database\n"s + std::string(5000, 'x');
    writeBytes(path, bytes);
    LedgerStore store;
    const Status connected = store.connect(path);
    ASSERT_FALSE(connected);
    EXPECT_NE(connected.message().find(path), std::string::npos);
    EXPECT_FALSE(store.isConnected());
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_FALSE(fileExists(path + "-journal"));
}

TEST(LedgerStoreConnect, AMissingFileFailsAndIsNotCreated) {
    TempFolder folder;
    LedgerStore store;
    EXPECT_FALSE(store.connect(folder.file("missing.mdb")));
    EXPECT_FALSE(fileExists(folder.file("missing.mdb")));
}

TEST(LedgerStoreConnect, RefusesADatabasePassword) {
    TempFolder folder;
    const std::string path = folder.file("baby.mdb");
    ASSERT_TRUE(writeLedgerTemplate(path));
    LedgerStore store;
    EXPECT_FALSE(store.connect(path, "secret"));
}

}  // namespace
}  // namespace pennywren
