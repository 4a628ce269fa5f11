#pragma once

#include <string>

#include "ledger/ledger_store.h"

namespace pennywren {

// The ledger layout this program writes. Version 1 is the template's (files
// made by every earlier build say 0 or 1); version 2 adds the month totals
// that keep the summary and the list totals independent of the ledger's size;
// version 3 adds the bin of deleted Entries; version 4 gives every Entry a
// global id and the time of its last change, for sharing.
inline constexpr int kLedgerVersion = 4;

// The version the connected ledger says it has (0 and 1 both mean 1).
Result<int> ledgerVersion(LedgerStore& store);

// Brings the connected ledger to kLedgerVersion in one transaction. A ledger
// holding Entries is first copied into `backupPath` with the backup API. A
// ledger of a newer version is refused and left as it is.
Status upgradeLedger(LedgerStore& store, const std::string& backupPath);

}  // namespace pennywren
