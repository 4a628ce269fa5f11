#include "app/ui/program_ending.h"

#include <QApplication>
#include <QWidget>
#include <iostream>

#include "app/data_places.h"
#include "app/exit_steps.h"
#include "app/program_state.h"
#include "app/ui/unsaved_work.h"
#include "app/ui/window_states.h"
#include "platform/clock.h"

namespace pennywren {

namespace {

constexpr int kEndDelayMs = 1000;

// The window is gone: failures go to the session's log (a failed backup is
// also told at the next start).
void logFailures(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) std::cerr << "Pennywren: " << failure << std::endl;
}

}  // namespace

ProgramEnding::ProgramEnding(ProgramState& state, Dialogs& dialogs, const Clock& clock,
                             QWidget* window, std::function<void()> beforeSteps)
    : QObject(window),
      state_(state),
      dialogs_(dialogs),
      clock_(clock),
      window_(window),
      beforeSteps_(std::move(beforeSteps)) {
    endTimer_.setSingleShot(true);
    connect(&endTimer_, &QTimer::timeout, this, &ProgramEnding::endWithoutAsking);
}

bool ProgramEnding::mayClose() {
    if (ended_ || unasked_) return true;
    asking_ = true;
    const bool settled = settleUnsavedInput(window_, dialogs_);
    asking_ = false;
    // The session may have ended the program while the user was asked.
    return settled || unasked_;
}

void ProgramEnding::finish() {
    if (ended_) return;
    ended_ = true;
    if (unasked_) logFailures(keepUnsavedInput(draftsPathOf(state_.dataFolder), window_));
    // Closing the main window ends the program, whatever else is open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != window_ && window->isVisible()) window->close();
    }
    const int windowState = windowStateNumber(*window_);
    window_->hide();
    beforeSteps_();
    logFailures(runExitSteps(state_.ledger, state_.settings(), state_.dataFolder, windowState,
                             clock_.now()));
    emit programEnded();
}

void ProgramEnding::endWithoutAsking() {
    unasked_ = true;
    // An open question would hold the end up: closed, it gives its answer
    // that loses nothing (the notepad saves, the end question goes back).
    if (QWidget* question = QApplication::activeModalWidget()) question->close();
    // A close already asking the user carries on without asking once the box is gone.
    if (!asking_) window_->close();
}

void ProgramEnding::endSoon() { endTimer_.start(kEndDelayMs); }

}  // namespace pennywren
