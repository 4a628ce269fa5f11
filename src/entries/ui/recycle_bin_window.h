#pragma once

#include <QWidget>
#include <string>

#include "ledger/current_ledger.h"

class QTreeWidget;

namespace pennywren {

class Dialogs;

// "回收站": the deleted entries of the ledger current when it opened, latest
// deletion first; they can go back into the ledger or be removed for good.
// Closes before another ledger becomes current.
class RecycleBinWindow : public QWidget {
    Q_OBJECT
  public:
    RecycleBinWindow(CurrentLedger& ledger, Dialogs& dialogs, QWidget* parent = nullptr);

  signals:
    // Entries came back into the ledger: its listing is stale.
    void entriesRestored();

  private:
    void fill();
    void restoreChosen();
    void purgeChosen();

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    Dialogs& dialogs_;
    QTreeWidget* list_;
    CurrentLedger::Subscription switchSubscription_;
};

}  // namespace pennywren
