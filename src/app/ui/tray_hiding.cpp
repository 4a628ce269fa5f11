/*
 * Filters the window's events: a minimize, when the settings allow it and a tray exists, hides the
 * window and shows the tray icon. Activating the icon calls bringBack().
 */
#include "app/ui/tray_hiding.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "app/appearance.h"
#include "app/program_state.h"
#include "app/ui/window_states.h"
#include "platform/ui/artwork.h"

namespace pennywren {

TrayHiding::TrayHiding(QWidget* window, ProgramState& state)
    : QObject(window),
      window_(window),
      state_(state),
      tray_(new QSystemTrayIcon(artwork::programIcon(), this)) {
    connect(tray_, &QSystemTrayIcon::activated, this, &TrayHiding::bringBack);
    window->installEventFilter(this);
}

void TrayHiding::bringBack() {
    // The stored state is applied, with the window's present state as the fallback when none is
    // stored, before the window shows.
    applyWindowState(*window_, windowStateSetting(state_.settings(), setting::kWindowState,
                                                  windowStateNumber(*window_)));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool TrayHiding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        window_->isMinimized() &&
        hidesToTray(state_.settings(), QSystemTrayIcon::isSystemTrayAvailable())) {
        // Deferred to the event loop, so the hide happens after the state change has been handled.
        QTimer::singleShot(0, this, [this] {
            window_->hide();
            tray_->setToolTip(QString::fromStdString(state_.productName));
            tray_->show();
        });
    }
    // The event always goes on to the window.
    return false;
}

}  // namespace pennywren
