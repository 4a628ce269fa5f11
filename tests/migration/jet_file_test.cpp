// Reading old-format files: the family ledger value by value, every value
// against libmdb's own reading, and files that are no ledger or are damaged.
#include <glib.h>
#include <mdbtools.h>
#include <sodium.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <set>

#include "ledger/ledger_profile.h"
#include "ledger/templates.h"
#include "migration/jet_file.h"
#include "migration/old_files.h"
#include "migration/old_ledger.h"
#include "platform/files.h"

namespace pennywren {
namespace {

using testing::oldFile;
using testing::sha256;

// The columns of home_sz in declared order; row vectors follow it, so index 1 is the date text, 2
// the expense, 3 the income, 4 the note, 6 the day and 9 the date-time value.
const std::vector<std::string_view> kEntryColumns = {
    "我的编号",   "我的日期", "我的支出", "我的收入", "我的备注",
    "我的操作员", "我的日",   "我的月",   "我的年",   "我的时间"};

// Collects every row that forEachRow delivers for the listed columns, in the file's order.
// Returning ok from the callback keeps the walk going. A failed read is flagged, but the rows read
// before it are still returned.
std::vector<std::vector<JetValue>> rowsOf(JetFile& file, std::string_view table,
                                          const std::vector<std::string_view>& columns) {
    std::vector<std::vector<JetValue>> rows;
    const Status read = file.forEachRow(table, columns, [&](std::vector<JetValue>& row) {
        rows.push_back(row);
        return Status::ok();
    });
    EXPECT_TRUE(read) << read.message();
    return rows;
}

// std::get throws if the value is not text, e.g. a NULL, so a check through textOf also fails on a
// wrong kind.
const std::string& textOf(const JetValue& value) { return std::get<std::string>(value); }

// The byId map makes the checks below independent of where rows lie in the file. Any id read twice
// would make the map smaller than the row list. The seven missing ids account for 303 − 296 rows.
TEST(JetFile, ReadsTheFamilyLedgerEntriesExactly) {
    auto file = JetFile::open(oldFile("family-ledger.mdb"));
    ASSERT_TRUE(file) << file.status().message();
    const auto rows = rowsOf(*file, "home_sz", kEntryColumns);
    ASSERT_EQ(rows.size(), 296u);
    std::map<long long, const std::vector<JetValue>*> byId;
    for (const auto& row : rows) byId[std::get<long long>(row[0])] = &row;
    // Entries 30 and 150 grew and moved: each is read once, at its new place.
    EXPECT_EQ(byId.size(), rows.size());
    std::set<long long> missing;
    for (long long id = 1; id <= 303; ++id) {
        if (!byId.count(id)) missing.insert(id);
    }
    EXPECT_EQ(missing, (std::set<long long>{23, 57, 58, 59, 131, 200, 245}));

    double expenses = 0;
    double incomes = 0;
    int expenseRows = 0, incomeRows = 0, zeroRows = 0, emptyNotes = 0;
    // The map runs in ascending id order, so the sums are added in that order, and their bit
    // patterns must match to the last bit.
    for (const auto& [id, row] : byId) {
        const double expense = std::get<double>((*row)[2]);
        const double income = std::get<double>((*row)[3]);
        expenses += expense;
        incomes += income;
        expenseRows += expense != 0;
        incomeRows += income != 0;
        zeroRows += expense == 0 && income == 0;
        emptyNotes += textOf((*row)[4]).empty();
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expenses), 0x40e1e90c7ae147b0u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(incomes), 0x40cedf999999999au);
    // 244 + 51 + 1 = 296, so no entry has both an expense and an income.
    EXPECT_EQ(expenseRows, 244);
    EXPECT_EQ(incomeRows, 51);
    EXPECT_EQ(zeroRows, 1);
    EXPECT_EQ(emptyNotes, 15);

