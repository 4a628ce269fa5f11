// Migrating old ledgers: everything carried over and opened by the program
// as its own, odd rows kept and told, and nothing written or left behind
// when a migration is refused, fails or is cancelled.
#include "migration/ledger_migration.h"

#include <sodium.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "family/notepad.h"
#include "ledger/current_ledger.h"
#include "ledger/ledger_access.h"
#include "ledger/month_totals.h"
#include "ledger/templates.h"
#include "ledger/text_helpers.h"
#include "migration/migration_files.h"
#include "migration/migration_fixture.h"
#include "migration/migration_progress.h"
#include "migration/old_ledger.h"
#include "platform/password_hash.h"
#include "support/scripted_prompts.h"

namespace pennywren {
namespace {

using testing::MigrationTest;
using testing::oldFile;
using testing::readBytes;
using testing::sha256;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

const std::string kEntries =
    "SELECT 我的编号, 我的日期, 我的支出, 我的收入, 我的备注, 我的操作员, 我的日, 我的月, 我的年, "
    "我的时间 FROM home_sz";

// The odd ledger with some of its entries changed in place. Its entries lie
// on page 56; a row starts with its column count, then its fixed columns: the
// id (4 bytes), 我的支出, 我的收入 and 我的时间 (8 bytes each).
class OddEntries {
  public:
    enum Field { kId = 2, kExpense = 6, kIncome = 14, kDate = 22 };

