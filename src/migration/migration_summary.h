#pragma once

#include <string>

#include "migration/migration_report.h"

namespace pennywren {

// What the user reads when a ledger's migration is done: the entries, the
// sums before and after, the photo, the notepad, the learned lists, the odd
// rows and what was done with them, what was not taken over and where the
// original went.
std::string ledgerMigrationSummary(const LedgerMigrationReport& report);
// The same for the diary: its notes and where the original went.
std::string diaryMigrationSummary(const DiaryMigrationReport& report);

}  // namespace pennywren
