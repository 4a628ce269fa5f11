/*
 * Drives one ledger's migration: opens the old file, lists the parts the new ledger cannot hold,
 * then lets buildAndPlace run copyLedger into the fresh store before taking the placed and kept
 * paths into the report.
 */
#include "migration/ledger_migration.h"

#include "ledger/templates.h"
#include "migration/ledger_copy.h"
#include "migration/migration_steps.h"
#include "migration/old_ledger.h"

namespace pennywren {

Result<LedgerMigrationReport> migrateLedger(const std::string& oldPath,
                                            const std::string& targetPath,
                                            const std::string& bakFolder,
                                            const MigrationProgress& progress) {
    auto old = openOldLedger(oldPath);
    if (!old) return old.status();
    LedgerMigrationReport report;
    // Checked before anything is built, so a failure here returns with no file written.
    auto notTakenOver = partsNotTakenOver(*old);
    if (!notTakenOver) return notTakenOver.status();
    report.notTakenOver = std::move(notTakenOver).value();
    auto placed = buildAndPlace(
        oldPath, targetPath, bakFolder, ledgerTemplate(),
        [&](LedgerStore& store) { return copyLedger(*old, store, progress, report); });
    if (!placed) return placed.status();
    report.ledgerPath = placed->path;
    report.originalPath = placed->originalPath;
    return report;
}

}  // namespace pennywren
