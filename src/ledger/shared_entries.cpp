/*
 * Reads and writes Entries by their shared global id across three places: the entry table, the
 * bin, and the gone table. The gone table keeps only a removed Entry's id and hybrid time. Each
 * place has a select builder and a row reader that makes a SharedEntry tagged with its place.
 * Lookups by id try the places in turn, and change listings walk all three with one filter. Writes
 * bind values from valuesOf in a fixed order, so the numbered parameters line up across the insert
 * and update statements; extra parameters are appended after them.
 */
#include "ledger/shared_entries.h"

#include "ledger/entry_records.h"
#include "ledger/entry_stamps.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace {

// The values of an Entry, then its identity, in the order readValues takes them.
constexpr std::string_view kValues =
    "\"我的日期\", \"我的收入\", \"我的支出\", \"我的备注\", \"我的操作员\", \"我的日\", "
    "\"我的月\", \"我的年\", \"全局编号\", \"修改毫秒\", \"修改计数\", \"修改电脑\"";

// Only the time columns, in the order the gone table holds them after the global id.
constexpr std::string_view kStamp = "\"修改毫秒\", \"修改计数\", \"修改电脑\"";

// Reads kValues from column `at` on.
void readValues(const RowReader& row, int at, SharedEntry& shared) {
    // The offsets follow kValues exactly, so reordering that list alone would misread every
    // column. The three columns from at + 9 on form the hybrid time.
    Entry& entry = shared.entry;
    entry.dateText = row.text(at);
    entry.income = row.number(at + 1);
    entry.expense = row.number(at + 2);
    entry.note = row.text(at + 3);
    entry.person = row.text(at + 4);
    entry.dayKey = row.text(at + 5);
    entry.monthKey = row.text(at + 6);
    entry.yearKey = row.text(at + 7);
    shared.globalId = row.text(at + 8);
    shared.changed = hybridTimeAt(row, at + 9);
}

// The entry number comes first, so entryRow reads the values from column 1.
std::string entrySelect(std::string_view where) {
    return sqlText(
        {"SELECT \"我的编号\", ", kValues, " FROM ", schema::kEntryTable, " WHERE ", where});
}

std::string binSelect(std::string_view where) {
    // The bin id, old entry number and deletion time come before the values, so binRow reads the
    // values from column 3.
    return sqlText({"SELECT \"回收编号\", \"我的编号\", \"删除时间\", ", kValues, " FROM ",
                    schema::kEntryBinTable, " WHERE ", where});
}

std::string goneSelect(std::string_view where) {
    return sqlText(
        {"SELECT \"全局编号\", ", kStamp, " FROM ", schema::kGoneTable, " WHERE ", where});
}

SharedEntry entryRow(const RowReader& row) {
    SharedEntry shared;
    shared.entry.id = static_cast<int>(row.whole(0));
    readValues(row, 1, shared);
    return shared;
}

SharedEntry binRow(const RowReader& row) {
    SharedEntry shared;
    shared.place = EntryPlace::Bin;
    shared.binId = row.whole(0);
    shared.entry.id = static_cast<int>(row.whole(1));
    shared.deletedAt = row.text(2);
    readValues(row, 3, shared);
    return shared;
}

// A gone row has only an id and a time; the Entry fields keep their defaults.
SharedEntry goneRow(const RowReader& row) {
    SharedEntry shared;
    shared.place = EntryPlace::Gone;
    shared.globalId = row.text(0);
    shared.changed = hybridTimeAt(row, 1);
    return shared;
}

std::vector<SqlValue> valuesOf(const SharedEntry& shared) {
    const Entry& entry = shared.entry;
    // Thirteen values: the twelve of kValues in order, then the stored calendar day for the
    // date-time column. This makes ?1 to ?13 mean the same in every statement below.
    return {entry.dateText,
            entry.income,
            entry.expense,
            entry.note,
            entry.person,
            entry.dayKey,
            entry.monthKey,
            entry.yearKey,
            shared.globalId,
            static_cast<long long>(shared.changed.millis),
            static_cast<long long>(shared.changed.counter),
            shared.changed.computer,
            storedCalendarDay(entry)};
}

}  // namespace

