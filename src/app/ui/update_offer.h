#pragma once

#include <QObject>
#include <functional>

#include "app/update_check.h"

class QToolButton;
class QWidget;

namespace pennywren {

class Clock;
class Dialogs;
struct ProgramState;

// Who asked for the update check: the day's own check stays quiet when
// nothing is new; a check the user asked for says what it found.
enum class UpdateCheckKind { Daily, AskedFor };
// Whether the fetched update may be declined.
enum class UpdateNeed { Optional, Required };

// The update check and its offer: fetched off the GUI thread, the maker's
// announcement shown in the banner, and an accepted update handed to the
// updater, after which the program is to end.
class UpdateOffer : public QObject {
    Q_OBJECT
  public:
    // The announcement link lives in the window's banner; the window is the
    // parent of every question.
    UpdateOffer(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* window,
                QToolButton* announcement);

    // The day's check, when one is due; every failure means "nothing new", silently.
    void startDailyCheck();
    // "检查更新": the same asked for, saying what it found.
    void checkNow();
    // The announcement clicked: an update notice checks, any other opens its page.
    void announcementClicked();

  signals:
    // The updater took over: the program is to end.
    void updaterStarted();

  private:
    void fetch(std::function<void(const Result<UpdateInfo>&)> handle);
    void showAnnouncement();
    // Offers the fetched update (asks unless it is required); true when the
    // updater was started.
    bool offer(UpdateCheckKind kind, UpdateNeed need);

    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QWidget* window_;
    QToolButton* announcement_;
    UpdateInfo update_;  // what the last check fetched
};

}  // namespace pennywren
