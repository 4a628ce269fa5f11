/*
 * Maps a window's Qt state to the kept number and back; reading never yields 1, which
 * applyWindowState alone understands, as a normal window centred on its screen.
 */
#include "app/ui/window_states.h"

#include <QScreen>
#include <QWidget>

namespace pennywren {

int windowStateNumber(const QWidget& window) {
    // Minimized is tested first, so a window that is also maximized is kept as 2.
    if (window.isMinimized()) return 2;
    if (window.isMaximized()) return 3;
    return 0;
}

void applyWindowState(QWidget& window, int state) {
    switch (state) {
        case 2:
            window.setWindowState(Qt::WindowMinimized);
            break;
        case 3:
            window.setWindowState(Qt::WindowMaximized);
            break;
        case 1:
            window.setWindowState(Qt::WindowNoState);
            if (const QScreen* screen = window.screen()) {
                // The screen's available-area centre minus the window's own centre: an 800×600
                // window on a 1920×1040 area at the origin lands at (959−399, 519−299) = (560,
                // 220).
                window.move(screen->availableGeometry().center() - window.rect().center());
            }
            break;
        // Any other number, 0 included, gives a normal window where it stands.
        default:
            window.setWindowState(Qt::WindowNoState);
            break;
    }
}

}  // namespace pennywren
