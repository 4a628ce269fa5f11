#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace pennywren {

class Clock;
class Dialogs;
struct ProgramState;

// The program's home window. For now a shell: caption, date label and the
// area where the entry list goes.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock,
               QWidget* parent = nullptr);

    // The start-up sequence: open the current ledger (saying which file fails),
    // caption the window and show today's date.
    void startUp();
    void updateTitle();

  private:
    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QLabel* dateLabel_;
    QTableView* entryList_;
};

}  // namespace pennywren
