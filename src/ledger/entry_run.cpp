/*
 * Fingerprints Entries added under consecutive numbers, so that a later check can tell whether
 * they are still stored exactly as they were added, and removes them again by number range.
 * extendRun folds each Entry into the run's digest field by field, always in the same order.
 * runIsUnchanged rebuilds a fresh EntryRun from the rows now found in the run's id range, in id
 * order. It then compares the whole struct with the kept one, so a changed field, a missing first
 * or last row or any missing row in between alters firstId, lastId or the digest. removeRun
 * deletes that same range.
 */
#include "ledger/entry_run.h"

#include <cstring>
#include <string>

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace {

// Example: fields "ab","c" digest as "2:ab" then "1:c", while "a","bc" digest as "1:a" then
// "2:bc", so the two never collide by concatenation.
std::uint64_t withText(std::uint64_t digest, std::string_view text) {
    // The length first, so that moving a character between fields changes the digest.
    return digestOf(text, digestOf(std::to_string(text.size()) + ":", digest));
}

// Hashes the double's raw bytes, so two values digest alike only when their bit patterns match; -0
// and 0 compare equal but have different bytes.
std::uint64_t withNumber(std::uint64_t digest, double value) {
    const double normal = value == 0 ? 0.0 : value;  // SQLite gives -0 back as 0
    char bytes[sizeof normal];
    std::memcpy(bytes, &normal, sizeof normal);
    return digestOf(std::string_view(bytes, sizeof bytes), digest);
}

// Both the kept run and the rebuilt one go through this, so the field order only has to stay
// fixed.
std::uint64_t withEntry(std::uint64_t digest, const Entry& entry) {
    digest = withText(digest, std::to_string(entry.id));
    digest = withText(digest, entry.dateText);
    digest = withNumber(digest, entry.income);
    digest = withNumber(digest, entry.expense);
    for (const std::string* text :
         {&entry.note, &entry.person, &entry.dayKey, &entry.monthKey, &entry.yearKey}) {
        digest = withText(digest, *text);
    }
    return digest;
}

}  // namespace

void extendRun(EntryRun& run, const Entry& entry) {
    // Only the default state (0, -1) has lastId below firstId, so the first Entry sets firstId;
    // each later Entry only moves lastId.
    if (run.lastId < run.firstId) run.firstId = entry.id;
    run.lastId = entry.id;
    run.digest = withEntry(run.digest, entry);
}

Result<bool> runIsUnchanged(LedgerCursor& cursor, const EntryRun& run) {
    EntryRun found;
    const Status read = cursor.forEachRow(
        sqlText({"SELECT 我的编号, 我的日期, 我的收入, 我的支出, 我的备注, 我的操作员, 我的日, "
                 "我的月, 我的年 FROM ",
                 schema::kEntryTable, " WHERE 我的编号 BETWEEN ? AND ? ORDER BY 我的编号"}),
        {run.firstId, run.lastId}, [&](const RowReader& row) {
            // The Entry is built positionally, so the SELECT's column order must follow Entry's
            // member order.
            extendRun(found, {static_cast<int>(row.whole(0)), std::string(row.text(1)),
                              row.number(2), row.number(3), std::string(row.text(4)),
                              std::string(row.text(5)), std::string(row.text(6)),
                              std::string(row.text(7)), std::string(row.text(8))});
        });
    // An empty run asks for BETWEEN 0 AND -1, finds nothing, stays default and so compares equal:
    // true.
    if (!read) return read;
    return found == run;
}

Status removeRun(LedgerCursor& cursor, const EntryRun& run) {
    const Status removed = cursor.query(
        sqlText({"DELETE FROM ", schema::kEntryTable, " WHERE 我的编号 BETWEEN ? AND ?"}),
        {run.firstId, run.lastId});
    // query() may keep a row; closing keeps the promise that each call leaves the cursor closed.
    cursor.closeCursor();
    return removed;
}

}  // namespace pennywren
