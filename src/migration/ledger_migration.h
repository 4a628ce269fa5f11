#pragma once

#include <string>

#include "migration/migration_progress.h"
#include "migration/migration_report.h"
#include "platform/status.h"

namespace pennywren {

// Turns the old-format ledger at `oldPath` into a ledger of the program at
// `targetPath` with every row and column of every table (see copyLedger),
// built beside the target and renamed there only when whole. The old file's
// bytes are kept in `bakFolder` as "<name> 旧格式原件.mdb" (keepOriginal).
//
// The target is either the old file itself, which the new ledger then
// replaces (the usual case: a ledger of the Data folder), or a path where
// nothing is: importing a file from elsewhere, whose original stays where it
// was (`bakFolder` may then be empty). A file at the target is never
// overwritten, so migrating the same file twice cannot make a second ledger,
// and a migration stopped before its end and run again reuses the kept
// original instead of keeping a second one.
//
// Refused, with nothing written, when the old file is no Jet 3/4 ledger or is
// damaged; Cancelled when `progress` says stop. It may run on a worker thread,
// which then also calls `progress`; it takes no state of the program. Any failure or a cancel
// leaves the old file and the target untouched and no new file.
Result<LedgerMigrationReport> migrateLedger(const std::string& oldPath,
                                            const std::string& targetPath,
                                            const std::string& bakFolder,
                                            const MigrationProgress& progress = {});

}  // namespace pennywren
