#pragma once

#include <QPointer>
#include <QWidget>

namespace pennywren {

// How a single-instance window comes back when asked for again.
enum class Reshow { AsItWas, Maximized };

// The window when it is open: shown again, raised and given the focus. Else
// `open()` makes it (and shows it), which may give none (access refused, a
// failure told to the user); the pointer keeps what it gave.
template <typename Window, typename Open>
Window* raiseOrOpen(QPointer<Window>& window, Open open, Reshow reshow = Reshow::AsItWas) {
    if (window) {
        if (reshow == Reshow::Maximized) {
            window->showMaximized();
        } else if (window->isMinimized()) {
            window->showNormal();
        } else {
            window->show();
        }
        window->raise();
        window->activateWindow();
        return window;
    }
    window = open();
    return window;
}

}  // namespace pennywren
