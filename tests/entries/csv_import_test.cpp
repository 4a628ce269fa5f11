/*
 * Tests the CSV import from end to end through the fixture's preview-then-import steps. It covers
 * format and date-order detection on HomeBank files, the per-line problems and counts in a
 * reading, and encoding detection. It also covers duplicate skipping, rollback when an import is
 * abandoned or the database fails, refusal of a file changed since its preview, and how an import
 * enters the undo history. Most expected values are rebuilt from the input text by homeBankFields
 * and column, so the fixtures' contents are not repeated here.
 */
#include <gtest/gtest.h>

#include "csv_import_fixture.h"
#include "entries/entry_undo.h"
#include "ledger/entry_records.h"
#include "platform/encoding.h"

namespace pennywren {
namespace {

using testing::CsvImportTest;
using testing::readBytes;

// The directory macro and the literal are joined at compile time, then name is appended.
std::string fixture(const std::string& name) {
    return readBytes(PENNYWREN_TEST_SOURCE_DIR "/entries/fixtures/" + name);
}

// The lines of a HomeBank file after its header, split at its separator.
std::vector<std::vector<std::string>> homeBankFields(const std::string& text) {
    std::vector<std::vector<std::string>> all;
    std::size_t start = text.find('\n') + 1;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::vector<std::string> fields;
        std::size_t at = start;
        for (;;) {
            const std::size_t cut = text.find(';', at);
            // A cut past this line's end belongs to a later line. For "a;b\nc;d" the first line
            // stops at "b", with the next ';' at 5 beyond end 3.
            if (cut == std::string::npos || cut > end) break;
            fields.push_back(text.substr(at, cut - at));
            at = cut + 1;
        }
        // The rest of the line is the last field, so a line with n separators gives n + 1 fields.
        fields.push_back(text.substr(at, end - at));
        all.push_back(fields);
        start = end + 1;
    }
    return all;
}

// The column name is pasted into the SQL. Rows follow 我的编号, which the tests take to be the file's
// line order.
std::vector<std::string> column(CurrentLedger& ledger, const std::string& name) {
    std::vector<std::string> values;
    EXPECT_TRUE(ledger.cursor().forEachRow(
        "SELECT " + name + " FROM home_sz ORDER BY 我的编号", {},
        [&](const RowReader& row) { values.emplace_back(row.text(0)); }));
    return values;
}

TEST_F(CsvImportTest, AHomeBankFileWithQuotesInItsMemosGivesEveryTransaction) {
    const std::string text = fixture("homebank_quotes.csv");
    const std::string path = write(text);
    const auto preview = previewOf(path);
    ASSERT_TRUE(preview) << preview.status().message();
    EXPECT_EQ(preview->format, CsvFormat::HomeBank);
    EXPECT_FALSE(preview->asksForDateOrder());  // days after the 12th tell the order
    const CsvReading& reading = preview->readings.front();
    EXPECT_EQ(reading.order, DateOrder::MonthDayYear);
    EXPECT_EQ(reading.entries, 32);
    EXPECT_EQ(reading.unreadable, 0);
    ASSERT_EQ(import(path, *preview, reading.order).value(), 32);

    std::vector<std::string> memos;
    std::vector<std::string> payees;
    for (const auto& fields : homeBankFields(text)) {
        // An empty memo is expected to fall back to field 6, the category column of the header. An
        // empty payee becomes "未知".
        memos.push_back(fields[4].empty() ? fields[6] : fields[4]);
        payees.push_back(fields[3].empty() ? "未知" : fields[3]);
    }
    EXPECT_EQ(column(ledger, "我的备注"), memos);
    EXPECT_EQ(column(ledger, "我的操作员"), payees);
    // Quotation marks inside HomeBank memos stay in the note as text.
    EXPECT_EQ(memos[0], "Monitor 24\" Zoll");
    EXPECT_EQ(memos[2], "\"Sale\" Jacke");
    const auto dates = column(ledger, "我的日期");
    EXPECT_EQ(dates[0], "2024/01/13 00:00:00");
    EXPECT_EQ(column(ledger, "我的支出")[0], "54.05");
    // Row 14 is expected in the income column because its amount is positive.
    EXPECT_EQ(column(ledger, "我的收入")[14], "72.04");  // a positive amount is an income
}

TEST_F(CsvImportTest, AnAmbiguousHomeBankFileIsImportedInTheChosenOrder) {
    const std::string text = fixture("homebank_ambiguous.csv");
    const std::string path = write(text);
    const auto preview = previewOf(path);
    ASSERT_TRUE(preview) << preview.status().message();
    ASSERT_TRUE(preview->asksForDateOrder());
    // Two readings are offered, and HomeBank's month-first order comes first.
    ASSERT_EQ(preview->readings.size(), 2u);
    EXPECT_EQ(preview->readings[0].order, DateOrder::MonthDayYear);  // HomeBank's own first
    EXPECT_EQ(preview->readings[1].order, DateOrder::DayMonthYear);
    ASSERT_FALSE(preview->sampleDates.empty());
    for (const std::string& sample : preview->sampleDates) {
        // A sample is useful only if the two orders read it differently.
        EXPECT_NE(homeBankDate(sample, DateOrder::MonthDayYear),
                  homeBankDate(sample, DateOrder::DayMonthYear))
            << sample;
    }

    CurrentLedger other;
    ASSERT_TRUE(other.open(ledgers, "other.mdb"));
    // The same preview is imported into two ledgers, once in each order.
    ASSERT_EQ(import(path, *preview, DateOrder::DayMonthYear).value(), 31);
    ASSERT_EQ(import(path, *preview, other, DateOrder::MonthDayYear).value(), 31);
    std::vector<std::string> dayFirst;
    std::vector<std::string> monthFirst;
    for (const auto& fields : homeBankFields(text)) {
        const std::string& date = fields[0];  // MM/DD/YYYY
        // The expected dates assume every line is dated 2024 as MM/DD/YYYY. For example,
        // "03/05/2024" gives "2024/05/03" day-first and "2024/03/05" month-first.
        dayFirst.push_back("2024/" + date.substr(3, 2) + "/" + date.substr(0, 2) + " 00:00:00");
        monthFirst.push_back("2024/" + date.substr(0, 2) + "/" + date.substr(3, 2) + " 00:00:00");
    }
    EXPECT_EQ(column(ledger, "我的日期"), dayFirst);
    EXPECT_EQ(column(other, "我的日期"), monthFirst);
}

TEST_F(CsvImportTest, EveryUnreadableLineIsNamedAndTheCountsAreTrue) {
    const std::string path = write(
        "日期,支出,收入,经手人,备注\n"
        "2010-03-01 08:00:00,1,,妈妈,好\n"
        "2010-02-30 08:00:00,2,,妈妈,坏日期\n"
        "2010-03-02 08:00:00,12元,,妈妈,坏金额\n"
        "2010-03-02 08:00:00,,1e20,妈妈,太大\n"
        "2010-03-02 08:00:00,1,2,妈妈,两个\n"
        "2010-03-03 08:00:00,3,,妈妈,多一列,x\n"
        "2010-03-04 08:00:00,4,,妈妈,\"没有闭合\n"
        "2010-03-05 08:00:00,5,,妈妈,Größe 30 \"rot\"\n"
        "2010-03-06 08:00:00,6,,妈妈,最后\n");
    const auto preview = previewOf(path);
    ASSERT_TRUE(preview) << preview.status().message();
    const CsvReading& reading = preview->readings.front();
    EXPECT_EQ(reading.problems,
              (std::vector<CsvProblem>{{3, "日期无法识别: 2010-02-30 08:00:00"},
                                       {4, "支出金额无法识别: 12元"},
                                       {5, "收入金额超出范围, 最多是 99999999999.99: 1e20"},
                                       {6, "一条记录不能同时有支出和收入"},
                                       {7, "这一行有 6 列, 比列名多 1 列"},
                                       {8, "引号没有闭合"}}));
    // Three lines are readable: the first, the "Größe" line and the last; the other six are
    // unreadable.
    EXPECT_EQ(reading.entries, 3);
    EXPECT_EQ(reading.unreadable, 6);
    // A preview writes nothing into the ledger.
    EXPECT_EQ(count("home_sz"), 0);  // nothing before the user confirms
    ASSERT_EQ(import(path, *preview).value(), 3);
    EXPECT_EQ(column(ledger, "我的备注"),
              (std::vector<std::string>{"好", "Größe 30 \"rot\"", "最后"}));
}

TEST_F(CsvImportTest, OnlyTheFirstProblemsAreListedButAllAreCounted) {
    std::string text = "日期,支出,收入,经手人,备注\n";
    for (int i = 0; i < 250; ++i) text += "不是日期,1,,妈妈,x\n";
    text += "2010-03-01 08:00:00,1,,妈妈,好\n";
    const auto preview = previewOf(write(text));
    ASSERT_TRUE(preview);
    const CsvReading& reading = preview->readings.front();
    EXPECT_EQ(reading.unreadable, 250);
    ASSERT_EQ(reading.problems.size(), kListedProblems);
    EXPECT_EQ(reading.problems.back().line, 201);
    EXPECT_EQ(reading.entries, 1);
}

TEST_F(CsvImportTest, TheWholeTextIsCheckedInItsEncoding) {
    const std::string header = "日期,支出,收入,经手人,备注\n";
    const std::string line = "2010-03-01 08:00:00,1,,妈妈,奶粉\n";
    // HomeBank's header and lines are plain ASCII: a file's first other letter can come late.
    const std::string homeBank = "date;payment;info;payee;memo;amount;category;tags\n";
    // Over 1 MiB (1 << 20 bytes) of ASCII comes before the first other letter. The encoding can be
    // told only by reading past that much.
    std::string far = homeBank;
    while (far.size() < (1u << 20) + 100) far += "03/15/2024;0;;mama;x;-1,00;;\n";
    const std::string last = "03/16/2024;0;;妈妈;奶粉;-1,00;;\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string failure;  // empty: read, its last Entry described "奶粉"
    } cases[] = {
        {"marked UTF-8", "\xEF\xBB\xBF" + header + line, ""},
        {"marked UTF-8 with a bad byte",
         "\xEF\xBB\xBF" + header + line + "2010-03-02,1,,妈妈,坏\xFF\xFE\n",
         "文件开头标明是 UTF-8, 但第3行有无法识别的字节 (不是 UTF-8 文字)"},
        {"GB18030", utf8ToGb18030(header + line).value(), ""},
        {"UTF-8 whose first letter comes late", far + last, ""},
        {"GB18030 whose first letter comes late", far + utf8ToGb18030(last).value(), ""},
        {"neither", homeBank + "03/15/2024;0;;;x;-1;;\n\n\xFF\n",
         "文件既不是 UTF-8 也不是 GB18030 文字: 第4行有无法识别的字节 (不是 GB18030 文字)"},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.bytes);
        const auto preview = previewOf(path);
        if (!c.failure.empty()) {
            ASSERT_FALSE(preview) << c.name;
            EXPECT_EQ(preview.status().message(), c.failure) << c.name;
            continue;
        }
        ASSERT_TRUE(preview) << c.name << ": " << preview.status().message();
        const CsvReading& reading = preview->readings.front();
        EXPECT_EQ(reading.unreadable, 0) << c.name;
        CurrentLedger into;
        // Each case imports into its own ledger, so the last note read back is this case's.
        ASSERT_TRUE(into.open(ledgers, std::string(c.name) + ".mdb"));
        ASSERT_TRUE(import(path, *preview, into, reading.order)) << c.name;
        EXPECT_EQ(column(into, "我的备注").back(), "奶粉") << c.name;
    }
}