    // Notes keep quotes, the percent sign, CR LF line ends, a character beyond U+FFFF and
    // surrounding spaces; note 121 must come back with all 3000 characters, counted in UTF-8.
    EXPECT_EQ(textOf((*byId[41])[4]), "买了'喜羊羊'贴纸");
    EXPECT_EQ(textOf((*byId[61])[4]), "童鞋打折50%,买了两双");
    EXPECT_NE(textOf((*byId[81])[4]).find("\r\n"), std::string::npos);
    EXPECT_EQ(textOf((*byId[103])[4]), "生日蛋糕🎂");
    EXPECT_EQ(g_utf8_strlen(textOf((*byId[121])[4]).c_str(), -1), 3000);
    EXPECT_EQ(textOf((*byId[141])[4]), " 买菜 ");
    // Only the first 11 bytes of the date text are pinned; what follows the space is compared with
    // itself.
    EXPECT_EQ(textOf(byId[1]->at(1)), "2008/01/03 " + textOf(byId[1]->at(1)).substr(11));
    // 我的时间 is read as a date value, and for entry 1 it falls at midnight of the same day as its
    // date text.
    EXPECT_EQ(jetDateText(std::get<JetDate>(byId[1]->at(9))), "2008-01-03 00:00:00");
    EXPECT_EQ(textOf(byId[303]->at(6)), "2010/12/31");
}

TEST(JetFile, ReadsTheProfileNotepadAndLearnedLists) {
    auto file = JetFile::open(oldFile("family-ledger.mdb"));
    ASSERT_TRUE(file);
    const auto profile =
        rowsOf(*file, "home_zbname", {"id", "name", "pass", "birth", "sxy", "pics"});
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(textOf(profile[0][1]), "小明");
    EXPECT_EQ(textOf(profile[0][2]), "Abc123");
    EXPECT_EQ(textOf(profile[0][3]), "2008年1月1日15时");
    EXPECT_EQ(textOf(profile[0][4]), "男");
    // The photo is checked by size and SHA-256 digest, so any byte lost or changed in a long
    // binary value fails.
    const Blob& photo = std::get<Blob>(profile[0][5]);
    EXPECT_EQ(photo.size(), 7047u);
    EXPECT_EQ(sha256(photo), "86a026aa58cec1f49740fa7faa8b6e89140ff80d3fa8fd014e347ec6d9a5668c");

    const auto notepad = rowsOf(*file, "home_texts", {"MyTexts", "ModifyTime", "Mypass"});
    ASSERT_EQ(notepad.size(), 1u);
    EXPECT_EQ(
        textOf(notepad[0][0]),
        "宝宝的疫苗本放在书柜第二层。\r\n医保卡密码问爸爸。\r\n\r\n2009年目标:每月结余500元。");
    EXPECT_EQ(textOf(notepad[0][1]), "2010/05/19 08:05:09");
    EXPECT_EQ(textOf(notepad[0][2]), "xiaoming2010");

    const struct {
        const char* table;
        const char* value;
        const char* count;
        std::size_t rows;
        long long total;
    } lists[] = {
        {"home_names", "操作员名字", "操作员点击数", 10, 305},
        {"home_cyzc", "常用支出事件", "支出事件点击数", 18, 238},
        {"home_cysr", "常用收入事件", "收入事件点击数", 7, 52},
        {"home_cyjezc", "常用金额", "金额点击数", 32, 251},
        {"home_cyjesr", "常用金额", "金额点击数", 9, 54},
    };
    // Each learned list is checked by its row count and by the sum of its counts.
    for (const auto& list : lists) {
        const auto rows = rowsOf(*file, list.table, {list.value, list.count});
        long long total = 0;
        for (const auto& row : rows) {
            // A count column may be stored as text or as an integer, so each value is summed from
            // whichever it holds; std::stoll would throw on text that does not start with a
            // number.
            total += std::holds_alternative<std::string>(row[1]) ? std::stoll(textOf(row[1]))
                                                                 : std::get<long long>(row[1]);
        }
        EXPECT_EQ(rows.size(), list.rows) << list.table;
        EXPECT_EQ(total, list.total) << list.table;
    }
}

// A value as libmdb's own bound reading shows it: it loses characters beyond
// U+FFFF ("??"), cannot tell NULL from "" and prints doubles to 16 digits.
std::string asLibmdbShowsIt(const JetValue& value) {
    struct Shown {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(long long v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char text[64];
            std::snprintf(text, sizeof text, "%.16g", v);
            return text;
        }
        std::string operator()(const std::string& v) const {
            std::string shown;
            for (std::size_t at = 0; at < v.size(); ++at) {
                const bool beyondBmp = (static_cast<unsigned char>(v[at]) & 0xF8) == 0xF0;
                shown += beyondBmp ? "??" : v.substr(at, 1);
                if (beyondBmp) at += 3;
            }
            return shown;
        }
        // Pictures compare as empty because libmdbRows also gives "" for OLE columns.
        std::string operator()(const Blob&) const { return ""; }
        // A date that jetDateText cannot render shows as empty text.
        std::string operator()(JetDate v) const { return jetDateText(v).value_or(""); }
    };
    return std::visit(Shown{}, value);
}

// Every column but pictures of every row of every table, as libmdb reads them.
std::map<std::string, std::vector<std::string>> libmdbRows(const std::string& path) {
    // Reads every row through mdbtools into text keyed by "<table> <first column>", which is the
    // id in every table compared.
    std::map<std::string, std::vector<std::string>> rows;
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    // Each bound column gets a 1 MiB buffer, so long notes such as 53,778-byte texts fit whole.
    mdb_set_bind_size(mdb, 1 << 20);
    // Both date formats are set to jetDateText's form so that dates compare as plain text.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_read_catalog(mdb, MDB_TABLE);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // The catalogue lists system objects too; only user tables are read.
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        MdbTableDef* table = mdb_read_table(entry);
        mdb_read_columns(table);
        std::vector<std::vector<char>> bound(table->num_cols, std::vector<char>(1 << 20));
        for (unsigned c = 0; c < table->num_cols; ++c) {
            // libmdb numbers columns from 1, hence c + 1.
            mdb_bind_column(table, static_cast<int>(c) + 1, bound[c].data(), nullptr);
        }
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            std::vector<std::string> row;
            for (unsigned c = 0; c < table->num_cols; ++c) {
                const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
                row.push_back(column->col_type == MDB_OLE ? "" : bound[c].data());
            }
            // A second row with the same table and id would replace the first here.
            rows[std::string(entry->object_name) + " " + row[0]] = row;
        }
        mdb_free_tabledef(table);
    }
    mdb_close(mdb);
    return rows;
}

