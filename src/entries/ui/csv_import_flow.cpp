/*
 * Runs an import from a CSV file as a chain of callbacks on the window's thread. start asks for
 * the file and starts a worker that builds the preview, previewRead shows the dialog, and
 * accepting the dialog opens a reader and a session and asks for batches. Each finished batch
 * starts the next read before it is added, and an empty batch commits. The shared flag cancelled_
 * tells the workers to stop. Cancelling, failing and finishing all go through end, which runs once
 * and deletes the flow later.
 */
#include "entries/ui/csv_import_flow.h"

#include <QEvent>
#include <QtConcurrent/QtConcurrentRun>

#include "entries/duplicate_finder.h"
#include "entries/ui/csv_import_dialog.h"
#include "platform/ui/timing_marks.h"

namespace pennywren {

namespace {

// Entries asked of the reader in each worker run; the progress share moves once per batch.
constexpr std::size_t kBatch = 4096;

}  // namespace

// ledgerPath_ is taken once, so the workers and the session keep using this ledger's path; a
// ledger switch cancels the import instead of following it.
CsvImportFlow::CsvImportFlow(CurrentLedger& ledger, Dialogs& dialogs, QWidget* window)
    : QObject(window),
      ledger_(ledger),
      dialogs_(dialogs),
      window_(window),
      ledgerPath_(ledger.path()),
      cancelled_(std::make_shared<std::atomic<bool>>(false)) {
    switching_ = ledger_.onSwitch([this] { cancel(true); });
    // The filter sees the window's Close event, so closing the window cancels the import without a
    // message.
    window_->installEventFilter(this);
    connect(&previewing_, &QFutureWatcher<Result<CsvPreview>>::finished, this,
            &CsvImportFlow::previewRead);
    connect(&reading_, &QFutureWatcher<Result<std::vector<Entry>>>::finished, this,
            &CsvImportFlow::batchRead);
}

CsvImportFlow::~CsvImportFlow() {
    // The workers post to this object: they must be done before it is gone.
    cancelled_->store(true);
    // The preview worker's progress callback returns false once the flag is set, so it can stop
    // early; a batch read has no such check and runs to its end.
    if (previewing_.isRunning()) previewing_.waitForFinished();
    if (reading_.isRunning()) reading_.waitForFinished();
}

void CsvImportFlow::start() {
    filePath_ = dialogs_.chooseFileToOpen(window_, QStringLiteral("从CSV文件导入"),
                                          QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"));
    // An empty path means the chooser was closed without a file; end deletes the flow without a
    // message.
    if (filePath_.isEmpty()) return end();
    showProgress(QStringLiteral("正在读取文件..."));
    // The worker opens its own DuplicateFinder on the ledger path rather than using the window
    // thread's connection. Each progress share is posted back with a queued call, so progress_ is
    // touched only on the window's thread.
    previewing_.setFuture(
        QtConcurrent::run([this, path = filePath_.toStdString(), ledgerPath = ledgerPath_,
                           cancelled = cancelled_]() -> Result<CsvPreview> {
            auto finder = DuplicateFinder::open(ledgerPath);
            if (!finder) return finder.status();
            return previewCsvFile(
                path, [&](const Entry& entry) { return (*finder)->holds(entry); },
                [&](double share) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, share] {
                            if (progress_) progress_->setShare(share);
                        },
                        Qt::QueuedConnection);
                    // Returning false asks previewCsvFile to stop; previewRead then ends quietly,
                    // either on the set flag or on a Cancelled status.
                    return !cancelled->load();
                });
        }));
}

void CsvImportFlow::showProgress(const QString& label) {
    if (!progress_) {
        // It blocks every other window: nothing else may change the ledger
        // while the import's transaction is open.
        progress_ = new ProgressWindow(QStringLiteral("从CSV文件导入"), window_);
        progress_->setObjectName("importProgress");
        connect(progress_, &ProgressWindow::canceled, this, [this] { cancel(true); });
    }
    progress_->setLabel(label);
    progress_->setShare(0);
}

void CsvImportFlow::previewRead() {
    auto preview = previewing_.future().takeResult();
    // When cancel has already run, ended_ is set and this end does nothing more.
    if (cancelled_->load()) return end();
    closeProgress();
    if (!preview) {
        if (preview.status().code() == StatusCode::Cancelled) return end();
        return fail(preview.status());
    }
    showPreview(std::move(preview).value());
}