TEST_F(CsvImportTest, EntriesTheLedgerHoldsAreCountedAndMayBeSkipped) {
    // The first CSV line matches this entry exactly. The second has a different date separator and
    // note, and only one duplicate is expected.
    ASSERT_TRUE(addEntry(ledger.cursor(), makeEntry({2010, 1, 1, 8, 0, 0}, 0, 5, "奶粉", "妈妈")));
    const std::string path = write(
        "日期,支出,收入,经手人,备注\r\n"
        "2010-01-01 08:00:00,5,,妈妈,奶粉\r\n"
        "2010/01/01 08:00:00,5,,妈妈,奶粉粉\r\n");
    const auto preview = previewOf(path);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->readings.front().duplicates, 1);
    // skipDuplicates defaults to true, so only the second line is added, giving 2 rows.
    EXPECT_EQ(import(path, *preview).value(), 1);
    EXPECT_EQ(count("home_sz"), 2);
    // With skipping off, both lines go in again, giving 4.
    EXPECT_EQ(import(path, previewOf(path).value(), DateOrder::YearMonthDay, false).value(), 2);
    EXPECT_EQ(count("home_sz"), 4);
}

TEST_F(CsvImportTest, AnImportThatFailsOrIsAbandonedLeavesTheLedgerAsItWas) {
    ASSERT_TRUE(addEntry(ledger.cursor(), makeEntry({2010, 1, 1, 8, 0, 0}, 0, 1, "旧", "妈妈")));
    // The header gives note, date and expense in that order, with no income or person column.
    std::string text = "备注;日期;支出\n";  // any order, semicolons
    for (int i = 0; i < 50; ++i) {
        text += (i == 30 ? std::string("boom") : "第" + std::to_string(i) + "条") +
                ";2010-01-02 08:00:00;" + std::to_string(i + 1) + "\n";
    }
    const std::string path = write(text);
    const auto preview = previewOf(path);
    ASSERT_TRUE(preview);
    // The names count is taken before the imports so the failed one can be shown to add none.
    const int names = count("home_names");

    auto reader = CsvImportReader::open(path, *preview, DateOrder::YearMonthDay, true);
    auto session = CsvImportSession::begin(ledger, ledger.path());
    // Twenty rows are added and then abandoned; none may stay.
    ASSERT_TRUE((*session)->add((*reader)->next(10).value()));
    ASSERT_TRUE((*session)->add((*reader)->next(10).value()));
    (*session)->abandon();
    EXPECT_EQ(count("home_sz"), 1);

    // A failure from the database itself, after thirty rows went in.
    ASSERT_TRUE(ledger.cursor().query(
        "CREATE TEMP TRIGGER fail_on_boom BEFORE INSERT ON home_sz WHEN NEW.我的备注 = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    ASSERT_FALSE(import(path, *preview));
    EXPECT_EQ(count("home_sz"), 1);
    EXPECT_EQ(count("home_names"), names);
    EXPECT_EQ(count("home_cyzc"), 0);
    // A failed import must leave no undo action.
    EXPECT_EQ(ledger.history().nextUndo(), nullptr);
}

TEST_F(CsvImportTest, AFileChangedAfterItsPreviewIsNotImported) {
    const std::string text = "日期,支出,收入,经手人,备注\n2010-03-01 08:00:00,1,,妈妈,奶粉\n";
    const std::string path = write(text);
    const auto preview = previewOf(path);
    ASSERT_TRUE(preview);
    std::string sameSize = text;
    // "粉" and "水" are each 3 bytes in UTF-8. The file keeps its size but not its content.
    sameSize.replace(sameSize.find("粉"), 3, "水");
    for (const std::string& changed : {sameSize, text + text}) {
        write(changed);
        const auto added = import(path, *preview);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.status().message(), "文件在预览之后被改动了, 请重新导入。");
        EXPECT_EQ(count("home_sz"), 0);
    }
    const auto stopped = previewCsvFile(
        path, [](const Entry&) { return false; }, [](double) { return false; });
    EXPECT_EQ(stopped.status().code(), StatusCode::Cancelled);
}

TEST_F(CsvImportTest, OneUndoTakesAnImportBackAndASmallOneComesBackWithRedo) {
    const std::string path = write(
        "日期,支出,收入,经手人,备注\n2010-03-01 08:00:00,1,,妈妈,a\n2010-03-02 "
        "08:00:00,,2,爸爸,b\n");
    ASSERT_EQ(import(path, previewOf(path).value()).value(), 2);
    const auto imported = rows(ledger);
    ASSERT_EQ(undoLastAction(ledger, ledger.path(), prompts).value(), UndoOutcome::Done);
    EXPECT_EQ(count("home_sz"), 0);
    ASSERT_EQ(redoLastAction(ledger, ledger.path(), prompts, {2010, 5, 1, 8, 0, 0}).value(),
              UndoOutcome::Done);
    // Redo must give back every column exactly as it was imported.
    EXPECT_EQ(rows(ledger), imported);
}

TEST_F(CsvImportTest, ALargeImportIsUndoneByItsRunAndNotHeldForRedo) {
    std::string text = "日期,支出,收入,经手人,备注\n";
    // One more row than kRedoableImport makes the import count as large.
    const int size = static_cast<int>(kRedoableImport) + 1;
    for (int i = 0; i < size; ++i) {
        text += "2010-03-01 08:00:00," + std::to_string(i + 1) + ",,妈妈,第" + std::to_string(i) +
                "条\n";
    }
    const std::string path = write(text);
    ASSERT_EQ(import(path, previewOf(path).value()).value(), size);
    const EntryAction* action = ledger.history().nextUndo();
    ASSERT_TRUE(action && action->run);
    // A large import's action is marked as a run and holds no rows to redo.
    EXPECT_TRUE(action->after.empty());
    ASSERT_EQ(undoLastAction(ledger, ledger.path(), prompts).value(), UndoOutcome::Done);
    EXPECT_EQ(count("home_sz"), 0);
    EXPECT_EQ(ledger.history().nextRedo(), nullptr);

    // Changed since the import: the undo refuses and removes nothing.
    ASSERT_EQ(import(path, previewOf(path).value()).value(), size);
    // Editing the last imported row changes the run after the import, so undo must refuse.
    ASSERT_TRUE(
        ledger.cursor().query("UPDATE home_sz SET 我的备注 = '改了' WHERE 我的编号 = (SELECT "
                              "max(我的编号) FROM home_sz)"));
    EXPECT_EQ(undoLastAction(ledger, ledger.path(), prompts).value(), UndoOutcome::Refused);
    EXPECT_EQ(count("home_sz"), size);
}

}  // namespace
}  // namespace pennywren
