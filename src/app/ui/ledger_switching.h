#pragma once

#include <QObject>
#include <QString>
#include <string>

class QWidget;

namespace pennywren {

class Clock;
class Dialogs;
struct ProgramState;

// The ways another ledger becomes current or the current one closes: the
// catalogue ("请选择帐本"), a restored backup opened at once, and a ledger the
// check for damage finds damaged. The window follows the signals.
class LedgerSwitching : public QObject {
    Q_OBJECT
  public:
    LedgerSwitching(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* window);

    void openCatalogue();
    // At start, before the ledger opens: an old-format ledger at the path is
    // offered for migration. False when it stays old (declined, cancelled, failed).
    bool migrateIfOld(const std::string& path);
    // "导入旧格式帐本...": an old ledger chosen anywhere becomes one in the
    // ledgers' folder, which may become current.
    void importOldLedger();
    // "恢复备份...": a backup restored as a new ledger, which may become current.
    void openRestoreBackup();
    // A shared ledger joined as a new ledger at the path may become current;
    // when nothing of the other computers arrived yet, the question says so.
    void offerJoinedLedger(const QString& path, bool nothingReceived);
    // Follows the check for damage started when the current ledger opened: a
    // damaged ledger is closed and the user told; a whole one's bin lets go
    // of what was deleted long enough ago.
    void watchIntegrity();

  signals:
    // Another ledger is current, or none is open: caption and list follow.
    void ledgerChanged();
    // The current ledger may have been renamed: the caption follows.
    void captionChanged();

  private:
    // Makes the ledger at the path current after asking; says why not.
    void offerSwitchTo(const std::string& path, const QString& question);

    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QWidget* window_;
    int integrityWatch_ = 0;  // the latest watch; older ones stand down
};

}  // namespace pennywren
