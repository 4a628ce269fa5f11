#pragma once

#include <string>

#include "migration/migration_progress.h"
#include "migration/migration_report.h"
#include "platform/status.h"

namespace pennywren {

// Turns the old-format diary at `oldPath` (its table DiaryList) into the
// program's diary at `targetPath`, each note under its id with its text and
// its creation and modification times, the old file's bytes kept in
// `bakFolder`: the same steps, refusals and guarantees as migrateLedger.
Result<DiaryMigrationReport> migrateDiary(const std::string& oldPath, const std::string& targetPath,
                                          const std::string& bakFolder,
                                          const MigrationProgress& progress = {});

}  // namespace pennywren