    template <typename Value>
    OddEntries& set(long long id, Field field, Value value) {
        bytes_.replace(rowOf(id) + field, sizeof value,
                       std::string(reinterpret_cast<const char*>(&value), sizeof value));
        return *this;
    }
    OddEntries& replace(const std::string& from, const std::string& to) {
        const auto at = bytes_.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        bytes_.replace(at, from.size(), to);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

  private:
    static constexpr std::size_t kPage = 56 * 4096;
    std::size_t rowOf(long long id) const {
        const auto word = [&](std::size_t at) {
            return static_cast<unsigned char>(bytes_[at]) |
                   static_cast<unsigned char>(bytes_[at + 1]) << 8;
        };
        for (unsigned row = 0; row < word(kPage + 12); ++row) {
            const unsigned offset = word(kPage + 14 + 2 * row);
            if (offset & 0xC000) continue;  // deleted or moved
            const std::size_t start = kPage + (offset & 0x1FFF);
            if (static_cast<unsigned char>(bytes_[start + kId]) == id) return start;
        }
        ADD_FAILURE() << "no entry " << id;
        return 0;
    }
    std::string bytes_ = readBytes(oldFile("odd-ledger.mdb"));
};

std::string utf16(std::string_view ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// The template ledger with a table and a column the program does not know:
// its notepad table named home_extra in the catalogue, and a text column
// email added to the definition of home_phones (page 48, no rows), after its
// three columns' entries (25 bytes each, from byte 75) and their names.
std::string withUnknownParts() {
    std::string bytes = readBytes(oldFile("template-ledger.mdb"));
    bytes.replace(bytes.find(utf16("home_texts")), 20, utf16("home_extra"));
    std::string page = bytes.substr(48 * 4096, 4096);
    const auto add16 = [&](std::size_t at, int by) {
        const int value =
            static_cast<unsigned char>(page[at]) | static_cast<unsigned char>(page[at + 1]) << 8;
        page[at] = static_cast<char>((value + by) & 0xFF);
        page[at + 1] = static_cast<char>((value + by) >> 8);
    };
    // Like the column myname: Text(50), column 3, the third of variable width.
    std::string column = page.substr(125, 25);
    column[5] = 3;  // its number
    column[7] = 2;  // among the variable-width ones
    column[9] = 3;  // in the row
    const std::string name = "\x0A" + std::string(1, '\0') + utf16("email");
    page.insert(186, name);
    page.insert(150, column);
    const int added = static_cast<int>(column.size() + name.size());
    page.resize(4096);                                    // the page ends in free space
    add16(2, -added);                                     // free space
    add16(8, added);                                      // length of the definition
    for (std::size_t at : {41u, 43u, 45u}) add16(at, 1);  // counts of columns
    bytes.replace(48 * 4096, 4096, page);
    return bytes;
}

class LedgerMigrationTest : public MigrationTest {
  protected:
    LedgerMigrationReport migrated(const std::string& path) {
        auto report = migrateLedger(path, path, bak);
        EXPECT_TRUE(report) << report.status().message();
        return report ? *report : LedgerMigrationReport{};
    }
    // Opens the migrated ledger as the program opens its current ledger.
    void open(const std::string& fileName) {
        const Status opened = ledger.open(ledgers, fileName);
        ASSERT_TRUE(opened) << opened.message();
        // A ledger brought to the current layout was checked whole before.
        if (auto verdict = ledger.integrityVerdict(); verdict.valid()) {
            ASSERT_TRUE(verdict.get());
        }
    }
    long long count(const std::string& sql) {
        EXPECT_TRUE(ledger.cursor().query(sql));
        return ledger.cursor().getInt("n");
    }

    CurrentLedger ledger;
    testing::ScriptedPrompts prompts;
};

TEST_F(LedgerMigrationTest, TheFamilyLedgerComesOverWhole) {
    const std::string path = inLedgers("family-ledger.mdb", "family.mdb");
    const LedgerMigrationReport report = migrated(path);
    EXPECT_EQ(report.ledgerPath, path);
    EXPECT_EQ(report.originalPath, bak + "family 旧格式原件.mdb");
    EXPECT_EQ(readBytes(report.originalPath), readBytes(oldFile("family-ledger.mdb")));
    EXPECT_FALSE(isOldFormatFile(path));

    EXPECT_EQ(report.entries, 296);
    EXPECT_EQ(bitsOf(report.expensesBefore), 0x40e1e90c7ae147b0u);
    EXPECT_EQ(bitsOf(report.incomesBefore), 0x40cedf999999999au);
    EXPECT_EQ(bitsOf(report.expensesAfter), bitsOf(report.expensesBefore));
    EXPECT_EQ(bitsOf(report.incomesAfter), bitsOf(report.incomesBefore));
    EXPECT_EQ(report.name, "小明");
    EXPECT_TRUE(report.hasPassword);
    EXPECT_EQ(report.photoBytes, 7047);
    EXPECT_TRUE(report.notepadHasText && report.notepadHasPassword);
    EXPECT_EQ(report.notepadSaved, "2010/05/19 08:05:09");
    const std::vector<std::pair<long long, long long>> lists = {
        {10, 305}, {18, 238}, {7, 52}, {32, 251}, {9, 54}};
    ASSERT_EQ(report.learnedLists.size(), lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(report.learnedLists[i].values, lists[i].first) << report.learnedLists[i].title;
        EXPECT_EQ(report.learnedLists[i].clicks, lists[i].second) << report.learnedLists[i].title;
    }
    EXPECT_TRUE(report.oddEntries.empty());
    EXPECT_TRUE(report.oddCounts.empty());

    // Every entry, gaps in the ids kept, every column as it was.
    const auto before = oldRows(oldFile("family-ledger.mdb"), "home_sz", oldEntryTable().columns);
    EXPECT_EQ(storedRows(path, kEntries), before);
    for (const OldTable& table : oldLedgerTables()) {
        if (table.name == "home_zbname" || table.name == "home_texts") continue;
        std::string sql = "SELECT ";
        for (std::string_view column : table.columns) sql += "\"" + std::string(column) + "\",";
        sql.back() = ' ';
        EXPECT_EQ(storedRows(path, sql + "FROM " + std::string(table.name)),
                  oldRows(oldFile("family-ledger.mdb"), std::string(table.name), table.columns))
            << table.name;
    }

    open("family.mdb");
    EXPECT_EQ(ledger.profile().name, "小明");
    EXPECT_EQ(ledger.profile().birth, "2008年1月1日15时");
    EXPECT_EQ(ledger.profile().sex, "男");
    for (const char* typed : {"abc123", "ABC123"})
        EXPECT_TRUE(passwordAccepted(ledger.profile().password, typed));
    EXPECT_FALSE(passwordAccepted(ledger.profile().password, "Abc1234"));
    EXPECT_EQ(sha256(std::get<Blob>(
                  storedRows(path, "SELECT id, pics FROM home_zbname").at(1)[1].variant())),
              "86a026aa58cec1f49740fa7faa8b6e89140ff80d3fa8fd014e347ec6d9a5668c");

    // The notepad opens with its password in any letter case and shows its text.
    const auto notepad = readNotepad(ledger.cursor());
    ASSERT_TRUE(notepad);
    EXPECT_EQ(notepad->modifyTime, "2010/05/19 08:05:09");
    prompts.textAnswers = {"XiaoMing2010"};
    auto key = unlockNotepad(ledger, ledger.path(), prompts);
    ASSERT_TRUE(key && *key);
    EXPECT_EQ(
        *(*key)->shown(notepad->text),
        "宝宝的疫苗本放在书柜第二层。\r\n医保卡密码问爸爸。\r\n\r\n2009年目标:每月结余500元。");
    EXPECT_EQ(notepad->text.find("疫苗"), std::string::npos);

    // The month totals are settled and add up to the entries.
    const auto totals = monthTotals(ledger.cursor());
    ASSERT_TRUE(totals);
    long long entries = 0;
    for (const MonthTotal& month : *totals) entries += month.count;
    EXPECT_EQ(entries, 296);
    EXPECT_EQ(totals->size(), 36u);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_month_totals WHERE 待重算 <> 0"), 0);
    EXPECT_EQ(count("SELECT sum(CAST(金额点击数 AS INTEGER)) AS n FROM home_cyjesr"), 54);
}

TEST_F(LedgerMigrationTest, OddRowsAreKeptAsTheyWereAndTold) {
    const std::string path = inLedgers("odd-ledger.mdb");
    const LedgerMigrationReport report = migrated(path);
    EXPECT_EQ(report.entries, 14);
    EXPECT_EQ(report.expensesAfter, 1000000000000142.5);
    EXPECT_EQ(report.incomesAfter, 30.0);

    using enum EntryOddity;
    const std::map<long long, std::vector<EntryOddity>> odd = {
        {2, {NullValues}},  {3, {NullValues}}, {4, {KeysDiffer, DateTimeDiffers}},
        {5, {BothAmounts}}, {6, {NullValues}}, {11, {DateForm}}};
    std::map<long long, std::vector<EntryOddity>> told;
    for (const OddEntry& entry : report.oddEntries) told[entry.id] = entry.oddities;
    EXPECT_EQ(told, odd);
    ASSERT_EQ(report.oddEntries.size(), odd.size());
    EXPECT_EQ(describeOddEntry(report.oddEntries[0]), "我的备注、我的操作员 为空值 (NULL)");
    EXPECT_EQ(report.oddEntries[4].nullColumns.size(), 9u);
    EXPECT_EQ(describeOddEntry(report.oddEntries[2]),
              "我的日、我的月或我的年与我的日期不符; 我的时间不是我的日期当天的 0 点");

    // Kept exactly: NULLs stay NULL, nothing is repaired.
    const auto entries = storedRows(path, kEntries);
    EXPECT_EQ(entries, oldRows(oldFile("odd-ledger.mdb"), "home_sz", oldEntryTable().columns));
    EXPECT_TRUE(std::all_of(entries.at(6).begin() + 1, entries.at(6).end(),
                            [](const SqlValue& value) { return value.isNull(); }));
    EXPECT_EQ(std::get<std::string>(entries.at(4)[9].variant()), "2009-03-05 13:14:15");
    EXPECT_EQ(std::get<std::string>(entries.at(16)[4].variant()).size(), 53778u);

    // Counts that were no whole numbers: told, with what they became.
    ASSERT_EQ(report.oddCounts.size(), 3u);
    const std::pair<std::string, long long> counts[] = {{"abc", 0}, {" 12元", 12}, {"", 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report.oddCounts[i].table, "home_cyjesr");
        EXPECT_EQ(report.oddCounts[i].text, counts[i].first);
        EXPECT_EQ(report.oddCounts[i].count, counts[i].second);
    }
    const auto stored = storedRows(
        path, "SELECT 我的编号, CAST(金额点击数 AS INTEGER), 金额点击数 FROM home_cyjesr");
    const std::vector<SqlValue> expected = {1LL, 0LL, 12LL, 0LL, SqlValue(), 2LL};
    for (long long id = 1; id <= 6; ++id) {
        EXPECT_EQ(expected[id - 1].isNull() ? stored.at(id)[2] : stored.at(id)[1], expected[id - 1])
            << id;
    }

    // Both profile rows; the first one names the ledger, every password is hashed.
    EXPECT_EQ(report.profileRows, 2);
    EXPECT_EQ(report.name, "小红");
    EXPECT_FALSE(report.hasPassword);
    const auto profile = storedRows(path, "SELECT id, name, pass, pics FROM home_zbname");
    EXPECT_TRUE(profile.at(1)[2].isNull());
    EXPECT_TRUE(verifyPassword(std::get<std::string>(profile.at(2)[2].variant()), "zzz"));
    EXPECT_EQ(profile.at(2)[3], SqlValue(Blob{1, 2, 3}));
    open("odd-ledger.mdb");
}

TEST_F(LedgerMigrationTest, TheSumsAreAddedUpTheSameWayOnBothSides) {
    // The family ledger is one whose sum in the order of the ids differs from
    // a compensated sum, as SQLite 3.43 and later add up: the check must not
    // compare the one with the other.
    const auto before = oldRows(oldFile("family-ledger.mdb"), "home_sz", oldEntryTable().columns);
    double inOrder = 0, compensated = 0, lost = 0;
    for (const auto& [id, row] : before) {
        const double amount = std::get<double>(row[2].variant());
        const double sum = compensated + amount;
        lost += std::fabs(compensated) >= std::fabs(amount) ? (compensated - sum) + amount
                                                            : (amount - sum) + compensated;
        compensated = sum;
        inOrder += amount;
    }
    ASSERT_NE(bitsOf(inOrder), bitsOf(compensated + lost));

    const std::string path = inLedgers("family-ledger.mdb");
    const LedgerMigrationReport report = migrated(path);
    EXPECT_EQ(bitsOf(report.expensesBefore), bitsOf(inOrder));
    EXPECT_EQ(bitsOf(report.expensesAfter), bitsOf(inOrder));
}

TEST_F(LedgerMigrationTest, AnAmountOrDateThatIsNoNumberIsToldAndLeftOutOfTheSums) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    testing::writeBytes(ledgers + "nan.mdb", OddEntries()
                                                 .set(1, OddEntries::kExpense, nan)
                                                 .set(5, OddEntries::kIncome, nan)
                                                 .set(7, OddEntries::kDate, nan)
                                                 .bytes());
    const LedgerMigrationReport report = migrated(ledgers + "nan.mdb");
    EXPECT_EQ(report.entries, 14);
    // Entry 1's expense of 12.5 and entry 5's income of 30 are left out.
    EXPECT_EQ(report.expensesBefore, 1000000000000130.0);
    EXPECT_EQ(report.expensesAfter, report.expensesBefore);
    EXPECT_EQ(report.incomesBefore, 0.0);
    EXPECT_EQ(report.incomesAfter, 0.0);

    std::map<long long, std::string> told;
    for (const OddEntry& entry : report.oddEntries) told[entry.id] = describeOddEntry(entry);
    EXPECT_EQ(told[1], "我的支出 不是数字 (NaN), 已存为空值 (NULL), 不计入合计");
    EXPECT_EQ(told[5], "我的收入 不是数字 (NaN), 已存为空值 (NULL), 不计入合计");
    EXPECT_EQ(told[7], "我的时间 不是数字 (NaN), 已存为空值 (NULL)");

    // The rows are kept; only the value that was no number is NULL.
    auto expected = oldRows(oldFile("odd-ledger.mdb"), "home_sz", oldEntryTable().columns);
    expected.at(1)[2] = SqlValue();
    expected.at(5)[3] = SqlValue();
    expected.at(7)[9] = SqlValue();
    EXPECT_EQ(storedRows(ledgers + "nan.mdb", kEntries), expected);
}

TEST_F(LedgerMigrationTest, SignsCountsAndNumbersFollowTheStatedRules) {
    testing::writeBytes(
        ledgers + "odd.mdb",
        OddEntries().set(10, OddEntries::kExpense, -0.0).replace("abc", "1e3").bytes());
    const LedgerMigrationReport report = migrated(ledgers + "odd.mdb");
    // An expense of -0 is stored as 0, and told.
    const auto odd = std::find_if(report.oddEntries.begin(), report.oddEntries.end(),
                                  [](const OddEntry& entry) { return entry.id == 10; });
    ASSERT_NE(odd, report.oddEntries.end());
    EXPECT_EQ(describeOddEntry(*odd), "我的支出 为 -0, 已存为 0");
    EXPECT_EQ(report.expensesAfter, 1000000000000157.5);
    // A count of "1e3" is the whole number it begins with.
    ASSERT_GE(report.oddCounts.size(), 1u);
    EXPECT_EQ(report.oddCounts[0].text, "1e3");
    EXPECT_EQ(report.oddCounts[0].count, 1);
    EXPECT_EQ(storedRows(ledgers + "odd.mdb",
                         "SELECT 我的编号, CAST(金额点击数 AS INTEGER) FROM home_cyjesr")
                  .at(2)[1],
              SqlValue(1LL));

    // Two entries under one number: refused, naming the number, nothing written.
    testing::writeBytes(ledgers + "twice.mdb",
                        OddEntries().set(5, OddEntries::kId, std::int32_t{1}).bytes());
    const auto before = everything();
    const auto twice = migrateLedger(ledgers + "twice.mdb", ledgers + "twice.mdb", bak);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.status().code(), StatusCode::Damaged);
    EXPECT_NE(twice.status().message().find("旧格式文件 " + ledgers +
                                            "twice.mdb 已损坏, 无法转换: 数据表 home_sz "
                                            "中有两行的我的编号都是 1。"),
              std::string::npos)
        << twice.status().message();
    EXPECT_EQ(everything(), before);
}

TEST_F(LedgerMigrationTest, TablesAndColumnsTheLedgerHasNoPlaceForAreNamed) {
    testing::writeBytes(ledgers + "extra.mdb", withUnknownParts());
    const auto file = JetFile::open(ledgers + "extra.mdb");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file->columnNames("home_phones"),
              (std::vector<std::string>{"id", "myphone", "myname", "email"}));

