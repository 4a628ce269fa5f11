#pragma once

#include "ledger/ledger_store.h"

namespace pennywren {

// The newest `count` Entries plus every Entry that shares its timestamp with
// the last of them, oldest first.
Status queryRecentEntries(LedgerCursor& cursor, int count = 100);

}  // namespace pennywren
