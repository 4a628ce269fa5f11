#pragma once

#include <string>
#include <vector>

#include "ledger/current_ledger.h"
#include "platform/date_time.h"
#include "platform/settings.h"

namespace pennywren {

// The program's last steps, in this order: the ledger closed, so that its
// file can be copied whole; the report pages removed; the window's state
// ("窗口状态") kept for the next start; then the backup steps, the deletion of
// old backups and the backup of the ledger (backupOnExit). Each step runs even
// when an earlier one failed; the failures come back in order. A failed
// deletion of old backups and a failed backup are also remembered, each on its
// own, to be told at the next start.
std::vector<std::string> runExitSteps(CurrentLedger& ledger, const Settings& settings,
                                      const std::string& dataFolder, int windowState,
                                      const DateTime& now);

}  // namespace pennywren