    const LedgerMigrationReport report = migrated(ledgers + "extra.mdb");
    EXPECT_EQ(report.notTakenOver,
              (std::vector<std::string>{"数据表 home_extra", "数据表 home_phones 的列 email"}));
    EXPECT_FALSE(report.notepadHasText);
    // The original keeps them.
    const auto kept = JetFile::open(report.originalPath);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->hasTable("home_extra"));

    // The family ledger has nothing of the kind.
    EXPECT_TRUE(migrated(inLedgers("family-ledger.mdb")).notTakenOver.empty());
}

TEST_F(LedgerMigrationTest, TheTemplateBecomesAnEmptyLedgerOfTheCurrentLayout) {
    const LedgerMigrationReport report = migrated(inLedgers("template-ledger.mdb"));
    EXPECT_EQ(report.entries, 0);
    EXPECT_EQ(report.name, "");
    EXPECT_FALSE(report.hasPassword || report.notepadHasText || report.notepadHasPassword);
    EXPECT_EQ(report.photoBytes, 0);

    ASSERT_TRUE(writeLedgerTemplate(ledgers + "fresh.mdb"));
    std::vector<std::string> layouts;
    for (const char* name : {"fresh.mdb", "template-ledger.mdb"}) {
        open(name);
        ASSERT_TRUE(
            ledger.cursor().query("SELECT group_concat(sql, ';') AS s FROM (SELECT sql FROM "
                                  "sqlite_master ORDER BY name)"));
        layouts.push_back(ledger.cursor().getText("s"));
        EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 0) << name;
        EXPECT_EQ(count("SELECT count(*) AS n FROM home_zbname WHERE id = 1 AND name IS NULL"), 1);
        EXPECT_EQ(count("SELECT count(*) AS n FROM home_texts WHERE id = 1 AND MyTexts IS NULL"),
                  1);
        ledger.close();
    }
    EXPECT_EQ(layouts[1], layouts[0]);
}

