/*
 * Checks the blank ledger and diary files that the program writes from built-in templates. The
 * LedgerTest fixture's cursor reads each table's columns, declared kinds and starting rows back
 * through SQLite. Two written ledgers are compared byte for byte with each other and with
 * ledgerTemplate(). A write onto an existing file or into a missing folder must fail and change
 * nothing. A written diary is opened through LedgerStore and a bound LedgerCursor to show that the
 * database fills in CreatDate on insert.
 */
#include "ledger/templates.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "ledger/conversions.h"
#include "ledger_fixture.h"
#include "platform/files.h"

namespace pennywren {
namespace {

using testing::LedgerTest;
using testing::readBytes;
using testing::TempFolder;

using Columns = std::vector<std::pair<std::string, std::string>>;  // name, declared kind

// Lists a table's columns in declaration order (by cid) as name and declared-kind pairs, so a
// whole layout can be compared in one EXPECT_EQ; an unknown table yields no rows and so an empty
// list, and a failed query is flagged without stopping the test.
Columns columnsOf(LedgerCursor& cursor, const std::string& table) {
    Columns columns;
    EXPECT_TRUE(cursor.forEachRow(
        "SELECT name, type FROM pragma_table_info(?) ORDER BY cid", {table},
        [&](const RowReader& row) { columns.emplace_back(row.text(0), row.text(1)); }));
    return columns;
}

TEST_F(LedgerTest, HoldsEveryTableAndColumnWithItsKind) {
    const std::map<std::string, Columns> expected = {
        {"home_sz",
         {{"我的编号", "INTEGER"},
          {"我的日期", "VARCHAR(50)"},
          {"我的支出", "DOUBLE"},
          {"我的收入", "DOUBLE"},
          {"我的备注", "TEXT"},
          {"我的操作员", "VARCHAR(50)"},
          {"我的日", "VARCHAR(50)"},
          {"我的月", "VARCHAR(50)"},
          {"我的年", "VARCHAR(50)"},
          {"我的时间", "DATETIME"},
          {"全局编号", "TEXT"},
          {"修改毫秒", "INTEGER"},
          {"修改计数", "INTEGER"},
          {"修改电脑", "TEXT"}}},
        {"home_zbname",
         {{"id", "INTEGER"},
          {"name", "VARCHAR(255)"},
          {"pass", "VARCHAR(255)"},
          {"birth", "VARCHAR(50)"},
          {"sxy", "VARCHAR(50)"},
          {"pics", "BLOB"}}},
        {"home_texts",
         {{"id", "INTEGER"},
          {"MyTexts", "TEXT"},
          {"ModifyTime", "VARCHAR(50)"},
          {"Mypass", "VARCHAR(50)"}}},
        {"home_names",
         {{"id", "INTEGER"}, {"操作员名字", "VARCHAR(255)"}, {"操作员点击数", "INTEGER"}}},
        {"home_cyzc",
         {{"我的编号", "INTEGER"}, {"常用支出事件", "TEXT"}, {"支出事件点击数", "INTEGER"}}},
        {"home_cysr",
         {{"我的编号", "INTEGER"}, {"常用收入事件", "TEXT"}, {"收入事件点击数", "INTEGER"}}},
        {"home_cyjezc",
         {{"我的编号", "INTEGER"}, {"常用金额", "DOUBLE"}, {"金额点击数", "INTEGER"}}},
        {"home_cyjesr", {{"我的编号", "INTEGER"}, {"常用金额", "DOUBLE"}, {"金额点击数", "TEXT"}}},
        {"home_phones", {{"id", "INTEGER"}, {"myphone", "VARCHAR(50)"}, {"myname", "VARCHAR(50)"}}},
    };
    for (const auto& [table, columns] : expected)
        EXPECT_EQ(columnsOf(cursor, table), columns) << table;
}

// A fresh ledger has rows only in home_zbname and home_texts, one each with id 1; getText returns
// their name, pass and MyTexts as empty text.
TEST_F(LedgerTest, StartsWithOnlyTheProfileAndNotepadRows) {
    const std::map<std::string, int> rows = {
        {"home_sz", 0},     {"home_zbname", 1}, {"home_texts", 1},
        {"home_names", 0},  {"home_cyzc", 0},   {"home_cysr", 0},
        {"home_cyjezc", 0}, {"home_cyjesr", 0}, {"home_phones", 0},
    };
    for (const auto& [table, count] : rows) {
        // A table name cannot be bound as a parameter, so it is pasted into the SQL; it only ever
        // comes from the fixed map above.
        ASSERT_TRUE(cursor.query("SELECT count(*) AS n FROM " + table));
        EXPECT_EQ(cursor.getInt("n"), count) << table;
    }
    ASSERT_TRUE(cursor.query("SELECT id, name, pass FROM home_zbname"));
    EXPECT_EQ(cursor.getInt("id"), 1);
    EXPECT_EQ(cursor.getText("name"), "");
    EXPECT_EQ(cursor.getText("pass"), "");
    ASSERT_TRUE(cursor.query("SELECT id, MyTexts FROM home_texts"));
    EXPECT_EQ(cursor.getInt("id"), 1);
    EXPECT_EQ(cursor.getText("MyTexts"), "");
}

// Two writes to different paths must give the same bytes as ledgerTemplate(), so nothing in a new
// ledger depends on when or where it was written.
TEST(Templates, TwoNewLedgersAreByteIdentical) {
    TempFolder folder;
    ASSERT_TRUE(writeLedgerTemplate(folder.file("a.mdb")));
    ASSERT_TRUE(writeLedgerTemplate(folder.file("b.mdb")));
    EXPECT_EQ(readBytes(folder.file("a.mdb")), readBytes(folder.file("b.mdb")));
    EXPECT_EQ(readBytes(folder.file("a.mdb")), std::string(ledgerTemplate()));
}

// writeLedgerTemplate must refuse an existing file, keeping its bytes, and must also fail rather
// than create a missing parent folder.
TEST(Templates, NeverOverwriteAndReportFailure) {
    TempFolder folder;
    testing::writeBytes(folder.file("x.mdb"), "mine");
    EXPECT_FALSE(writeLedgerTemplate(folder.file("x.mdb")));
    EXPECT_EQ(readBytes(folder.file("x.mdb")), "mine");
    EXPECT_FALSE(writeLedgerTemplate(folder.file("missing/x.mdb")));
}

// Only DiaryContent is inserted, so CreatDate comes from the column's default in the database; it
// must read back as "YYYY-MM-DD HH:MM:SS", with no fraction or 'T', and parse to a real date.
TEST(Templates, DiaryNotesGetTheirCreationTimeFromTheDatabase) {
    TempFolder folder;
    const std::string path = folder.file("BabyDiary.mdb");
    ASSERT_TRUE(writeDiaryTemplate(path));
    LedgerStore store;
    ASSERT_TRUE(store.connect(path));
    LedgerCursor cursor;
    store.bindCursor(cursor);
    EXPECT_EQ(columnsOf(cursor, "DiaryList"), (Columns{{"id", "INTEGER"},
                                                       {"DiaryContent", "TEXT"},
                                                       {"CreatDate", "DATETIME"},
                                                       {"LastModifyTime", "DATETIME"}}));
    ASSERT_TRUE(cursor.query("SELECT count(*) AS n FROM DiaryList"));
    EXPECT_EQ(cursor.getInt("n"), 0);
    ASSERT_TRUE(cursor.query("INSERT INTO DiaryList (DiaryContent) VALUES (?)", {"第一天"}));
    ASSERT_TRUE(cursor.query("SELECT CreatDate FROM DiaryList"));
    const std::string created = cursor.getText("CreatDate");
    EXPECT_TRUE(std::regex_match(created, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << created;
    EXPECT_NE(textToDateTime(created), kNoDate);
}

}  // namespace
}  // namespace pennywren
