#include "ledger/ledger_profile.h"

#include "ledger/ledger_access.h"
#include "ledger/ledger_schema.h"
#include "ledger/schema_version.h"

namespace pennywren {

Result<LedgerProfile> readProfile(LedgerCursor& cursor) {
    const Status opened = cursor.openTable(schema::kProfileTable);
    if (!opened) return Status::damaged("不是有效的帐本文件: " + opened.message());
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
    if (Status connected = store.connect(path); !connected) return connected;
    LedgerCursor cursor;
    store.bindCursor(cursor);
    return readProfile(cursor);
}

Status saveLedgerProfile(const std::string& path, const std::string& name, PasswordChange change,
                         const std::string& password) {
    std::string stored;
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
    if (Status opened = cursor.openTable(schema::kProfileTable); !opened) return opened;
    if (cursor.atEnd()) return Status::damaged("帐本 " + path + " 缺少资料记录");
    cursor.setText(schema::profile::kName, name);
    if (change != PasswordChange::Keep) cursor.setText(schema::profile::kPassword, stored);
    return cursor.update();
}

}  // namespace pennywren