// Each listed table present in the file is compared row by row with libmdb's rows, found by table
// and id. compared must equal libmdb's row count, so a row or a whole table that JetFile skipped
// would also fail.
TEST(JetFile, EveryValueAgreesWithLibmdbsOwnReading) {
    for (const char* name : {"family-ledger.mdb", "odd-ledger.mdb", "BabyDiary.mdb"}) {
        const auto expected = libmdbRows(oldFile(name));
        auto file = JetFile::open(oldFile(name));
        ASSERT_TRUE(file) << name;
        std::size_t compared = 0;
        std::map<std::string, std::vector<std::string_view>> columnsOf = {
            {"home_sz", kEntryColumns},
            {"home_zbname", {"id", "name", "pass", "birth", "sxy", "pics"}},
            {"home_texts", {"id", "MyTexts", "ModifyTime", "Mypass"}},
            {"home_names", {"id", "操作员名字", "操作员点击数"}},
            {"home_cyzc", {"我的编号", "常用支出事件", "支出事件点击数"}},
            {"home_cysr", {"我的编号", "常用收入事件", "收入事件点击数"}},
            {"home_cyjezc", {"我的编号", "常用金额", "金额点击数"}},
            {"home_cyjesr", {"我的编号", "常用金额", "金额点击数"}},
            {"home_phones", {"id", "myphone", "myname"}},
            {"DiaryList", {"id", "DiaryContent", "CreatDate", "LastModifyTime"}},
        };
        for (const auto& [table, columns] : columnsOf) {
            // A ledger has no DiaryList and the diary has no ledger tables, so absent tables are
            // skipped.
            if (!file->hasTable(table)) continue;
            for (const auto& row : rowsOf(*file, table, columns)) {
                std::vector<std::string> shown;
                for (const JetValue& value : row) shown.push_back(asLibmdbShowsIt(value));
                const auto found = expected.find(table + " " + shown[0]);
                ASSERT_NE(found, expected.end()) << name << " " << table << " " << shown[0];
                EXPECT_EQ(shown, found->second) << name << " " << table << " " << shown[0];
                ++compared;
            }
        }
        EXPECT_EQ(compared, expected.size()) << name;
    }
}

