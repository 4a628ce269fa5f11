#pragma once

#include "ledger/ledger_store.h"
#include "migration/jet_file.h"
#include "migration/migration_progress.h"
#include "migration/migration_report.h"

namespace pennywren {

// Copies every table of the old ledger into the connected new one (the ledger
// template), brought to the current layout first, in one transaction:
// every row under its own id with every column as it was, except that
// passwords become the hashes of their case-folded text, a notepad with a
// password has its text sealed under it, text counts of the income amounts
// become numbers, and an entry's value that is no number (NaN) becomes NULL. The month totals are
// settled, and the tables' autonumbers go on where the old ones stopped. Fills the report but its
// paths.
Status copyLedger(JetFile& old, LedgerStore& store, const MigrationProgress& progress,
                  LedgerMigrationReport& report);

}  // namespace pennywren
