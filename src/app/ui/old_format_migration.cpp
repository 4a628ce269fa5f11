/*
 * Brings old-format ledgers and diaries into the program's format from the GUI thread. Each public
 * method first checks the file and asks the user what it must: whether to migrate, which file to
 * import, and the password. It then hands the work to runWithProgress, which runs it on a worker
 * thread and waits in a nested event loop while a progress window shows the share done and offers
 * a cancel. told turns the worker's status into a message and the boolean result. A password that
 * opens the old ledger is passed on to the CurrentLedger.
 */
#include "app/ui/old_format_migration.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>

#include "ledger/current_ledger.h"
#include "migration/diary_migration.h"
#include "migration/jet_file.h"
#include "migration/ledger_migration.h"
#include "migration/migration_progress.h"
#include "migration/migration_summary.h"
#include "migration/old_ledger.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_window.h"

namespace pennywren {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// Runs the migration on a worker thread while the progress window shows how
// far it came; "取消" stops it, which leaves nothing behind.
template <typename Report, typename Run>
Result<Report> runWithProgress(QWidget* window, const QString& title, Run run) {
    auto* progress = new ProgressWindow(title, window);
    progress->setObjectName("migrationProgress");
    progress->setLabel(QStringLiteral("正在转换, 请稍候..."));
    // The cancel flag is held through a shared pointer, so the cancel slot and the worker's
    // callback each own a copy. It is atomic because the GUI thread sets it while the worker reads
    // it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(progress, &ProgressWindow::canceled, progress,
                     [cancelled] { cancelled->store(true); });
    auto pace = std::make_shared<ProgressPace>();
    // Asked after every row on the worker: the share goes to the window by time.
    const MigrationProgress told = [progress, cancelled, pace](long long done, long long total) {
        // total > 0 keeps an empty source from dividing by zero. pace limits how often the window
        // is updated, so a migration of many rows does not flood the GUI thread with queued calls.
        // Example: 250 of 1000 rows done gives a share of 0.25.
        if (total > 0 && pace->due(std::chrono::steady_clock::now())) {
            const double share = static_cast<double>(done) / static_cast<double>(total);
            // The worker never touches the widget itself: setShare is queued to run on the
            // progress window's thread.
            QMetaObject::invokeMethod(
                progress, [progress, share] { progress->setShare(share); }, Qt::QueuedConnection);
        }
        // Once a cancel has been pressed, the migration gets false here, which is its signal to
        // stop.
        return !cancelled->load();
    };
    QFutureWatcher<Result<Report>> watcher;
    QEventLoop waiting;
    // This is connected before the future is set, so the finish cannot go unseen.
    QObject::connect(&watcher, &QFutureWatcher<Result<Report>>::finished, &waiting,
                     &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([run, told] { return run(told); }));
    progress->setShare(0);
    progress->show();
    // While the caller is blocked, the nested loop keeps the progress window painting and its
    // cancel button working. The loop is skipped when the worker is already done.
    if (!watcher.isFinished()) waiting.exec();
    progress->hide();
    progress->deleteLater();
    // The result is ready here, because the worker has finished by the time the loop returns.
    return watcher.result();
}

}  // namespace

OldFormatMigration::OldFormatMigration(CurrentLedger& ledger, Dialogs& dialogs, QWidget* window)
    : ledger_(ledger), dialogs_(dialogs), window_(window) {}

bool OldFormatMigration::passwordGiven(const std::string& path) {
    const auto peek = peekOldLedger(path);
    // A file that cannot be read is reported and refused. An unprotected one passes below without
    // any question.
    if (!peek) {
        dialogs_.showFailure(window_, peek.status().message());
        return false;
    }
    if (!peek->hasPassword) return true;
    const QString typed = dialogs_.askText(
        window_, QStringLiteral("帐本 %1 已加密, 请输入密码").arg(text(peek->name)), true);
    // An empty answer counts as not given, and no message is shown.
    if (typed.isEmpty()) return false;
    const auto opens = oldLedgerPasswordOpens(path, typed.toStdString());
    // A failure while trying the password and a wrong password are told apart: the first shows its
    // reason, the second a warning.
    if (!opens) {
        dialogs_.showFailure(window_, opens.status().message());
        return false;
    }
    if (!*opens) {
        dialogs_.showMessage(window_, QStringLiteral("提示"), QStringLiteral("对不起,密码错误"),
                             MessageIcon::Warning);
        return false;
    }
    // Only a password that opened the old ledger is kept, so the migrated ledger can be opened
    // with it.
    ledger_.rememberTypedPassword(typed.toStdString());
    return true;
}

