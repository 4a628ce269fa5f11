/*
 * Tests exportCsv against the import. Entries with quotes, commas, line breaks, emoji, surrounding
 * spaces, the largest amount and texts that start like spreadsheet formulas are exported. Key
 * lines are checked byte for byte, and the file is imported into an empty ledger whose rows must
 * equal the original's. FormulaGuard checks that formulaUnguarded undoes formulaGuarded exactly.
 */
#include "entries/csv_transfer.h"

#include <gtest/gtest.h>

#include "csv_import_fixture.h"
#include "entries/entry_editing.h"
#include "entries/frequency_learning.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

using testing::CsvImportTest;
using testing::readBytes;

class CsvTransferTest : public CsvImportTest {
  protected:
    // add takes expense before income, while makeEntry receives income first.
    void add(const DateTime& at, double expense, double income, const std::string& note,
             const std::string& person) {
        ASSERT_TRUE(addEntry(ledger.cursor(), makeEntry(at, income, expense, note, person)));
    }
};

TEST_F(CsvTransferTest, ARoundTripGivesIdenticalEntries) {
    add({2010, 3, 5, 9, 4, 5}, 12.5, 0, "引号\"和,逗号", "妈妈");
    add({2010, 3, 6, 0, 0, 0}, 0, kLargestAmount, "两行\r\n说明 😀𠀀", " 爸爸 ");
    // 0.1 + 0.2 is not exactly 0.3 in binary, and the round trip must still give equal rows.
    add({2010, 3, 7, 23, 59, 59}, 0.1 + 0.2, 0, "", "未知");
    // Texts a spreadsheet would run as formulas, and texts that only look guarded.
    add({2010, 3, 8, 8, 0, 0}, 1, 0, "=HYPERLINK(\"http://x.example\",\"点我\")", "+妈妈");
    add({2010, 3, 8, 8, 0, 1}, 2, 0, "'=1+2", "''@爸爸");
    add({2010, 3, 8, 8, 0, 2}, 3, 0, "-", "\t奶奶");
    add({2010, 3, 8, 8, 0, 3}, 4, 0, "'普通", "\r爷爷");
    const std::string file = folder.file("entries.csv");
    ASSERT_TRUE(exportCsv(ledger.cursor(), nullptr, file));
    const std::string bytes = readBytes(file);
    // The file starts with the UTF-8 byte order mark and the header, and ends each line with
    // "\r\n".
    EXPECT_EQ(
        bytes.rfind("\xEF\xBB\xBF日期,支出,收入,经手人,备注\r\n2010-03-05 09:04:05,12.5,0,", 0),
        0u);
    // Texts that start with =, +, -, @, a tab or a carriage return get one leading apostrophe. So
    // do texts whose leading apostrophes are followed by one of these. Fields holding quotes or
    // "\r" are quoted, with their inner quotes doubled.
    for (const char* line : {
             "2010-03-08 "
             "08:00:00,1,0,'+妈妈,\"'=HYPERLINK(\"\"http://x.example\"\",\"\"点我\"\")\"",
             "2010-03-08 08:00:01,2,0,'''@爸爸,''=1+2\r\n",
             "2010-03-08 08:00:02,3,0,'\t奶奶,'-\r\n",
             "2010-03-08 08:00:03,4,0,\"'\r爷爷\",'普通\r\n",
         }) {
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    }

    CurrentLedger empty;
    ASSERT_TRUE(makeFolders(folder.file("other/")));
    ASSERT_TRUE(empty.open(folder.file("other/"), "empty.mdb"));
    const auto preview = previewOf(file, empty);
    ASSERT_TRUE(preview) << preview.status().message();
    EXPECT_EQ(preview->readings.front().unreadable, 0);
    ASSERT_EQ(import(file, *preview, empty).value(), 7);
    EXPECT_EQ(rows(empty), rows(ledger));
    // Seven persons are expected, one per entry, so " 爸爸 " is kept apart from the others with its
    // spaces.
    EXPECT_EQ(listPersonNames(empty.frequencyCursor()).value().size(), 7u);
}

TEST(FormulaGuard, TakesOffExactlyWhatItPutOn) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-", "'-"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"'=1+2", "''=1+2"},
        {"''-x", "'''-x"},
        {"'abc", "'abc"},
        {"abc=1", "abc=1"},
        {"", ""},
        {"'", "'"},
        {"''", "''"},
        {"奶粉-1", "奶粉-1"},
    };
    // "'abc", "'" and "''" are written unchanged, so unguarding must not strip apostrophes that
    // guarding never added. For example, "''-x" is written as "'''-x" and read back as "''-x".
    for (const auto& c : cases) {
        EXPECT_EQ(formulaGuarded(c.text), c.written) << c.text;
        EXPECT_EQ(formulaUnguarded(c.written), c.text) << c.written;
    }
}

}  // namespace
}  // namespace pennywren
