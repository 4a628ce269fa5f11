/*
 * Exposes the profile and notepad tables to sharing, each through the row with the smallest id,
 * plus two sync-value keys per table. One key is a changed-here flag and the other holds the last
 * change's time as millis.counter.computer text. readRowValues and writeRowState pair values with
 * columns in the order sharedRowColumns gives. writeRowState takes in another computer's values,
 * stamps its time through keepRowSent and then restores the changed flag it read beforehand,
 * because keepRowSent clears it.
 */
#include "sharing/shared_rows.h"

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/sync_values.h"

namespace pennywren {

namespace {

// Where one shared row lives: its table and the two sync-value keys that track it.
struct RowPlace {
    std::string_view table;
    std::string_view changedKey;  // "1" while changed here and not sent
    std::string_view timeKey;     // millis.counter.computer of the last change
};

// Any value other than Profile maps to the notepad.
RowPlace placeOf(SharedRow row) {
    return row == SharedRow::Profile ? RowPlace{schema::kProfileTable, "资料待发", "资料时间"}
                                     : RowPlace{schema::kNotepadTable, "记事本待发", "记事本时间"};
}

// Targets the row with the smallest id. On an empty table the subquery yields NULL and nothing
// matches, so reads return no values and updates change nothing.
std::string rowCondition(std::string_view table) {
    return sqlText({"id = (SELECT min(id) FROM ", table, ")"});
}

}  // namespace

const std::vector<std::string_view>& sharedRowColumns(SharedRow row) {
    static const std::vector<std::string_view> profile = {
        schema::profile::kName, schema::profile::kPassword, schema::profile::kBirth,
        schema::profile::kSex, schema::profile::kPhoto};
    // The order here is the order of record values, so reordering would pair values with the wrong
    // columns.
    static const std::vector<std::string_view> notepad = {"MyTexts", "ModifyTime", "Mypass"};
    return row == SharedRow::Profile ? profile : notepad;
}

Result<bool> rowChangedHere(LedgerCursor& cursor, SharedRow row) {
    // A missing flag reads as empty, which is not "1", so the row counts as unchanged.
    auto value = readSyncValue(cursor, placeOf(row).changedKey);
    if (!value) return value.status();
    return *value == "1";
}

Status markRowChanged(LedgerCursor& cursor, SharedRow row, bool changed) {
    return keepSyncValue(cursor, placeOf(row).changedKey, changed ? "1" : "0");
}

Result<std::vector<SqlValue>> readRowValues(LedgerCursor& cursor, SharedRow row) {
    std::string columns;
    for (std::string_view column : sharedRowColumns(row)) {
        // Quotes each name and joins with commas; for the notepad this gives "MyTexts",
        // "ModifyTime", "Mypass".
        columns += (columns.empty() ? "\"" : ", \"") + std::string(column) + "\"";
    }
    std::vector<SqlValue> values;
    const Status read = cursor.forEachRow(sqlText({"SELECT ", columns, " FROM ", placeOf(row).table,
                                                   " WHERE ", rowCondition(placeOf(row).table)}),
                                          {}, [&](const RowReader& reader) {
                                              // Values are appended in column order, matching
                                              // sharedRowColumns.
                                              for (int c = 0; c < reader.columnCount(); ++c)
                                                  values.push_back(reader.value(c));
                                          });
    if (!read) return read;
    return values;
}

Result<HybridTime> readRowTime(LedgerCursor& cursor, SharedRow row) {
    auto text = readSyncValue(cursor, placeOf(row).timeKey);
    if (!text) return text.status();
    HybridTime time;
    // The second dot is searched after the first, so a computer id that contains dots stays whole.
    // Text with fewer than two dots, including an empty value, gives a default HybridTime. For
    // example, "1500.3.pc1" gives millis 1500, counter 3 and computer "pc1".
    const std::size_t first = text->find('.');
    const std::size_t second = text->find('.', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos) return time;
    time.millis = std::atoll(text->substr(0, first).c_str());
    // atoll stops at the second dot, so only the counter digits are read.
    time.counter = static_cast<std::uint32_t>(std::atoll(text->substr(first + 1).c_str()));
    time.computer = text->substr(second + 1);
    return time;
}

Status keepRowSent(LedgerCursor& cursor, SharedRow row, const HybridTime& when) {
    const RowPlace place = placeOf(row);
    const std::string time =
        std::to_string(when.millis) + "." + std::to_string(when.counter) + "." + when.computer;
    if (Status kept = keepSyncValue(cursor, place.timeKey, time); !kept) return kept;
    // The time is stamped before the flag is cleared, so a failed stamp leaves the row still
    // marked changed.
    return markRowChanged(cursor, row, false);
}

Status writeRowState(LedgerCursor& cursor, const SharedRowState& state) {
    const std::vector<std::string_view>& columns = sharedRowColumns(state.row);
    // Checked before any write, so a short or long record changes nothing.
    if (state.values.size() != columns.size()) {
        return Status::damaged("共享记录中的资料或记事本不完整");
    }
    // Read before keepRowSent resets the flag, so a local change made meanwhile can be marked
    // again at the end.
    auto changedHere = rowChangedHere(cursor, state.row);
    if (!changedHere) return changedHere.status();
    std::string assignments;
    for (std::string_view column : columns) {
        assignments += (assignments.empty() ? "\"" : ", \"") + std::string(column) + "\" = ?";
    }
    const RowPlace place = placeOf(state.row);
    // state.values binds to the placeholders in column order.
    if (Status written = cursor.run(sqlText({"UPDATE ", place.table, " SET ", assignments,
                                             " WHERE ", rowCondition(place.table)}),
                                    state.values);
        !written) {
        return written;
    }
    if (Status kept = keepRowSent(cursor, state.row, state.changed); !kept) return kept;
    return markRowChanged(cursor, state.row, *changedHere);
}

}  // namespace pennywren