TEST_F(LedgerMigrationTest, NoLedgerAndDamagedFilesAreRefusedWithNothingWritten) {
    const std::string family = readBytes(oldFile("family-ledger.mdb"));
    testing::writeBytes(ledgers + "notes.mdb",
                        "just some text, no database at all, but long enough");
    ASSERT_TRUE(writeLedgerTemplate(ledgers + "new.mdb"));
    inLedgers("BabyDiary.mdb");
    testing::writeBytes(ledgers + "cut.mdb", family.substr(0, 4096 * 50));
    // Page 63 holds entries: its row table now points past the page's end, so the
    // damage shows after the first pages were copied.
    std::string rows = family;
    for (int i = 0; i < 20; ++i) rows.replace(63 * 4096 + 14 + 2 * i, 2, "\xff\x1f");
    testing::writeBytes(ledgers + "rows.mdb", rows);
    const auto before = everything();

    const struct {
        const char* name;
        StatusCode code;
    } cases[] = {{"notes.mdb", StatusCode::Refused},     {"new.mdb", StatusCode::Refused},
                 {"BabyDiary.mdb", StatusCode::Refused}, {"cut.mdb", StatusCode::Damaged},
                 {"rows.mdb", StatusCode::Damaged},      {"missing.mdb", StatusCode::NotFound}};
    for (const auto& c : cases) {
        const std::string path = ledgers + c.name;
        const auto report = migrateLedger(path, path, bak);
        ASSERT_FALSE(report) << c.name;
        EXPECT_EQ(report.status().code(), c.code) << c.name << ": " << report.status().message();
        EXPECT_NE(report.status().message().find(path), std::string::npos)
            << report.status().message();
        EXPECT_EQ(everything(), before) << c.name;
    }
}

