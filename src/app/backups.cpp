/*
 * Makes, prunes, lists and restores dated copies of a ledger in a data folder's Bak folder. A file
 * counts as a backup only when its name is exactly the long-form timestamp plus ".mdb"; backupsIn
 * and backupMoment find these for rotation and listing. backupOnExit rotates, then backs up as the
 * settings allow, remembering each step's failure in a setting that the take functions hand back
 * once.
 */
#include "app/backups.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "ledger/conversions.h"
#include "ledger/ledger_profile.h"
#include "ledger/ledger_schema.h"
#include "ledger/ledger_store.h"
#include "ledger/sql_text.h"
#include "ledger/text_helpers.h"
#include "platform/ascii_case.h"
#include "platform/failure_reasons.h"
#include "platform/files.h"
#include "platform/sqlite_connection.h"

namespace pennywren {

namespace fs = std::filesystem;

namespace {

// Rotation removes a backup more than 7 whole days old: 7 days 23 hours counts as 7 and is kept,
// while 8 days is removed.
constexpr long long kKeptDays = 7;
constexpr SettingKey kBackupFailure{"上次备份失败", ""};
constexpr SettingKey kRotationFailure{"上次删除旧备份失败", ""};

std::string dayText(const DateTime& now) { return dateTimeText(dateOnly(now)); }

struct Found {
    std::string path;
    DateTime made;
};

// The backups of the folder, in no order; none when there is no folder.
Result<std::vector<Found>> backupsIn(const std::string& folder) {
    std::vector<Found> found;
    std::error_code error;
    fs::directory_iterator items(folder, error);
    // A missing folder means no backups. Any other error ends the walk and is reported after it.
    if (error == std::errc::no_such_file_or_directory) return found;
    for (; !error && items != fs::directory_iterator(); items.increment(error)) {
        std::error_code ignored;  // an item gone meanwhile is no backup
        if (!items->is_regular_file(ignored)) continue;
        const std::string name = items->path().filename().string();
        if (const auto made = backupMoment(name)) found.push_back({items->path().string(), *made});
    }
    if (error)
        return Status::ioError("无法读取文件夹 " + folder + ": " + systemReason(error.value()));
    return found;
}

// Remembers the step's failure for the next start, or forgets the last one;
// the settings file is written only when that changes what it holds.
void remember(const Settings& settings, const SettingKey& key, const Status& step) {
    // A success stores the empty text, which clears a remembered failure; comparing first avoids a
    // write when nothing changes.
    const std::string failure = step ? "" : step.message();
    if (settings.readSetting(key) == failure) return;
    if (Status kept = settings.writeSetting(key, failure); !kept) {
        std::cerr << "Pennywren: " << kept.message() << std::endl;
    }
}

// Hands back a remembered failure once by clearing it. If clearing fails, the message is still
// returned and may show again at the next start.
std::optional<std::string> take(const Settings& settings, const SettingKey& key) {
    const std::string failure = settings.readSetting(key);
    if (failure.empty()) return std::nullopt;
    if (Status forgotten = settings.writeSetting(key, ""); !forgotten) {
        std::cerr << "Pennywren: " << forgotten.message() << std::endl;
    }
    return failure;
}

// Copies by opening the source as an SQLite connection and backing it up into the target; if the
// open fails, its status is returned.
Status copyChecked(const std::string& source, const std::string& target) {
    auto connection = SqliteConnection::open(source);
    if (!connection) return connection.status();
    return (*connection)->backupTo(target);
}

}  // namespace

std::string backupFolderOf(const std::string& dataFolder) { return dataFolder + "/Bak/"; }

std::string backupFileName(const DateTime& moment) { return dateTimeText(moment) + ".mdb"; }

std::optional<DateTime> backupMoment(std::string_view fileName) {
    if (fileName.size() <= 4 ||
        !equalsIgnoringAsciiCase(fileName.substr(fileName.size() - 4), ".mdb")) {
        return std::nullopt;
    }
    const std::string_view stamp = fileName.substr(0, fileName.size() - 4);
    const DateTime made = textToDateTime(stamp);
    // Only the exact long form counts: "备份.mdb" or "2010-05-19.mdb" is someone else's file.
    if (made == kNoDate || dateTimeText(made) != stamp) return std::nullopt;
    return made;
}

Status rotateBackups(const std::string& folder, const DateTime& now) {
    auto listed = backupsIn(folder);
    if (!listed) return listed.status();
    const std::vector<Found>& backups = *listed;
    if (backups.empty()) return Status::ok();
    // The newest backup is never removed, however old, so rotation leaves at least one backup; a
    // folder with a single 30-day-old backup keeps it.
    const auto newest =
        std::max_element(backups.begin(), backups.end(),
                         [](const Found& a, const Found& b) { return a.made < b.made; });
    Status outcome = Status::ok();
    for (auto it = backups.begin(); it != backups.end(); ++it) {
        if (it == newest) continue;
        // Whole days, rounded down by integer division. A stamp later than now gives zero or less
        // and is kept.
        const long long days = secondsBetween(it->made, now) / 86400;
        if (days <= kKeptDays) continue;
        if (Status removed = removeFileIfPresent(it->path); !removed && outcome) outcome = removed;
    }
    return outcome;
}

// Clears leftovers of an interrupted copy: stale temporary files, and files ending in .mdb.part or
// .mdb.part-journal. Failures to remove them are ignored.
void removeUnfinishedBackups(const std::string& folder) {
    removeStaleTemporaryFiles(folder);
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        for (const std::string_view end : {".mdb.part", ".mdb.part-journal"}) {
            if (name.ends_with(end)) fs::remove(item.path(), error);
        }
    }
}

