#include "entries/csv_transfer.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "entries/entry_undo.h"
#include "entries/frequency_learning.h"
#include "ledger/entry_records.h"
#include "platform/encoding.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;
using testing::readBytes;

class CsvTest : public CurrentLedgerTest {
  protected:
    void add(const DateTime& at, double expense, double income, const std::string& note,
             const std::string& person) {
        ASSERT_TRUE(addEntry(ledger.cursor(), makeEntry(at, income, expense, note, person)));
    }
    static std::vector<std::string> rows(CurrentLedger& from) {
        std::vector<std::string> all;
        EXPECT_TRUE(from.cursor().forEachRow(
            "SELECT 我的日期, 我的支出, 我的收入, 我的备注, 我的操作员, 我的日, 我的月, 我的年, "
            "我的时间 FROM home_sz ORDER BY 我的日期, 我的编号",
            {}, [&](const RowReader& row) {
                std::string text;
                for (int c = 0; c < row.columnCount(); ++c) text += std::string(row.text(c)) + "|";
                all.push_back(text);
            }));
        return all;
    }
    int count(const char* table) {
        int n = 0;
        EXPECT_TRUE(ledger.cursor().forEachRow(std::string("SELECT count(*) FROM ") + table, {},
                                               [&](const RowReader& row) { n = row.whole(0); }));
        return n;
    }
    CsvImport read(const std::string& bytes) {
        auto read = readCsv(bytes);
        EXPECT_TRUE(read) << read.status().message();
        return read ? *read : CsvImport{};
    }
};

TEST_F(CsvTest, ARoundTripGivesIdenticalEntries) {
    add({2010, 3, 5, 9, 4, 5}, 12.5, 0, "引号\"和,逗号", "妈妈");
    add({2010, 3, 6, 0, 0, 0}, 0, 1e20, "两行\r\n说明 😀𠀀", " 爸爸 ");
    add({2010, 3, 7, 23, 59, 59}, 0.1 + 0.2, 0, "", "未知");
    const std::string file = folder.file("entries.csv");
    ASSERT_TRUE(exportCsv(ledger.cursor(), nullptr, file));
    const std::string bytes = readBytes(file);
    EXPECT_EQ(
        bytes.rfind("\xEF\xBB\xBF日期,支出,收入,经手人,备注\r\n2010-03-05 09:04:05,12.5,0,", 0),
        0u);

    CurrentLedger empty;
    ASSERT_TRUE(makeFolders(folder.file("other/")));
    ASSERT_TRUE(empty.open(folder.file("other/"), "empty.mdb"));
    const CsvImport import = read(bytes);
    EXPECT_TRUE(import.problems.empty());
    ASSERT_EQ(importCsv(empty, import, false).value(), 3);
    EXPECT_EQ(rows(empty), rows(ledger));
    EXPECT_EQ(listPersonNames(empty.frequencyCursor()).value().size(), 3u);
}

TEST_F(CsvTest, UnreadableLinesAreNamedAndTheRestWaitsForConfirmation) {
    std::string text = "日期,支出,收入,经手人,备注\n";
    for (int line = 2; line <= 10; ++line) {
        const std::string date = line == 7 ? "2010-02-30 08:00:00"
                                           : "2010-03-0" + std::to_string(line - 1) + " 08:00:00";
        const std::string amount = line == 9 ? "12元" : std::to_string(line);
        text += date + "," + amount + ",,妈妈,第" + std::to_string(line) + "行\n";
    }
    const CsvImport import = read(text);
    ASSERT_EQ(import.problems.size(), 2u);
    EXPECT_EQ(import.problems[0].line, 7);
    EXPECT_NE(import.problems[0].reason.find("日期"), std::string::npos);
    EXPECT_EQ(import.problems[1].line, 9);
    EXPECT_NE(import.problems[1].reason.find("金额"), std::string::npos);
    EXPECT_EQ(import.entries.size(), 7u);
    EXPECT_EQ(count("home_sz"), 0);  // nothing before the user confirms
    EXPECT_EQ(importCsv(ledger, import, false).value(), 7);
    EXPECT_EQ(count("home_sz"), 7);
}