TEST_F(LedgerMigrationTest, AFailureOrACancelMidwayLeavesTheOriginalAndNoNewLedger) {
    const std::string path = inLedgers("family-ledger.mdb");
    const auto before = everything();
    // Asked after every row: a stop acts right after the first row, the
    // profile, whose password is hashed.
    std::vector<long long> asked;
    const auto cancelled = migrateLedger(path, path, bak, [&](long long done, long long total) {
        asked.push_back(done);
        EXPECT_EQ(total, 296 + 1 + 1 + 10 + 18 + 7 + 32 + 9);
        return done < 1;
    });
    EXPECT_EQ(cancelled.status().code(), StatusCode::Cancelled);
    EXPECT_EQ(asked, (std::vector<long long>{0, 1}));
    EXPECT_EQ(everything(), before);

    // Every row is told, one by one.
    long long rows = 0;
    ASSERT_TRUE(migrateLedger(path, ledgers + "whole.mdb", "", [&](long long done, long long) {
        EXPECT_TRUE(done == rows || done == rows + 1) << rows << " then " << done;
        rows = done;
        return true;
    }));
    EXPECT_EQ(rows, 296 + 1 + 1 + 10 + 18 + 7 + 32 + 9);
    std::filesystem::remove(ledgers + "whole.mdb");

    // The backup folder cannot be made: everything is built and then given up.
    testing::writeBytes(folder.file("Bak"), "a file where the folder should be");
    const auto after = everything();
    const auto failed = migrateLedger(path, path, bak);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.status().message().find("原文件 " + path + " 保持不变"), std::string::npos)
        << failed.status().message();
    EXPECT_EQ(everything(), after);
}

