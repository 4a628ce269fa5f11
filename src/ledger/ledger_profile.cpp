#include "ledger/ledger_profile.h"

#include "ledger/ledger_schema.h"

namespace pennywren {

Result<LedgerProfile> readProfile(LedgerCursor& cursor) {
    const Status opened = cursor.openTable(schema::kProfileTable);
    if (!opened) return Status::error("不是有效的帐本文件: " + opened.message());
    LedgerProfile profile;
    profile.name = cursor.getText(schema::profile::kName);
    profile.password = cursor.getText(schema::profile::kPassword);
    profile.birth = cursor.getText(schema::profile::kBirth);
    profile.sex = cursor.getText(schema::profile::kSex);
    cursor.closeCursor();
    return profile;
}

Result<LedgerProfile> readCurrentProfile(LedgerStore& store, LedgerCursor& cursor,
                                         const std::string& path) {
    if (!store.isConnected()) {
        if (Status connected = store.connect(path); !connected) return connected;
    }
    store.bindCursor(cursor);
    auto profile = readProfile(cursor);
    if (!profile) return Status::error("无法读取帐本 " + path + ": " + profile.status().message());
    return profile;
}

}  // namespace pennywren
