#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "entries/csv_import_reader.h"
#include "entries/csv_import_session.h"
#include "entries/csv_preview.h"
#include "ledger/current_ledger.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_window.h"

class QDialog;
class QWidget;

namespace pennywren {

// "从CSV文件导入", from the choice of the file to the Entries added. The file
// is read on a worker thread for its preview, then read again on a worker
// while the window's thread, which owns the ledger's connection, adds its
// Entries batch by batch in one transaction. A progress dialog shows both
// readings and can cancel them; a cancelled import adds nothing. The worker
// never touches a widget. The flow deletes itself when it is done.
class CsvImportFlow : public QObject {
    Q_OBJECT
  public:
    CsvImportFlow(CurrentLedger& ledger, Dialogs& dialogs, QWidget* window);
    ~CsvImportFlow() override;

    // Asks for the file and goes on from there.
    void start();

  protected:
    // The window closing (the program ends) takes the import back at once.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showProgress(const QString& label);
    void previewRead();
    void showPreview(CsvPreview preview);
    void startImport(const CsvPreview& preview, DateOrder order, bool skipDuplicates);
    void askForBatch();
    void batchRead();
    // Takes back what was added; tells the user so when asked to.
    void cancel(bool tell);
    void fail(const Status& failure);
    void closeProgress();
    void end();

    CurrentLedger& ledger_;
    Dialogs& dialogs_;
    QWidget* window_;
    std::string ledgerPath_;
    QString filePath_;
    CurrentLedger::Subscription switching_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    QPointer<ProgressWindow> progress_;
    QPointer<QDialog> previewDialog_;
    QFutureWatcher<Result<CsvPreview>> previewing_;
    QFutureWatcher<Result<std::vector<Entry>>> reading_;
    std::shared_ptr<CsvImportReader> reader_;
    std::unique_ptr<CsvImportSession> session_;
    long long expected_ = 0;
    bool ended_ = false;
};

}  // namespace pennywren