bool OldFormatMigration::askAndMigrate(const std::string& path, const std::string& bakFolder) {
    if (!dialogs_.askYesNo(window_, QStringLiteral("询问"),
                           QStringLiteral("此帐本是旧格式, 是否转换为新格式? 原文件将保存在 Bak "
                                          "文件夹中。\n%1")
                               .arg(text(path)),
                           MessageIcon::Question)) {
        return false;
    }
    // Nobody migrates a ledger they could not open.
    if (!passwordGiven(path)) return false;
    // Source and target are the same path: the file is replaced by its migrated form, and the
    // original goes to bakFolder.
    return migrateShowingProgress(path, path, bakFolder);
}

std::optional<std::string> OldFormatMigration::importChosen(const std::string& ledgerFolder) {
    const QString chosen =
        dialogs_.chooseFileToOpen(window_, QStringLiteral("导入旧格式帐本"),
                                  QStringLiteral("旧格式帐本 (*.mdb);;所有文件 (*)"));
    if (chosen.isEmpty()) return std::nullopt;
    const std::string oldPath = chosen.toStdString();
    if (!isOldFormatFile(oldPath)) {
        dialogs_.showFailure(window_, "文件 " + oldPath + " 不是旧格式帐本, 没有导入。");
        return std::nullopt;
    }
    if (!passwordGiven(oldPath)) return std::nullopt;
    // Under its own name, so the same file imported again cannot make a second ledger.
    const std::string target = ledgerFolder + QFileInfo(chosen).fileName().toStdString();
    if (std::filesystem::exists(target)) {
        dialogs_.showFailure(
            window_, "帐本目录中已有同名的帐本 " + target + ", 没有导入。请先改名或删除其中一个。");
        return std::nullopt;
    }
    // No backup folder is passed: the chosen file is only read and stays where it is.
    if (!migrateShowingProgress(oldPath, target, {})) return std::nullopt;
    return target;
}

bool OldFormatMigration::told(const Status& migrated, const std::string& summary) {
    if (!migrated) {
        // A cancel was the user's own choice: nothing to tell.
        if (migrated.code() != StatusCode::Cancelled) {
            dialogs_.showFailure(window_, migrated.message());
        }
        return false;
    }
    dialogs_.showMessage(window_, QStringLiteral("转换完成"), text(summary),
                         MessageIcon::Information);
    return true;
}

bool OldFormatMigration::migrateShowingProgress(const std::string& oldPath,
                                                const std::string& targetPath,
                                                const std::string& bakFolder) {
    const auto report = runWithProgress<LedgerMigrationReport>(
        window_, QStringLiteral("转换旧格式帐本"), [=](const MigrationProgress& progress) {
            return migrateLedger(oldPath, targetPath, bakFolder, progress);
        });
    // The summary is built only from a successful report; a failed one passes an empty text that
    // told never shows.
    return told(report.status(), report ? ledgerMigrationSummary(*report) : std::string());
}

bool OldFormatMigration::migrateDiaryIfOld(const std::string& path, const std::string& bakFolder) {
    // A file that is not old needs nothing and counts as done.
    if (!isOldFormatFile(path)) return true;
    const auto report = runWithProgress<DiaryMigrationReport>(
        window_, QStringLiteral("转换旧格式日记"), [=](const MigrationProgress& progress) {
            return migrateDiary(path, path, bakFolder, progress);
        });
    return told(report.status(), report ? diaryMigrationSummary(*report) : std::string());
}

}  // namespace pennywren