Result<std::optional<SharedEntry>> readSharedEntry(LedgerCursor& cursor,
                                                   const std::string& globalId) {
    static const std::string inLedger = entrySelect("\"全局编号\" = ?");
    static const std::string inBin = binSelect("\"全局编号\" = ?");
    static const std::string gone = goneSelect("\"全局编号\" = ?");
    std::optional<SharedEntry> found;
    // The ledger is tried first, then the bin, then the gone table. The first place holding the id
    // wins, and later places are not queried.
    const std::pair<const std::string*, SharedEntry (*)(const RowReader&)> places[] = {
        {&inLedger, entryRow}, {&inBin, binRow}, {&gone, goneRow}};
    for (const auto& [sql, read] : places) {
        const Status looked = cursor.forEachRow(
            *sql, {globalId}, [&, read = read](const RowReader& row) { found = read(row); });
        if (!looked) return looked;
        if (found) break;
    }
    return found;
}

namespace {

// The changes stamped by `computer` after `after`; all of them when `computer` is none.
Status forEachChangeBy(LedgerCursor& cursor, const std::optional<std::string>& computer,
                       const HybridTime& after, const std::function<void(SharedEntry&&)>& visit) {
    // The index on the three time columns finds a computer's later changes.
    const std::string_view later = !computer ? "1"
                                             : "\"修改电脑\" = ?1 AND (\"修改毫秒\" > ?2 OR "
                                               "(\"修改毫秒\" = ?2 AND \"修改计数\" > ?3))";
    // Without a computer the filter is "1", which matches every row, and no parameters are bound.
    // With one, ?1 to ?3 keep that computer's stamps strictly later than `after`: millis compare
    // first, and the counter only on equal millis. For example, after = (1000, 2) takes (1000, 3)
    // and (1001, 0) but not (1000, 2).
    std::vector<SqlValue> params;
    if (computer) {
        params = {*computer, static_cast<long long>(after.millis),
                  static_cast<long long>(after.counter)};
    }
    // Built on each call because the filter differs; each place is listed in full before the next.
    const std::pair<std::string, SharedEntry (*)(const RowReader&)> places[] = {
        {entrySelect(later), entryRow}, {binSelect(later), binRow}, {goneSelect(later), goneRow}};
    for (const auto& [sql, read] : places) {
        const Status listed = cursor.forEachRow(
            sql, params, [&, read = read](const RowReader& row) { visit(read(row)); });
        if (!listed) return listed;
    }
    return Status::ok();
}

}  // namespace

Status forEachSharedEntry(LedgerCursor& cursor, const std::string& computer,
                          const HybridTime& after,
                          const std::function<void(SharedEntry&&)>& visit) {
    // An empty computer name means no filter, so every row in all three places is visited.
    return forEachChangeBy(cursor, computer.empty() ? std::nullopt : std::optional(computer), after,
                           visit);
}

Status forEachUnstampedEntry(LedgerCursor& cursor, const HybridTime& after,
                             const std::function<void(SharedEntry&&)>& visit) {
    // The empty string is passed as a real computer, so only rows stamped by "" are listed. That
    // is the stamp column's default for rows never stamped.
    return forEachChangeBy(cursor, std::string(), after, visit);
}

Result<std::int64_t> latestChangeMillisBy(LedgerCursor& cursor, const std::string& computer) {
    // Each table's index on the time columns answers its part at once.
    static const std::string latest =
        sqlText({"SELECT max(m) FROM (SELECT max(\"修改毫秒\") AS m FROM ", schema::kEntryTable,
                 " WHERE \"修改电脑\" = ?1 UNION ALL SELECT max(\"修改毫秒\") FROM ",
                 schema::kEntryBinTable,
                 " WHERE \"修改电脑\" = ?1 UNION ALL SELECT max(\"修改毫秒\") FROM ",
                 schema::kGoneTable, " WHERE \"修改电脑\" = ?1)"});
    // The outer max skips tables with no rows for the computer; when none has any, the query's one
    // row holds NULL.
    std::int64_t millis = 0;
    const Status read = cursor.forEachRow(latest, {computer}, [&](const RowReader& row) {
        millis = static_cast<std::int64_t>(row.whole(0));
    });
    if (!read) return read;
    return millis;
}

Result<int> insertSharedEntry(LedgerCursor& cursor, const SharedEntry& shared, int preferredId) {
    // A NULL number makes the database give the next free one.
    static const std::string insert = sqlText(
        {"INSERT INTO ", schema::kEntryTable, " (\"我的编号\", ", kValues,
         ", \"我的时间\") SELECT CASE WHEN ?14 <= 0 OR EXISTS (SELECT 1 FROM ", schema::kEntryTable,
         " WHERE \"我的编号\" = ?14) THEN NULL ELSE ?14 END, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
         "?10, ?11, ?12, ?13"});
    std::vector<SqlValue> params = valuesOf(shared);
    // ?14 is the preferred number. It is used only when it is positive and free; otherwise NULL
    // lets the database give the next number. So 0, a negative value or a number already taken all
    // get a fresh id.
    params.emplace_back(preferredId);
    const Status added = cursor.query(insert, std::move(params));
    // The id is read before the cursor closes and before the status is checked; on failure it is
    // dropped.
    const auto id = static_cast<int>(cursor.lastInsertId());
    cursor.closeCursor();
    if (!added) return added;
    return id;
}

