/*
 * Describes which tables and columns of an old Jet-format ledger are carried over, and reads just
 * enough of such a file for the catalogue and the password check. The table list is one static
 * vector whose positions the accessors index directly, so its order and the subspan bounds must
 * change together. openOldLedger is the gate that every reader here goes through, and readPeek
 * takes the name and password from the profile row with the lowest id. partsNotTakenOver compares
 * the file's own tables and columns against the list, ignoring ASCII letter case.
 */
#include "migration/old_ledger.h"

#include <algorithm>
#include <limits>

#include "ledger/ledger_access.h"
#include "ledger/ledger_schema.h"
#include "ledger/text_helpers.h"
#include "platform/ascii_case.h"
#include "platform/sealed_text.h"

namespace pennywren {

namespace {

namespace entry = schema::entry;
namespace profile = schema::profile;

// The first profile row (the lowest id): name and plain-text password.
Result<OldLedgerPeek> readPeek(JetFile& file, std::string* password) {
    OldLedgerPeek peek;
    // Starting at the largest value lets the first row with an integer id win; a later row
    // replaces it only with a strictly lower id, so ids 5, 2, 7 pick row 2 and a duplicate id
    // keeps the row read first. Rows whose id is not an integer are skipped.
    long long first = std::numeric_limits<long long>::max();
    const Status read =
        file.forEachRow(schema::kProfileTable, {"id", profile::kName, profile::kPassword},
                        [&](std::vector<JetValue>& row) {
                            const auto* id = std::get_if<long long>(&row[0]);
                            if (!id || *id >= first) return Status::ok();
                            first = *id;
                            const auto* name = std::get_if<std::string>(&row[1]);
                            const auto* pass = std::get_if<std::string>(&row[2]);
                            // A name that is missing or not text becomes empty, which
                            // listOldLedgers then replaces with the file name.
                            peek.name = name ? *name : "";
                            peek.hasPassword = pass && !pass->empty();
                            // The plain-text password is copied out only when the caller passes
                            // somewhere to put it; peekOldLedger passes null.
                            if (password) *password = pass ? *pass : "";
                            return Status::ok();
                        });
    // With no usable profile row the peek stays at its defaults: an empty name and no password.
    if (!read) return read;
    return peek;
}

}  // namespace

const std::vector<OldTable>& oldLedgerTables() {
    // The positions matter: 0 profile, 1 notepad, 2 to 6 the learned lists, 7 phones, 8 entries,
    // as the accessors below read them.
    static const std::vector<OldTable> tables = {
        {schema::kProfileTable,
         {"id", profile::kName, profile::kPassword, profile::kBirth, profile::kSex,
          profile::kPhoto}},
        {schema::kNotepadTable, {"id", "MyTexts", "ModifyTime", "Mypass"}},
        {schema::kNamesTable, {"id", "操作员名字", "操作员点击数"}},
        {schema::kExpenseNotesTable, {entry::kId, "常用支出事件", "支出事件点击数"}},
        {schema::kIncomeNotesTable, {entry::kId, "常用收入事件", "收入事件点击数"}},
        {schema::kExpenseAmountsTable, {entry::kId, "常用金额", "金额点击数"}},
        {schema::kIncomeAmountsTable, {entry::kId, "常用金额", "金额点击数"}},
        {schema::kPhonesTable, {"id", "myphone", "myname"}},
        {schema::kEntryTable,
         {entry::kId, entry::kTimestamp, entry::kExpense, entry::kIncome, entry::kNote,
          entry::kPerson, entry::kDayKey, entry::kMonthKey, entry::kYearKey, entry::kDate}},
    };
    return tables;
}

const OldTable& oldProfileTable() { return oldLedgerTables()[0]; }
const OldTable& oldNotepadTable() { return oldLedgerTables()[1]; }
std::span<const OldTable> oldLearnedLists() {
    // Offset 2 and count 5 take entries 2 to 6, the five learned lists.
    return std::span<const OldTable>(oldLedgerTables()).subspan(2, 5);
}
const OldTable& oldPhonesTable() { return oldLedgerTables()[7]; }
const OldTable& oldEntryTable() { return oldLedgerTables()[8]; }

Result<JetFile> openOldLedger(const std::string& path) {
    auto file = JetFile::open(path);
    if (!file) return file.status();
    // Only these two tables are required; any other table of the list may be absent.
    for (std::string_view table : {schema::kEntryTable, schema::kProfileTable}) {
        if (!file->hasTable(table)) {
            return Status::refused("旧格式文件 " + path + " 不是帐本: 缺少数据表 " +
                                   std::string(table) + "。");
        }
    }
    return file;
}

Result<std::vector<std::string>> partsNotTakenOver(const JetFile& file) {
    std::vector<std::string> parts;
    for (const std::string& name : file.tableNames()) {
        const auto table =
            std::find_if(oldLedgerTables().begin(), oldLedgerTables().end(),
                         [&](const OldTable& t) { return equalsIgnoringAsciiCase(t.name, name); });
        // A table the list does not know is reported once as a whole, without its columns.
        if (table == oldLedgerTables().end()) {
            parts.push_back("数据表 " + name);
            continue;
        }
        const auto columns = file.columnNames(name);
        if (!columns) return columns.status();
        for (const std::string& column : *columns) {
            // Each column of the file that is not among the carried columns is reported, compared
            // ignoring ASCII case.
            if (std::none_of(table->columns.begin(), table->columns.end(), [&](std::string_view c) {
                    return equalsIgnoringAsciiCase(c, column);
                })) {
                parts.push_back("数据表 " + name + " 的列 " + column);
            }
        }
    }
    return parts;
}

Result<OldLedgerPeek> peekOldLedger(const std::string& path) {
    auto file = openOldLedger(path);
    if (!file) return file.status();
    return readPeek(*file, nullptr);
}

std::vector<CatalogueRow> listOldLedgers(const std::string& folder) {
    std::vector<CatalogueRow> rows;
    for (const std::string& path : listFilesWithExtension(folder, "*.mdb")) {
        // A file with the extension but not in the old format is left out of the list entirely.
        if (!isOldFormatFile(path)) continue;
        const auto peek = peekOldLedger(path);
        const std::string fileName = fileNamePart(path);
        if (!peek) {
            // A file that cannot be opened as a ledger is still listed, under its file name,
            // marked "无法打开" and carrying the reason.
            rows.push_back({fileName, fileName, "无法打开", path,
                            catalogueProblem(peek.status(), path), true});
            continue;
        }
        rows.push_back({peek->name.empty() ? fileName : peek->name, fileName,
                        peek->hasPassword ? "已加密" : "未加密", path, "", true});
    }
    return rows;
}

Result<bool> oldLedgerPasswordOpens(const std::string& path, std::string_view typed) {
    auto file = openOldLedger(path);
    if (!file) return file.status();
    std::string password;
    const auto peek = readPeek(*file, &password);
    if (!peek) return peek.status();
    // A ledger without a password opens for any typed text; otherwise both sides are compared only
    // after the same folding.
    const bool opens = password.empty() || foldedPassword(password) == foldedPassword(typed);
    // The plain-text copy of the password is wiped before returning, whatever the result.
    wipeSecret(password);
    return opens;
}

}  // namespace pennywren