// A copy of the family ledger (or another test file) with bytes put over part of it.
std::string spoilt(const testing::TempFolder& folder, std::size_t at, const std::string& bytes,
                   const std::string& name = "family-ledger.mdb") {
    // The overwrite keeps the length, so the file stays the same size with only the given bytes
    // changed. Every call writes spoilt.mdb in the folder, replacing any earlier one.
    std::string data = testing::readBytes(oldFile(name));
    data.replace(at, bytes.size(), bytes);
    const std::string path = folder.file("spoilt.mdb");
    testing::writeBytes(path, data);
    return path;
}

// A plain text file and a new-format ledger are not old-format and are refused. A file cut to
// 100,000 bytes and one with a spoilt row table are still recognised as old-format, but reading
// them must fail as damaged. Every message must name the path.
TEST(JetFile, RefusesForeignAndDamagedFilesNamingThem) {
    testing::TempFolder folder;
    const std::string family = testing::readBytes(oldFile("family-ledger.mdb"));
    const std::string text = folder.file("notes.mdb");
    testing::writeBytes(text, "not a database at all, though it is long enough to have a header");
    const std::string ledger = folder.file("baby.mdb");
    ASSERT_TRUE(writeLedgerTemplate(ledger));
    const std::string cut = folder.file("cut.mdb");
    testing::writeBytes(cut, family.substr(0, 100000));
    // Page 63 holds 34 entries; its row table now points past the page's end.
    std::string pastTheEnd;
    for (int i = 0; i < 20; ++i) pastTheEnd += "\xff\x1f";
    // Pages are 4096 bytes, and byte 14 of page 63 is where the row table's two-byte entries
    // begin, after the row count at byte 12, so 20 entries are overwritten.
    const std::string rowTable = spoilt(folder, 63 * 4096 + 14, pastTheEnd);
    const struct {
        std::string path;
        bool oldFormat;
        StatusCode code;
    } cases[] = {
        {text, false, StatusCode::Refused},
        {ledger, false, StatusCode::Refused},
        {cut, true, StatusCode::Damaged},
        {rowTable, true, StatusCode::Damaged},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOldFormatFile(c.path), c.oldFormat) << c.path;
        Status read = Status::ok();
        // Some files already fail to open; for the rest the damage only shows while home_sz is
        // read.
        if (auto file = JetFile::open(c.path); !file) {
            read = file.status();
        } else {
            read = file->forEachRow("home_sz", kEntryColumns,
                                    [](std::vector<JetValue>&) { return Status::ok(); });
        }
        EXPECT_EQ(read.code(), c.code) << c.path << ": " << read.message();
        EXPECT_NE(read.message().find(c.path), std::string::npos) << read.message();
    }
}

