#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QTableView;

namespace pennywren {

class Clock;
class Dialogs;
struct ProgramState;

// The program's home window. For now: caption, date label, the quick menu
// with the ledger catalogue, and the area where the entry list goes.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock,
               QWidget* parent = nullptr);

    // The start-up sequence: open the current ledger (saying which file fails),
    // caption the window, show today's date and check the ledger's password.
    void startUp();
    void updateTitle();
    // Opens "请选择帐本" modal over this window.
    void openCatalogue();

    // Whether the current ledger may be shown; asks for its password when needed.
    bool checkAccess();

  private:
    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QLabel* dateLabel_;
    QMenu* quickMenu_;
    QTableView* entryList_;
};

}  // namespace pennywren
