#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace pennywren {

class Clock;
class Dialogs;
struct ProgramState;

// How the program ends with its main window. Asked (the close box, "退出软件",
// Ctrl+Q): unsaved input in the windows is settled first, and the user may go
// back. Unasked (the session ends it, an update takes over): the input is kept
// as drafts the next start offers back, the open notepads are saved. Either
// way every other window closes and the exit steps run, once.
class ProgramEnding : public QObject {
    Q_OBJECT
  public:
    // `beforeSteps` runs once the windows are gone, before the exit steps.
    ProgramEnding(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* window,
                  std::function<void()> beforeSteps);

    // Asked by the window's close: whether it may close now.
    bool mayClose();
    // The window closed: ends the program, once.
    void finish();
    // Ends the program without asking anything.
    void endWithoutAsking();
    // A second later, ends it as endWithoutAsking does.
    void endSoon();
    // Ended, or ending without asking: no window may open now.
    bool isEnding() const { return ended_ || unasked_; }

  signals:
    void programEnded();

  private:
    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QWidget* window_;
    std::function<void()> beforeSteps_;
    QTimer endTimer_;
    bool ended_ = false;
    bool unasked_ = false;
    bool asking_ = false;  // the close asks about unsaved input now
};

}  // namespace pennywren
