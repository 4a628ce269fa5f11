#pragma once

#include <QWidget>
#include <string>

#include "ledger/current_ledger.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace pennywren {

class Dialogs;
class ShareWatch;
struct ProgramState;

// "共享帐本": shares the ledger current when it opened through a folder a
// sync engine carries, or joins a ledger another computer shares as a new
// ledger here. While the ledger is shared it names the folder, tells what
// went wrong in full, whether Syncthing carries the folder and what to do on
// the other computer, lists the computers by name with their latest change,
// and merges, names this computer or stops when asked. It closes before
// another ledger becomes current.
class ShareWindow : public QWidget {
    Q_OBJECT
  public:
    ShareWindow(ProgramState& state, ShareWatch& watch, Dialogs& dialogs,
                QWidget* parent = nullptr);
    // Puts the list of problems in focus.
    void showProblems();

  signals:
    // A shared ledger was joined: the path of its new file in the ledgers'
    // folder; whether nothing of the other computers arrived yet.
    void joined(const QString& path, bool nothingReceived);

  private:
    QWidget* buildNotSharedPage();
    QWidget* buildSharedPage();
    // Shows the page for how the ledger is shared now.
    void fill();
    void shareIntoFolder();
    void joinShared();
    void stopSharing();
    void nameThisComputer();

    ProgramState& state_;
    ShareWatch& watch_;
    Dialogs& dialogs_;
    const std::string ledgerPath_;
    QStackedWidget* pages_;
    QWidget* notShared_ = nullptr;
    QWidget* shared_ = nullptr;
    QLabel* folder_ = nullptr;
    QLabel* status_ = nullptr;
    QListWidget* problems_ = nullptr;
    QLabel* syncthing_ = nullptr;
    QLabel* steps_ = nullptr;
    QTreeWidget* computers_ = nullptr;
    QPushButton* stop_ = nullptr;
    CurrentLedger::Subscription switchSubscription_;
};

}  // namespace pennywren