Status backupLedger(const std::string& ledgerPath, const std::string& folder, const DateTime& now) {
    if (Status made = makeFolders(folder); !made) return made;
    return copyChecked(ledgerPath, folder + backupFileName(now));
}

ExitBackup backupOnExit(const Settings& settings, const std::string& dataFolder,
                        const std::string& ledgerPath, const DateTime& now) {
    const std::string folder = backupFolderOf(dataFolder);
    ExitBackup outcome;
    // Rotation runs whenever its setting is on, even when no backup is made at this exit.
    if (settings.readYes(setting::kDeleteOldBackups)) {
        outcome.rotation = rotateBackups(folder, now);
        remember(settings, kRotationFailure, outcome.rotation);
    }
    if (!settings.readYes(setting::kBackupOnExit)) return outcome;
    // With once per day on, the recorded date is compared with today's date-only text. A second
    // exit on the same day is skipped only if the first one's backup succeeded, because the date
    // is written only after a successful copy.
    if (settings.readYes(setting::kBackupOncePerDay) &&
        settings.readSetting(setting::kLastBackupDate) == dayText(now)) {
        return outcome;
    }
    outcome.backup = backupLedger(ledgerPath, folder, now);
    remember(settings, kBackupFailure, outcome.backup);
    if (!outcome.backup) return outcome;
    if (Status recorded = settings.writeSetting(setting::kLastBackupDate, dayText(now));
        !recorded) {
        // The copy is whole; at worst the next exit of the day makes another.
        std::cerr << "Pennywren: " << recorded.message() << std::endl;
    }
    return outcome;
}

std::optional<std::string> takeBackupFailure(const Settings& settings) {
    return take(settings, kBackupFailure);
}

std::optional<std::string> takeRotationFailure(const Settings& settings) {
    return take(settings, kRotationFailure);
}

// Newest first, by the moment in the name. The entry count and ledger name are filled only when
// the file opens as a ledger store and the queries succeed.
std::vector<BackupFile> listBackups(const std::string& folder) {
    std::vector<BackupFile> listed;
    // A folder that cannot be read lists no backup.
    const auto backups = backupsIn(folder);
    for (const Found& found : backups ? *backups : std::vector<Found>{}) {
        BackupFile file;
        file.path = found.path;
        file.name = fileNamePart(found.path);
        file.made = found.made;
        std::error_code error;
        file.bytes = static_cast<long long>(fs::file_size(found.path, error));
        LedgerStore store;
        if (store.connect(found.path)) {
            LedgerCursor cursor;
            store.bindCursor(cursor);
            if (cursor.query(sqlText({"SELECT count(*) AS n FROM ", schema::kEntryTable})))
                file.entries = cursor.getInt("n");
            // Closes the count query before the same cursor reads the profile.
            cursor.closeCursor();
            if (const auto profile = readProfile(cursor)) file.ledgerName = profile->name;
        }
        listed.push_back(std::move(file));
    }
    std::sort(listed.begin(), listed.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.made > b.made; });
    return listed;
}

// Copies into a free name in the ledger folder and renames the ledger inside. For backup "B.mdb"
// of a ledger named 家庭, the file name is based on "恢复 B" and the ledger becomes "家庭 (B的备份)", or
// "宝宝 (B的备份)" when the name is empty; the password is kept.
Result<std::string> restoreBackup(const std::string& backupPath, const std::string& ledgerFolder) {
    const std::string base = "恢复 " + stripExtension(fileNamePart(backupPath));
    const std::string target = freeFilePath(ledgerFolder, base, ".mdb");
    if (Status copied = copyChecked(backupPath, target); !copied) return copied;
    // Named after the backup, so the catalogue never shows it as the original.
    const auto profile = readLedgerProfile(target);
    if (!profile) return profile.status();
    const std::string name = (profile->name.empty() ? std::string("宝宝") : profile->name) + " (" +
                             stripExtension(fileNamePart(backupPath)) + "的备份)";
    if (Status named = saveLedgerProfile(target, name, PasswordChange::Keep); !named) return named;
    return target;
}

}  // namespace pennywren