TEST_F(LedgerMigrationTest, MigratingTheSameFileTwiceMakesNothingTwice) {
    // In place: once migrated, the file is no longer of the old format.
    const std::string path = inLedgers("family-ledger.mdb", "family.mdb");
    migrated(path);
    const auto once = everything();
    EXPECT_EQ(migrateLedger(path, path, bak).status().code(), StatusCode::Refused);
    EXPECT_EQ(everything(), once);

    // Imported from elsewhere: the target is taken the second time.
    const std::string outside = testing::copyOldFile(folder, "odd-ledger.mdb");
    ASSERT_TRUE(migrateLedger(outside, ledgers + "odd.mdb", ""));
    const auto imported = everything();
    const auto again = migrateLedger(outside, ledgers + "odd.mdb", "");
    EXPECT_EQ(again.status().code(), StatusCode::Refused) << again.status().message();
    EXPECT_EQ(everything(), imported);

    // Imported with a backup: the kept original is a copy of its own, which
    // later changes of the file outside do not reach.
    const std::string elsewhere = testing::copyOldFile(folder, "template-ledger.mdb");
    const auto copied = migrateLedger(elsewhere, ledgers + "template.mdb", bak);
    ASSERT_TRUE(copied) << copied.status().message();
    testing::writeBytes(elsewhere, "changed outside");
    EXPECT_EQ(readBytes(copied->originalPath), readBytes(oldFile("template-ledger.mdb")));

    // Stopped after the original was kept, then run again: it is kept once.
    const std::string other = inLedgers("template-ledger.mdb", "other.mdb");
    ASSERT_TRUE(keepOriginal(other, bak, true));
    EXPECT_EQ(migrated(other).originalPath, bak + "other 旧格式原件.mdb");
    // Another old file of the same name is kept beside, numbered.
    const std::string twin = inLedgers("odd-ledger.mdb", "other.mdb");
    EXPECT_EQ(migrated(twin).originalPath, bak + "other 旧格式原件 (2).mdb");
    EXPECT_EQ(listFilesWithExtension(bak, "*.mdb").size(), 4u);
}

