/*
 * Reads and writes single rows of the entry table through the caller's cursor, deriving the day,
 * month and year keys and the stored calendar day from an Entry's timestamp text. makeEntry()
 * builds an Entry with those keys. addEntry(), changeEntry() and putEntryBack() bind them in each
 * statement's own column order, and entryAt() turns the cursor's current row back into an Entry.
 * Each write closes the cursor before returning, even on failure.
 */
#include "ledger/entry_records.h"

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace col = schema::entry;

namespace {

// The calendar date the range queries test, at midnight.
DateTime calendarDateOf(const Entry& entry) { return dateOnly(textToDateTime(entry.dateText)); }

}  // namespace

std::string storedCalendarDay(const Entry& entry) {
    // The time of day is cut off, so an Entry at 2010/05/19 08:05:09 stores 2010-05-19 00:00:00 in
    // 我的时间.
    return storedDateTimeText(calendarDateOf(entry));
}

Entry makeEntry(const DateTime& when, double income, double expense, std::string note,
                std::string person) {
    Entry entry;
    entry.dateText = timestampText(when);
    entry.income = income;
    entry.expense = expense;
    entry.note = std::move(note);
    entry.person = std::move(person);
    // The keys are cut from the text just made, so they always agree with dateText.
    const DateKeys keys = dateKeysOf(entry.dateText);
    entry.dayKey = keys.day;
    entry.monthKey = keys.month;
    entry.yearKey = keys.year;
    return entry;
}

Result<int> addEntry(LedgerCursor& cursor, const Entry& entry) {
    static const std::string insert =
        sqlText({"INSERT INTO ", schema::kEntryTable,
                 " (我的日期, 我的收入, 我的支出, 我的备注, 我的操作员, 我的日, 我的月, 我的年, "
                 "我的时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"});
    const Status saved = cursor.query(
        insert, {entry.dateText, entry.income, entry.expense, entry.note, entry.person,
                 entry.dayKey, entry.monthKey, entry.yearKey, storedCalendarDay(entry)});
    // The id is read and the cursor closed before the status is tested, so the cursor is closed on
    // failure too; the id is then dropped.
    const auto id = static_cast<int>(cursor.lastInsertId());
    cursor.closeCursor();
    if (!saved) return saved;
    return id;
}

Status changeEntry(LedgerCursor& cursor, const Entry& entry) {
    static const std::string update =
        sqlText({"UPDATE ", schema::kEntryTable,
                 " SET 我的日期 = ?, 我的收入 = ?, 我的支出 = ?, 我的备注 = ?, 我的操作员 = ?, "
                 "我的年 = ?, 我的月 = ?, 我的日 = ?, 我的时间 = ? WHERE 我的编号 = ?"});
    const Status changed = cursor.query(
        update, {entry.dateText, entry.income, entry.expense, entry.note, entry.person,
                 entry.yearKey, entry.monthKey, entry.dayKey, storedCalendarDay(entry), entry.id});
    const long long count = cursor.changedRowCount();
    cursor.closeCursor();
    if (!changed) return changed;
    // Zero changed rows means no Entry has that number, which is reported as not found rather than
    // as success.
    if (count == 0) return Status::notFound(kEntryGone);
    return Status::ok();
}

Result<std::optional<Entry>> readEntry(LedgerCursor& cursor, int id) {
    static const std::string select =
        sqlText({"SELECT 我的编号, 我的日期, 我的收入, 我的支出, 我的备注, 我的操作员, 我的日, "
                 "我的月, 我的年 FROM ",
                 schema::kEntryTable, " WHERE 我的编号 = ?"});
    if (Status read = cursor.query(select, {id}); !read) return read;
    std::optional<Entry> entry;
    // A missing row gives an empty optional with an ok status, which tells a missing Entry apart
    // from a read error.
    if (cursor.hasRow()) entry = entryAt(cursor);
    cursor.closeCursor();
    return entry;
}

Result<int> putEntryBack(LedgerCursor& cursor, const Entry& entry) {
    // A NULL number makes the database give the next free one.
    static const std::string insert =
        sqlText({"INSERT INTO ", schema::kEntryTable,
                 " (我的编号, 我的日期, 我的收入, 我的支出, 我的备注, 我的操作员, 我的年, 我的月, "
                 "我的日, 我的时间) SELECT CASE WHEN ?1 <= 0 OR EXISTS (SELECT 1 FROM ",
                 schema::kEntryTable,
                 " WHERE 我的编号 = ?1) THEN NULL ELSE ?1 END, ?, ?, ?, ?, ?, ?, ?, ?, ?"});
    // ?1 appears three times for entry.id, and the plain ? marks that follow are numbered on from
    // 2, so the date and values fill parameters 2 to 10. Example: id 0, or an id already taken,
    // inserts NULL and gets a new number.
    const Status added = cursor.query(
        insert, {entry.id, entry.dateText, entry.income, entry.expense, entry.note, entry.person,
                 entry.yearKey, entry.monthKey, entry.dayKey, storedCalendarDay(entry)});
    const auto id = static_cast<int>(cursor.lastInsertId());
    cursor.closeCursor();
    if (!added) return added;
    return id;
}

Status removeEntry(LedgerCursor& cursor, int id) {
    const Status removed =
        cursor.query(sqlText({"DELETE FROM ", schema::kEntryTable, " WHERE 我的编号 = ?"}), {id});
    cursor.closeCursor();
    return removed;
}

Entry entryAt(const LedgerCursor& cursor) {
    Entry entry;
    entry.id = cursor.getInt(col::kId);
    entry.dateText = cursor.getText(col::kTimestamp);
    entry.income = cursor.getNumber(col::kIncome);
    entry.expense = cursor.getNumber(col::kExpense);
    entry.note = cursor.getText(col::kNote);
    entry.person = cursor.getText(col::kPerson);
    entry.dayKey = cursor.getText(col::kDayKey);
    entry.monthKey = cursor.getText(col::kMonthKey);
    entry.yearKey = cursor.getText(col::kYearKey);
    return entry;
}

}  // namespace pennywren
