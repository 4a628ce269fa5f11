/*
 * Drives the ways the current ledger changes from the main window: the catalogue, migrating or
 * importing old-format ledgers, restoring a backup, joining a shared ledger, and the background
 * damage check. Importing, restoring and joining all go through offerSwitchTo, which asks,
 * switches, restarts the integrity watch and emits ledgerChanged so the window relists or shows no
 * ledger. The integrity watch waits for the ledger's verdict on a pool thread and acts on it back
 * on this object's thread. A counter lets only the newest watch act.
 */
#include "app/ui/ledger_switching.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "app/backups.h"
#include "app/program_state.h"
#include "app/sharing_texts.h"
#include "app/ui/old_format_migration.h"
#include "app/ui/restore_backup_window.h"
#include "entries/recycle_bin.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/ui/catalogue_window.h"
#include "migration/jet_file.h"
#include "migration/old_ledger.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"

namespace pennywren {

LedgerSwitching::LedgerSwitching(ProgramState& state, Dialogs& dialogs, const Clock& clock,
                                 QWidget* window)
    : QObject(window), state_(state), dialogs_(dialogs), clock_(clock), window_(window) {}

void LedgerSwitching::openCatalogue() {
    OldLedgers old;
    // Listed apart: they open only once migrated.
    old.list = [](const std::string& folder) {
        std::vector<CatalogueRow> rows = listOldLedgers(folder);
        for (CatalogueRow& row : rows) row.protection = "旧格式帐本";
        return rows;
    };
    // Migration from the catalogue uses the same questions and the same backup folder under the
    // data folder as migrateIfOld.
    old.migrate = [this](const std::string& path) {
        return OldFormatMigration(state_.ledger, dialogs_, window_)
            .askAndMigrate(path, backupFolderOf(state_.dataFolder));
    };
    auto* catalogue =
        new CatalogueWindow(state_.ledger, state_.settings(), dialogs_, window_, std::move(old));
    // Deleted when closed, so each call builds a fresh catalogue over the current ledger and
    // settings.
    catalogue->setAttribute(Qt::WA_DeleteOnClose);
    connect(catalogue, &CatalogueWindow::ledgerSwitched, this, &LedgerSwitching::ledgerChanged);
    // A switch that failed may have left no ledger open: the caption and the list say so.
    connect(catalogue, &QDialog::finished, this, [this] {
        // A ledger opened from the catalogue needs its own damage check followed; the new watch
        // number also retires any watch left on the previous ledger.
        watchIntegrity();
        if (state_.ledger.isOpen()) {
            emit captionChanged();
        } else {
            emit ledgerChanged();
        }
    });
    // open() shows the catalogue window-modal and returns at once; the rest happens in the slots
    // connected above.
    catalogue->open();
}

bool LedgerSwitching::migrateIfOld(const std::string& path) {
    // A path not recognized as old format passes straight through as true, so start-up only asks
    // when migration applies.
    if (!isOldFormatFile(path)) return true;
    return OldFormatMigration(state_.ledger, dialogs_, window_)
        .askAndMigrate(path, backupFolderOf(state_.dataFolder));
}

void LedgerSwitching::importOldLedger() {
    const auto imported =
        OldFormatMigration(state_.ledger, dialogs_, window_).importChosen(state_.ledgerFolder());
    // An empty result ends here without a question.
    if (!imported) return;
    offerSwitchTo(*imported,
                  QStringLiteral("旧格式帐本已导入为新帐本:\n%1\n\n是否现在打开这个帐本?")
                      .arg(QString::fromStdString(*imported)));
}

void LedgerSwitching::offerSwitchTo(const std::string& path, const QString& question) {
    // The new ledger is what the user came for: Enter opens it.
    if (!dialogs_.askYesFirst(window_, QStringLiteral("询问"), question, MessageIcon::Question))
        return;
    // DialogPrompts lets switchLedger put its own questions to the user in dialogs over the
    // window.
    DialogPrompts prompts(dialogs_, window_);
    const auto switched = switchLedger(state_.ledger, state_.settings(), path, prompts);
    // A failure is reported, but the watch restarts and ledgerChanged still fires, because a
    // failed switch may have left no ledger open.
    if (!switched) dialogs_.showFailure(window_, switched.status().message());
    watchIntegrity();
    emit ledgerChanged();
}

void LedgerSwitching::openRestoreBackup() {
    auto* restore = new RestoreBackupWindow(backupFolderOf(state_.dataFolder),
                                            state_.ledgerFolder(), dialogs_, window_);
    restore->setAttribute(Qt::WA_DeleteOnClose);
    connect(restore, &RestoreBackupWindow::restored, this, [this](const QString& path) {
        offerSwitchTo(path.toStdString(),
                      QStringLiteral("备份已恢复为新帐本:\n%1\n\n是否现在打开这个帐本?").arg(path));
    });
    restore->open();
}

void LedgerSwitching::offerJoinedLedger(const QString& path, bool nothingReceived) {
    // When nothing has arrived yet, the note and a blank line fill %2 just before the final
    // question; otherwise %2 becomes empty.
    const QString waiting =
        nothingReceived ? QString::fromStdString(nothingReceivedYetText()) + "\n\n" : QString();
    offerSwitchTo(
        path.toStdString(),
        QStringLiteral("已加入共享帐本, 它在这台电脑上的帐本是:\n%1\n\n%2是否现在打开这个帐本?")
            .arg(path, waiting));
}

void LedgerSwitching::watchIntegrity() {
    // Each call takes the next number, and a watcher acts only while its number is still the
    // latest. E.g. ledger A opens (watch 1), then B (watch 2): when A's verdict arrives, 1 != 2
    // and it is dropped.
    const int watch = ++integrityWatch_;
    const std::shared_future<Status> verdict = state_.ledger.integrityVerdict();
    // An invalid future means no check is running, so there is nothing to follow.
    if (!verdict.valid()) return;
    // The path is taken now, so the bin that is emptied later belongs to the ledger the check was
    // about.
    const std::string path = state_.ledger.path();
    auto* watcher = new QFutureWatcher<void>(this);
    // The lambda holds its own copies of the future and the path, so both stay valid after this
    // function returns.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, watch, verdict, path] {
        watcher->deleteLater();
        // A later open or switch started a check of its own.
        if (watch != integrityWatch_ || !state_.ledger.isOpen()) return;
        // get() does not block here: finished only comes after the pool thread has waited for the
        // verdict.
        const Status found = verdict.get();
        if (found) {
            // Whole: what was deleted long enough ago leaves the bin (a write,
            // so only once the check is done, never holding up the start).
            if (Status emptied =
                    emptyExpiredBin(state_.ledger, path, state_.settings(), clock_.now());
                !emptied) {
                dialogs_.showFailure(window_, emptied.message());
            }
            return;
        }
        // The damaged ledger is closed before the message box appears; ledgerChanged afterwards
        // makes the window show that no ledger is open.
        state_.ledger.close();
        dialogs_.showMessage(window_, QStringLiteral("提示"),
                             QStringLiteral("帐本文件已损坏, 已经关闭, 没有写入任何内容:\n%1")
                                 .arg(QString::fromStdString(found.message())),
                             MessageIcon::Critical);
        emit ledgerChanged();
    });
    // The wait runs on Qt's global thread pool, so the GUI thread never blocks; the watcher's
    // finished signal is handled in this object's thread.
    watcher->setFuture(QtConcurrent::run([verdict] { verdict.wait(); }));
}

}  // namespace pennywren