TEST(JetFile, RefusesLongValuesWhosePageChainLoopsOrOverruns) {
    // Where a long value's chain goes next: the first 4 bytes of each of its
    // rows, as a row number in the low byte and the page above it. The
    // 20,000-character note of odd-ledger.mdb runs over pages 58 to 67, one
    // row each; the child's photo in family-ledger.mdb over pages 52 and 53.
    const auto pointer = [](unsigned page) {
        // Example: pointer(5000) gives the bytes 0, 0x88, 0x13, 0, since 5000 is 0x1388; row 0 of
        // that page.
        return std::string{'\0', static_cast<char>(page), static_cast<char>(page >> 8), '\0'};
    };
    // The damaged files still open, so each error must come from following the chain. Pointing a
    // page at itself or back at the page before is a loop. Running past the file's end is
    // incomplete. Ending on another value's row gives a wrong length. Each message must contain
    // the path and the given word.
    const struct {
        const char* name;
        std::size_t at;  // the row's first byte
        std::string next;
        const char* table;
        std::vector<std::string_view> columns;
        const char* what;
    } cases[] = {
        {"odd-ledger.mdb", 60 * 4096 + 20, pointer(60), "home_sz", kEntryColumns, "绕回"},
        {"odd-ledger.mdb", 60 * 4096 + 20, pointer(59), "home_sz", kEntryColumns, "绕回"},
        // The last page goes on to another long value's row.
        {"odd-ledger.mdb", 67 * 4096 + 740, pointer(22), "home_sz", kEntryColumns, "长度"},
        {"odd-ledger.mdb", 60 * 4096 + 20, pointer(5000), "home_sz", kEntryColumns, "不完整"},
        {"family-ledger.mdb", 53 * 4096 + 1117, pointer(52), "home_zbname", {"id", "pics"}, "长度"},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so a failure cannot come from the previous case's file.
        testing::TempFolder folder;
        const std::string path = spoilt(folder, c.at, c.next, c.name);
        auto file = JetFile::open(path);
        ASSERT_TRUE(file) << file.status().message();
        const Status read = file->forEachRow(c.table, c.columns,
                                             [](std::vector<JetValue>&) { return Status::ok(); });
        EXPECT_EQ(read.code(), StatusCode::Damaged)
            << c.name << " " << c.at << ": " << read.message();
        EXPECT_NE(read.message().find(path), std::string::npos) << read.message();
        EXPECT_NE(read.message().find(c.what), std::string::npos) << read.message();
    }
}

// A FIFO would block a plain open until a writer appears, and a folder cannot be read as a file.
// Both must be refused at once, with the message "<path> 不是普通文件", by the format check,
// JetFile::open and peekOldLedger.
TEST(JetFile, NeverWaitsOnWhatIsNoRegularFile) {
    testing::TempFolder folder;
    const std::string fifo = folder.file("baby.mdb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string sub = folder.file("folder.mdb");
    ASSERT_TRUE(makeFolders(sub));
    for (const std::string& path : {fifo, sub}) {
        EXPECT_FALSE(isOldFormatFile(path));
        std::vector<Status> refusals = {JetFile::open(path).status(), peekOldLedger(path).status()};
        // SQLite says itself that a folder is one.
        if (path == fifo) refusals.push_back(readLedgerProfile(path).status());
        for (const Status& refused : refusals) {
            EXPECT_EQ(refused.code(), StatusCode::Refused) << refused.message();
            EXPECT_NE(refused.message().find(path + " 不是普通文件"), std::string::npos)
                << refused.message();
        }
    }
}

TEST(JetFile, ACutFileIsDamagedNotForeign) {
    testing::TempFolder folder;
    const std::string family = testing::readBytes(oldFile("family-ledger.mdb"));
    // The family ledger is exactly 83 pages of 4096 bytes, so each cut below ends on a page
    // boundary before the end.
    ASSERT_EQ(family.size(), 83u * 4096);
    for (std::size_t pages : {4u, 12u, 40u, 82u}) {
        const std::string cut = folder.file(std::to_string(pages) + ".mdb");
        testing::writeBytes(cut, family.substr(0, pages * 4096));
        Status read = Status::ok();
        if (auto file = openOldLedger(cut); !file) {
            read = file.status();
        } else {
            for (const auto& table : oldLedgerTables()) {
                // Reading stops at the first failing table and keeps its status. A cut file must
                // then be reported as damaged ("<path> 已损坏"), never as a foreign file.
                if (read) {
                    read = file->forEachRow(table.name, table.columns,
                                            [](std::vector<JetValue>&) { return Status::ok(); });
                }
            }
        }
        EXPECT_EQ(read.code(), StatusCode::Damaged) << pages << ": " << read.message();
        EXPECT_NE(read.message().find(cut + " 已损坏"), std::string::npos) << read.message();
    }
}

}  // namespace
}  // namespace pennywren
