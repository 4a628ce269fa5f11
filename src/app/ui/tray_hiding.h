#pragma once

#include <QObject>

class QSystemTrayIcon;
class QWidget;

namespace pennywren {

struct ProgramState;

// Hides the window into the notification area when it is minimized and the
// settings ask for it; the icon brings it back. Without a notification area
// the window would be lost, so it then stays in the task bar.
class TrayHiding : public QObject {
  public:
    TrayHiding(QWidget* window, ProgramState& state);

    // Gives the window the state remembered in "位置" and shows it.
    void bringBack();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    ProgramState& state_;
    QSystemTrayIcon* tray_;
};

}  // namespace pennywren
