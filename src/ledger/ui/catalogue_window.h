#pragma once

#include <QDialog>

#include "ledger/current_ledger.h"
#include "platform/settings.h"

class QPushButton;
class QTreeWidget;

namespace pennywren {

class Dialogs;

// "请选择帐本": lists the ledgers, switches to one, creates, edits and deletes them.
class CatalogueWindow : public QDialog {
    Q_OBJECT
  public:
    // Lists the ledgers in the current ledger's folder; a switch is remembered
    // in the settings.
    CatalogueWindow(CurrentLedger& ledger, Settings settings, Dialogs& dialogs,
                    QWidget* parent = nullptr);

    void fillCatalogue();
    // The full path of the selected ledger; empty when none is selected.
    QString selectedPath() const;

  signals:
    // Another ledger is current now.
    void ledgerSwitched();

  public slots:
    void done(int result) override;

  private:
    void switchToSelected();
    void editSelected();
    void createLedger();
    void deleteSelected();
    void openEditor(bool create, const QString& path);
    void updateButtons();

    CurrentLedger& ledger_;
    const Settings settings_;
    Dialogs& dialogs_;
    QTreeWidget* list_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* switchButton_;
};

}  // namespace pennywren