TEST_F(LedgerMigrationTest, NewEntriesAreNumberedAfterTheOldFilesLastNumber) {
    // The definition of home_sz (page 24) says its autonumber last gave 400.
    std::string bytes = readBytes(oldFile("family-ledger.mdb"));
    bytes.replace(24 * 4096 + 20, 4, std::string("\x90\x01\x00\x00", 4));
    testing::writeBytes(ledgers + "family.mdb", bytes);
    migrated(ledgers + "family.mdb");
    open("family.mdb");
    ASSERT_TRUE(ledger.cursor().query("INSERT INTO home_sz (我的备注) VALUES ('新的')"));
    EXPECT_EQ(ledger.cursor().lastInsertId(), 401);
}

TEST_F(LedgerMigrationTest, OldLedgersAreListedAsTheCatalogueListsLedgers) {
    inLedgers("family-ledger.mdb");
    inLedgers("odd-ledger.mdb");
    inLedgers("template-ledger.mdb");
    inLedgers("BabyDiary.mdb");
    ASSERT_TRUE(writeLedgerTemplate(ledgers + "baby.mdb"));
    // Damaged: the family ledger cut to 12 of its 83 pages.
    testing::writeBytes(ledgers + "cut.mdb",
                        readBytes(oldFile("family-ledger.mdb")).substr(0, 12 * 4096));
    const auto rows = listOldLedgers(ledgers);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::vector<std::string>> expected = {
        {"BabyDiary.mdb", "BabyDiary.mdb", "无法打开",
         "旧格式文件 BabyDiary.mdb 不是帐本: 缺少数据表 home_sz。"},
        {"cut.mdb", "cut.mdb", "无法打开", "旧格式文件 cut.mdb 已损坏, 无法转换: "},
        {"小明", "family-ledger.mdb", "已加密", ""},
        {"小红", "odd-ledger.mdb", "未加密", ""},
        {"template-ledger.mdb", "template-ledger.mdb", "未加密", ""}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ((std::vector<std::string>{rows[i].name, rows[i].fileName, rows[i].protection,
                                            rows[i].problem.substr(0, expected[i][3].size())}),
                  expected[i]);
        EXPECT_EQ(rows[i].path, ledgers + rows[i].fileName);
        EXPECT_TRUE(rows[i].oldFormat);
    }
}

