#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "platform/settings.h"
#include "platform/status.h"

namespace pennywren {

// dataFolder + "/Bak/"
std::string backupFolderOf(const std::string& dataFolder);

// "2010年5月19日8时5分9秒.mdb": the moment of the backup, in the long form.
std::string backupFileName(const DateTime& moment);

// The moment a backup's file name stands for; nothing for any other name
// (letter case of ".mdb" ignored).
std::optional<DateTime> backupMoment(std::string_view fileName);

// Deletes the backups made more than seven whole days before now, except the
// newest one, so a family that has not used the program for weeks keeps its
// last copy. Files whose names are no backup names are left alone. Fails when
// the folder cannot be read (a missing one holds nothing to delete) or a
// backup cannot be deleted; the others are deleted all the same.
Status rotateBackups(const std::string& folder, const DateTime& now);

// Removes what backups killed midway left in the folder: the unfinished copy
// and its journal, both temporary files of a process no longer running, or
// "<name>.mdb.part" and "<name>.mdb.part-journal" as earlier versions named them.
void removeUnfinishedBackups(const std::string& folder);

// Copies the ledger into the folder under the moment's name through SQLite's
// online backup (consistent while another connection writes), checked whole
// before it takes its name.
Status backupLedger(const std::string& ledgerPath, const std::string& folder, const DateTime& now);

// What the backup steps of an exit came to, each step on its own, so a
// rotation that failed never makes the backup after it look failed.
struct [[nodiscard]] ExitBackup {
    Status rotation = Status::ok();  // ok when not asked for
    Status backup = Status::ok();    // ok when none was due
};

// The backup steps of the program's end, as the three backup settings say:
// rotation, then at most one backup (per day when asked), made whatever the
// rotation came to. Only a backup that succeeded is recorded as the day's. A
// step that fails has its reason remembered for the next start
// (takeBackupFailure, takeRotationFailure); a step that succeeds forgets the
// failure its last run left.
ExitBackup backupOnExit(const Settings& settings, const std::string& dataFolder,
                        const std::string& ledgerPath, const DateTime& now);

// The reason the backup of an earlier exit failed, once: it is forgotten
// when taken, and when a later backup succeeds.
std::optional<std::string> takeBackupFailure(const Settings& settings);
// The reason the rotation of an earlier exit failed, the same way.
std::optional<std::string> takeRotationFailure(const Settings& settings);

// A backup as the restore list shows it.
struct BackupFile {
    std::string path;
    std::string name;
    DateTime made;
    long long bytes = 0;
    long long entries = -1;  // -1 when the file cannot be read as a ledger
    std::string ledgerName;  // the name of the ledger it holds; empty when unreadable
};

// The backups in the folder, newest first.
std::vector<BackupFile> listBackups(const std::string& folder);

// Copies the backup into the ledgers' folder as a new ledger ("恢复
// 2010年5月19日8时5分9秒.mdb", numbered when taken), never over a file
// that is there; returns its path.
Result<std::string> restoreBackup(const std::string& backupPath, const std::string& ledgerFolder);

}  // namespace pennywren
