#pragma once

#include <optional>
#include <string>

#include "platform/status.h"

class QWidget;

namespace pennywren {

class CurrentLedger;
class Dialogs;

// Old-format (".mdb" of the Jet engine) ledgers and diaries as a user meets
// them: the question, the password of a protected ledger, the migration on a
// worker thread behind a progress window that cancels, and the summary.
class OldFormatMigration {
  public:
    // A password given for an old ledger is remembered by `ledger`, which
    // opens the migrated ledger next.
    OldFormatMigration(CurrentLedger& ledger, Dialogs& dialogs, QWidget* window);

    // The ledger at the path is old: asks "此帐本是旧格式, 是否转换为新格式? ...",
    // then its password when it has one, and turns it into a ledger of the
    // program at the same path, its original kept in `bakFolder`. True when
    // the ledger at the path is now the program's.
    bool askAndMigrate(const std::string& path, const std::string& bakFolder);
    // "导入旧格式帐本...": an old ledger chosen anywhere becomes a ledger in
    // `ledgerFolder` under its file name, refused when the name is taken; the
    // chosen file stays where it was. The new ledger's path, or none.
    std::optional<std::string> importChosen(const std::string& ledgerFolder);
    // The diary at the path, when old, becomes the program's, its original
    // kept in `bakFolder`; the user is told. False when it is still old.
    bool migrateDiaryIfOld(const std::string& path, const std::string& bakFolder);

  private:
    // The password of a protected old ledger; false when it was not given right.
    bool passwordGiven(const std::string& path);
    // Tells how a migration ended: its summary, or why it failed; true when done.
    bool told(const Status& migrated, const std::string& summary);
    // Migrates the ledger, showing the progress and then the summary.
    bool migrateShowingProgress(const std::string& oldPath, const std::string& targetPath,
                                const std::string& bakFolder);

    CurrentLedger& ledger_;
    Dialogs& dialogs_;
    QWidget* window_;
};

}  // namespace pennywren