TEST_F(CsvTest, AnImportThatFailsHalfwayLeavesTheLedgerAsItWas) {
    add({2010, 1, 1, 8, 0, 0}, 1, 0, "旧", "妈妈");
    std::string text = "备注;日期;支出\n";  // any order, semicolons
    for (int i = 0; i < 50; ++i) {
        text += (i == 30 ? std::string("boom") : "第" + std::to_string(i) + "条") +
                ";2010-01-02 08:00:00;" + std::to_string(i + 1) + "\n";
    }
    // The failure comes from the database itself, after thirty rows went in.
    ASSERT_TRUE(ledger.cursor().query(
        "CREATE TEMP TRIGGER fail_on_boom BEFORE INSERT ON home_sz WHEN NEW.我的备注 = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    const auto names = count("home_names");
    const auto result = importCsv(ledger, read(text), false);
    ASSERT_FALSE(result);
    EXPECT_EQ(count("home_sz"), 1);
    EXPECT_EQ(count("home_names"), names);
    EXPECT_EQ(count("home_cyzc"), 0);
}

TEST_F(CsvTest, RepeatedEntriesAreOfferedAsDuplicatesAndGb18030IsRead) {
    add({2010, 1, 1, 8, 0, 0}, 5, 0, "奶粉", "妈妈");
    const std::string text = utf8ToGb18030(
                                 "日期,支出,收入,经手人,备注\r\n"
                                 "2010-01-01 08:00:00,5,,妈妈,奶粉\r\n"
                                 "2010/01/01 08:00:00,5,,妈妈,奶粉粉\r\n")
                                 .value();
    CsvImport import = read(text);
    ASSERT_EQ(import.entries.size(), 2u);
    ASSERT_TRUE(findDuplicates(ledger.cursor(), import));
    EXPECT_EQ(import.duplicates, (std::vector<std::size_t>{0}));
    EXPECT_EQ(importCsv(ledger, import, true).value(), 1);
    EXPECT_EQ(count("home_sz"), 2);
    EXPECT_FALSE(readCsv("名字,金额\n"));
    // An import is an addition like any other: one undo takes it back.
    ASSERT_EQ(undoLastAction(ledger, prompts).value(), UndoOutcome::Done);
    EXPECT_EQ(count("home_sz"), 1);
}

TEST_F(CsvTest, AHomeBankFileAsksForItsDateOrderAndReadsItsAmounts) {
    const std::string text =
        "date;payment;info;payee;memo;amount;category;tags\n"
        "15-02-04;0;;;Some cash;-40,00;Bill:Withdrawal of cash;tag1 tag2\n"
        "15-02-05;0;;Grandma;;120.5;Gift;\n";
    CsvImport asked = read(text);
    EXPECT_EQ(asked.dateOrders,
              (std::vector<DateOrder>{DateOrder::YearMonthDay, DateOrder::DayMonthYear}));
    const CsvImport chosen = readCsv(text, DateOrder::YearMonthDay).value();
    ASSERT_EQ(chosen.entries.size(), 2u);
    const Entry& cash = chosen.entries[0];
    EXPECT_EQ(cash.dateText, "2015/02/04 00:00:00");
    EXPECT_EQ(cash.expense, 40);
    EXPECT_EQ(cash.income, 0);
    EXPECT_EQ(cash.note, "Some cash");
    EXPECT_EQ(cash.person, "未知");
    EXPECT_EQ(chosen.entries[1].income, 120.5);
    EXPECT_EQ(chosen.entries[1].note, "Gift");  // the category when there is no memo
    EXPECT_EQ(chosen.entries[1].person, "Grandma");
    EXPECT_EQ(readCsv(text, DateOrder::DayMonthYear)->entries[0].dateText, "2004/02/15 00:00:00");
    EXPECT_EQ(readCsv(text, DateOrder::MonthDayYear)->problems.size(), 2u);  // no 15th month
}

}  // namespace
}  // namespace pennywren
