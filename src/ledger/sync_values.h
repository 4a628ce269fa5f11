#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_store.h"

namespace pennywren {

// The ledger's own keys and values: its clock and its sharing. Each call
// leaves the cursor closed; writes run in the caller's transaction.
Result<std::map<std::string, std::string>> readSyncValues(LedgerCursor& cursor);
// Empty when the key is not kept.
Result<std::string> readSyncValue(LedgerCursor& cursor, std::string_view key);
Status keepSyncValue(LedgerCursor& cursor, std::string_view key, const std::string& value);
Status forgetSyncValues(LedgerCursor& cursor, const std::vector<std::string_view>& keys);

}  // namespace pennywren
