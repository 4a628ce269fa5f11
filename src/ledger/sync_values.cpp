/*
 * Reads, writes and forgets rows of the ledger's own key/value table through the caller's cursor.
 * Its statements are built once, and keys and values are bound as parameters, never spliced into
 * the SQL text.
 */
#include "ledger/sync_values.h"

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

Result<std::map<std::string, std::string>> readSyncValues(LedgerCursor& cursor) {
    std::map<std::string, std::string> values;
    const Status read = cursor.forEachRow(
        sqlText({"SELECT \"键\", \"值\" FROM ", schema::kSyncTable}), {},
        [&](const RowReader& row) { values[std::string(row.text(0))] = row.text(1); });
    if (!read) return read;
    return values;
}

Result<std::string> readSyncValue(LedgerCursor& cursor, std::string_view key) {
    static const std::string select =
        sqlText({"SELECT \"值\" FROM ", schema::kSyncTable, " WHERE \"键\" = ?"});
    // Stays empty when no row matches, so a missing key and an empty stored value read alike.
    std::string value;
    const Status read =
        cursor.forEachRow(select, {key}, [&](const RowReader& row) { value = row.text(0); });
    if (!read) return read;
    return value;
}

Status keepSyncValue(LedgerCursor& cursor, std::string_view key, const std::string& value) {
    static const std::string keep =
        sqlText({"INSERT OR REPLACE INTO ", schema::kSyncTable, " (\"键\", \"值\") VALUES (?, ?)"});
    return cursor.run(keep, {key, value});
}

Status forgetSyncValues(LedgerCursor& cursor, const std::vector<std::string_view>& keys) {
    static const std::string forget =
        sqlText({"DELETE FROM ", schema::kSyncTable, " WHERE \"键\" = ?"});
    for (std::string_view key : keys) {
        // Stops at the first failing delete; keys deleted before it stay deleted unless the
        // caller's transaction is rolled back.
        if (Status forgot = cursor.run(forget, {key}); !forgot) return forgot;
    }
    return Status::ok();
}

}  // namespace pennywren
