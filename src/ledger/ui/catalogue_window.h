#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace pennywren {

class Dialogs;
struct ProgramState;

// "请选择帐本": lists the ledgers, switches to one, creates, edits and deletes them.
class CatalogueWindow : public QDialog {
    Q_OBJECT
  public:
    CatalogueWindow(ProgramState& state, Dialogs& dialogs, QWidget* parent = nullptr);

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

    ProgramState& state_;
    Dialogs& dialogs_;
    QTreeWidget* list_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* switchButton_;
};

}  // namespace pennywren