Status overwriteSharedEntry(LedgerCursor& cursor, int id, const SharedEntry& shared) {
    static const std::string update =
        sqlText({"UPDATE ", schema::kEntryTable,
                 " SET \"我的日期\" = ?1, \"我的收入\" = ?2, \"我的支出\" = ?3, \"我的备注\" = ?4, "
                 "\"我的操作员\" = ?5, \"我的日\" = ?6, \"我的月\" = ?7, \"我的年\" = ?8, "
                 "\"全局编号\" = ?9, \"修改毫秒\" = ?10, \"修改计数\" = ?11, \"修改电脑\" = ?12, "
                 "\"我的时间\" = ?13 WHERE \"我的编号\" = ?14"});
    std::vector<SqlValue> params = valuesOf(shared);
    // The entry number follows the thirteen shared values as ?14.
    params.emplace_back(id);
    return cursor.run(update, std::move(params));
}

Result<long long> insertSharedBinned(LedgerCursor& cursor, const SharedEntry& shared, int oldId) {
    static const std::string insert = sqlText(
        {"INSERT INTO ", schema::kEntryBinTable, " (", kValues,
         ", \"我的时间\", \"我的编号\", \"删除时间\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
         "?, ?, ?, ?, ?)"});
    // The plain ? placeholders follow the column list: kValues and the calendar day, then the old
    // number and deletion time appended below.
    std::vector<SqlValue> params = valuesOf(shared);
    params.emplace_back(oldId);
    params.emplace_back(shared.deletedAt);
    const Status added = cursor.query(insert, std::move(params));
    const long long binId = cursor.lastInsertId();
    cursor.closeCursor();
    if (!added) return added;
    return binId;
}

Status overwriteSharedBinned(LedgerCursor& cursor, long long binId, const SharedEntry& shared) {
    static const std::string update =
        sqlText({"UPDATE ", schema::kEntryBinTable,
                 " SET \"我的日期\" = ?1, \"我的收入\" = ?2, \"我的支出\" = ?3, \"我的备注\" = ?4, "
                 "\"我的操作员\" = ?5, \"我的日\" = ?6, \"我的月\" = ?7, \"我的年\" = ?8, "
                 "\"全局编号\" = ?9, \"修改毫秒\" = ?10, \"修改计数\" = ?11, \"修改电脑\" = ?12, "
                 "\"我的时间\" = ?13, \"删除时间\" = ?14 WHERE \"回收编号\" = ?15"});
    std::vector<SqlValue> params = valuesOf(shared);
    // The deletion time is ?14 and the bin id ?15, after valuesOf's thirteen.
    params.emplace_back(shared.deletedAt);
    params.emplace_back(binId);
    return cursor.run(update, std::move(params));
}

Status dropEntryRow(LedgerCursor& cursor, int id) {
    static const std::string drop =
        sqlText({"DELETE FROM ", schema::kEntryTable, " WHERE \"我的编号\" = ?"});
    return cursor.run(drop, {id});
}

Status dropBinnedRow(LedgerCursor& cursor, long long binId) {
    static const std::string drop =
        sqlText({"DELETE FROM ", schema::kEntryBinTable, " WHERE \"回收编号\" = ?"});
    return cursor.run(drop, {binId});
}

Status markSharedGone(LedgerCursor& cursor, const std::string& globalId, const HybridTime& when) {
    // INSERT OR REPLACE on the global id keeps one gone row per Entry, holding the time from the
    // latest call.
    static const std::string mark = sqlText({"INSERT OR REPLACE INTO ", schema::kGoneTable,
                                             " (\"全局编号\", ", kStamp, ") VALUES (?, ?, ?, ?)"});
    return cursor.run(mark, {globalId, static_cast<long long>(when.millis),
                             static_cast<long long>(when.counter), when.computer});
}

Status forgetGone(LedgerCursor& cursor, const std::string& globalId) {
    static const std::string forget =
        sqlText({"DELETE FROM ", schema::kGoneTable, " WHERE \"全局编号\" = ?"});
    // After this the id is no longer reported as gone; readSharedEntry finds it only in the ledger
    // or the bin.
    return cursor.run(forget, {globalId});
}

}  // namespace pennywren
