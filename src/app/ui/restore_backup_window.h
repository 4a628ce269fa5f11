#pragma once

#include <QDialog>
#include <string>

class QTreeWidget;

namespace pennywren {

class Dialogs;

// "恢复备份": the backups made on exit, newest first, with their size and
// entries; one is restored as a new ledger beside the others.
class RestoreBackupWindow : public QDialog {
    Q_OBJECT
  public:
    RestoreBackupWindow(std::string backupFolder, std::string ledgerFolder, Dialogs& dialogs,
                        QWidget* parent = nullptr);

  signals:
    // A backup became the ledger at the path.
    void restored(const QString& ledgerPath);

  private:
    void restoreChosen();

    const std::string backupFolder_;
    const std::string ledgerFolder_;
    Dialogs& dialogs_;
    QTreeWidget* list_;
};

}  // namespace pennywren
