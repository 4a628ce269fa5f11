/*
 * Runs the program's exit steps in a fixed order without stopping at any of them, and collects the
 * messages of the steps that failed, in the order they ran.
 */
#include "app/exit_steps.h"

#include "app/appearance.h"
#include "app/backups.h"

namespace pennywren {

std::vector<std::string> runExitSteps(CurrentLedger& ledger, const Settings& settings,
                                      const std::string& dataFolder, int windowState,
                                      const DateTime& now) {
    std::vector<std::string> failures;
    const auto note = [&failures](const Status& step) {
        if (!step) failures.push_back(step.message());
    };
    // The path is read before the ledger closes and is handed to the backup, which copies the
    // closed file.
    const std::string ledgerPath = ledger.path();
    ledger.close();
    note(removeReportFolder(htmlFolderOf(dataFolder)));
    note(settings.writeSetting(setting::kWindowState, std::to_string(windowState)));
    const ExitBackup backup = backupOnExit(settings, dataFolder, ledgerPath, now);
    note(backup.rotation);
    note(backup.backup);
    return failures;
}

}  // namespace pennywren