TEST_F(LedgerMigrationTest, PasswordsOpenInAnyLetterCaseBeforeAndAfter) {
    // The ledger's password becomes "ÉCOLE1" (kept as Latin-1 bytes), the
    // notepad's "ＡＢＣ１２３Σ" (kept as UTF-16 in place of the 14 bytes before).
    std::string bytes = readBytes(oldFile("family-ledger.mdb"));
    bytes.replace(bytes.find("Abc123"), 6,
                  "\xC9"
                  "COLE1");
    const std::string notepadPassword = "\xFF\xFExiaoming2010";
    bytes.replace(bytes.find(notepadPassword), notepadPassword.size(),
                  std::string("\x21\xFF\x22\xFF\x23\xFF\x11\xFF\x12\xFF\x13\xFF\xA3\x03", 14));
    const std::string path = ledgers + "family.mdb";
    testing::writeBytes(path, bytes);

    for (const char* typed : {"ÉCOLE1", "école1", "École1"}) {
        EXPECT_TRUE(*oldLedgerPasswordOpens(path, typed)) << typed;
    }
    EXPECT_FALSE(*oldLedgerPasswordOpens(path, "ecole1"));
    migrated(path);
    open("family.mdb");
    for (const char* typed : {"ÉCOLE1", "école1", "École1"}) {
        EXPECT_TRUE(passwordAccepted(ledger.profile().password, typed)) << typed;
    }
    EXPECT_FALSE(passwordAccepted(ledger.profile().password, "ecole1"));

    prompts.textAnswers = {"ａｂｃ１２３σ"};
    auto key = unlockNotepad(ledger, ledger.path(), prompts);
    ASSERT_TRUE(key && *key);
    EXPECT_EQ((*key)->shown(readNotepad(ledger.cursor())->text)->substr(0, 42),
              "宝宝的疫苗本放在书柜第二层。");
}

TEST(MigrationProgress, IsShownByTimeNotByRows) {
    using std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point start{};
    ProgressPace pace;
    const std::pair<int, bool> asked[] = {{0, true},    {1, false},   {99, false}, {100, true},
                                          {150, false}, {199, false}, {250, true}, {5000, true}};
    for (const auto& [at, shown] : asked) {
        EXPECT_EQ(pace.due(start + milliseconds(at)), shown) << at << " ms";
    }
}

TEST(OldLedger, PeekAndPasswordFollowTheLettercaseRule) {
    const std::string family = oldFile("family-ledger.mdb");
    const auto peek = peekOldLedger(family);
    ASSERT_TRUE(peek);
    EXPECT_EQ(peek->name, "小明");
    EXPECT_TRUE(peek->hasPassword);
    EXPECT_EQ(peekOldLedger(oldFile("odd-ledger.mdb"))->name, "小红");
    EXPECT_FALSE(peekOldLedger(oldFile("template-ledger.mdb"))->hasPassword);
    EXPECT_EQ(peekOldLedger(oldFile("BabyDiary.mdb")).status().code(), StatusCode::Refused);

    const struct {
        const char* file;
        const char* typed;
        bool opens;
    } cases[] = {{"family-ledger.mdb", "Abc123", true}, {"family-ledger.mdb", "aBC123", true},
                 {"family-ledger.mdb", "Abc12", false}, {"family-ledger.mdb", "", false},
                 {"template-ledger.mdb", "", true},     {"odd-ledger.mdb", "anything", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(*oldLedgerPasswordOpens(oldFile(c.file), c.typed), c.opens)
            << c.file << " " << c.typed;
    }
}

}  // namespace
}  // namespace pennywren