void CsvImportFlow::showPreview(CsvPreview preview) {
    // The dialog deletes itself when closed; previewDialog_ is a QPointer, so end closes it only
    // while it still exists.
    auto* dialog = new CsvImportDialog(std::move(preview), filePath_, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        startImport(dialog->preview(), *dialog->dateOrder(), dialog->skipDuplicates());
    });
    connect(dialog, &QDialog::rejected, this, &CsvImportFlow::end);
    previewDialog_ = dialog;
    dialog->open();
    printTimingMark("import-preview");
}

void CsvImportFlow::startImport(const CsvPreview& preview, DateOrder order, bool skipDuplicates) {
    // The reader is opened before the session begins, so a file that cannot be reopened fails
    // before any transaction is open.
    auto reader = CsvImportReader::open(filePath_.toStdString(), preview, order, skipDuplicates);
    if (!reader) return fail(reader.status());
    auto session = CsvImportSession::begin(ledger_, ledgerPath_);
    if (!session) return fail(session.status());
    reader_ = std::move(reader).value();
    session_ = std::move(session).value();
    const CsvReading& reading = preview.reading(order);
    // For example, 1000 Entries read in the chosen order, 30 of them already in the ledger and
    // skipping on, gives 970. The progress share is counted against this number.
    expected_ = reading.entries - (skipDuplicates ? reading.duplicates : 0);
    showProgress(QStringLiteral("正在导入 %1 条记录...").arg(expected_));
    askForBatch();
}

void CsvImportFlow::askForBatch() {
    // The lambda holds its own reference to the reader, so the reader stays alive while a read
    // runs.
    reading_.setFuture(QtConcurrent::run([reader = reader_] { return reader->next(kBatch); }));
}

// The next batch is read while this one is added.
void CsvImportFlow::batchRead() {
    auto batch = reading_.future().takeResult();
    if (cancelled_->load()) return end();
    if (!batch) return fail(batch.status());
    // An empty batch marks the end of the file; the commit gives back how many Entries were added.
    if (batch->empty()) {
        auto added = session_->commit();
        // With session_ null, a later cancel no longer says that anything was taken back.
        session_.reset();
        closeProgress();
        if (!added) return fail(added.status());
        // An import of the ledger's own export adds nothing: say why.
        QString text = QStringLiteral("已导入 %1 条记录。").arg(*added);
        if (const long long skipped = reader_->skippedAsPresent(); skipped > 0) {
            text += QStringLiteral("\n已跳过 %1 条帐本中已有的记录。").arg(skipped);
        }
        dialogs_.showMessage(window_, QStringLiteral("提示"), text, MessageIcon::Information);
        return end();
    }
    askForBatch();
    // If the add fails, the batch already being read is dropped when it arrives, because fail has
    // set the flag.
    if (Status added = session_->add(*batch); !added) return fail(added);
    // For example, 4096 added of 10000 expected gives a share of 0.41. An expected count of 0
    // would divide by zero, so the share is left alone then.
    if (progress_ && expected_ > 0) {
        progress_->setShare(static_cast<double>(session_->added()) /
                            static_cast<double>(expected_));
    }
}

bool CsvImportFlow::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the window close as usual; cancel(false) takes the import back without
    // a message.
    if (watched == window_ && event->type() == QEvent::Close) cancel(false);
    return false;
}

void CsvImportFlow::cancel(bool tell) {
    if (ended_) return;
    cancelled_->store(true);
    // adding is read before the reset: only a cancel while Entries were being added tells the user
    // that none were added.
    const bool adding = session_ != nullptr;
    session_.reset();  // takes back what was added
    closeProgress();
    if (adding && tell) {
        dialogs_.showMessage(window_, QStringLiteral("提示"),
                             QStringLiteral("导入已取消, 没有添加任何记录。"),
                             MessageIcon::Information);
    }
    end();
}

void CsvImportFlow::fail(const Status& failure) {
    cancelled_->store(true);
    session_.reset();
    closeProgress();
    dialogs_.showFailure(window_, failure.message());
    end();
}

void CsvImportFlow::closeProgress() {
    if (!progress_) return;
    // The window is disconnected first so that its canceled signal cannot call cancel again while
    // it hides. It is deleted later because this can run inside that signal.
    progress_->disconnect(this);
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
}

void CsvImportFlow::end() {
    if (ended_) return;
    ended_ = true;
    closeProgress();
    if (previewDialog_) previewDialog_->close();
    // deleteLater and not delete: end is reached from this object's own watcher and dialog
    // signals. The destructor then waits for any worker still running.
    deleteLater();
}

}  // namespace pennywren
