#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "ledger/current_ledger.h"
#include "ledger/ledger_catalogue.h"
#include "platform/settings.h"

class QPushButton;
class QTreeWidget;

namespace pennywren {

class Dialogs;

// Ledgers of the old format, which only a higher layer reads: how to list
// those in a folder, and how to turn one into a ledger of the program (true
// when the ledger at the path now is one).
struct OldLedgers {
    std::function<std::vector<CatalogueRow>(const std::string& folder)> list;
    std::function<bool(const std::string& path)> migrate;
};

// "请选择帐本": lists the ledgers, switches to one, creates, edits and deletes them.
class CatalogueWindow : public QDialog {
    Q_OBJECT
  public:
    // Lists the ledgers in the current ledger's folder, old ones after them; a
    // switch is remembered in the settings, and an old ledger is migrated first.
    CatalogueWindow(CurrentLedger& ledger, Settings settings, Dialogs& dialogs,
                    QWidget* parent = nullptr, OldLedgers oldLedgers = {});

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
    bool selectedIsOld() const;
    // Why the selected file cannot be opened; empty when it can.
    QString selectedProblem() const;

    CurrentLedger& ledger_;
    const Settings settings_;
    Dialogs& dialogs_;
    const OldLedgers oldLedgers_;
    QTreeWidget* list_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* switchButton_;
};

}  // namespace pennywren
