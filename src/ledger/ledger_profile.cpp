/*
 * Reads and writes the one profile row of a ledger file, which is picked as the row with the
 * lowest id in the profile table. readLedgerProfile opens its own store and passes a bound cursor
 * to readProfile. saveLedgerProfile hashes any new password first, then connects. It refuses
 * damaged files and files of a newer layout, then sets the name and password in a single UPDATE.
 */
#include "ledger/ledger_profile.h"

#include "ledger/ledger_access.h"
#include "ledger/ledger_schema.h"
#include "ledger/schema_version.h"
#include "ledger/sql_text.h"

namespace pennywren {

// Both the read and the update use this condition, so they act on the same row. On an empty table
// the subquery yields NULL and `id = NULL` matches nothing: the read then gives an empty profile,
// and the save changes zero rows.
std::string profileRowCondition() {
    return sqlText({"id = (SELECT min(id) FROM ", schema::kProfileTable, ")"});
}

Result<LedgerProfile> readProfile(LedgerCursor& cursor) {
    // Not the photo: it may be megabytes, and only the child's window shows it.
    static const std::string select =
        sqlText({"SELECT name, pass, birth, sxy FROM ", schema::kProfileTable, " WHERE ",
                 profileRowCondition()});
    const Status read = cursor.query(select);
    // A failing query means the profile table is missing, so the failure is reported as damage and
    // not passed on as a bare query error.
    if (!read) return Status::damaged("不是有效的帐本文件: " + read.message());
    LedgerProfile profile;
    profile.name = cursor.getText(schema::profile::kName);
    profile.password = cursor.getText(schema::profile::kPassword);
    profile.birth = cursor.getText(schema::profile::kBirth);
    profile.sex = cursor.getText(schema::profile::kSex);
    cursor.closeCursor();
    return profile;
}

Result<LedgerProfile> readLedgerProfile(const std::string& path) {
    LedgerStore store;
    // The store is local, so its destructor disconnects when the function returns, after
    // readProfile has copied the text out.
    if (Status connected = store.connect(path); !connected) return connected;
    LedgerCursor cursor;
    store.bindCursor(cursor);
    return readProfile(cursor);
}

Status saveLedgerProfile(const std::string& path, const std::string& name, PasswordChange change,
                         const std::string& password) {
    std::string stored;
    // Hashing comes before the file is opened, so a failed hash leaves the ledger untouched. For
    // Clear, `stored` stays empty and is bound as an empty string; coalesce keeps the old password
    // only for the NULL that Keep binds.
    if (change == PasswordChange::Set) {
        auto hashed = storedPasswordFor(password);
        if (!hashed) return hashed.status();
        stored = std::move(hashed).value();
    }
    LedgerStore store;
    if (Status connected = store.connect(path); !connected) return connected;
    // Nothing is written into a damaged ledger or one of a newer layout.
    if (Status whole = store.checkIntegrity(); !whole) return whole;
    const auto version = ledgerVersion(store);
    if (!version) return version.status();
    if (*version > kLedgerVersion) {
        return Status::refused("帐本 " + path + " 由较新版本的程序保存, 本程序不能修改它。");
    }
    LedgerCursor cursor;
    store.bindCursor(cursor);
    // A null password keeps the stored one.
    const Status saved = cursor.query(
        sqlText({"UPDATE ", schema::kProfileTable, " SET name = ?, pass = coalesce(?, pass) WHERE ",
                 profileRowCondition()}),
        {name, change == PasswordChange::Keep ? SqlValue() : SqlValue(stored)});
    if (!saved) return saved;
    // The UPDATE can succeed and still touch nothing when the condition finds no row; that is
    // reported as a ledger missing its profile record.
    if (cursor.changedRowCount() == 0) return Status::damaged("帐本 " + path + " 缺少资料记录");
    return Status::ok();
}

}  // namespace pennywren
