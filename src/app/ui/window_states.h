#pragma once

class QWidget;

namespace pennywren {

// The window's state as "位置" keeps it: 0 normal, 2 minimized, 3 maximized.
int windowStateNumber(const QWidget& window);
// Gives the window a kept state; 1 is normal and centred on its screen.
void applyWindowState(QWidget& window, int state);

}  // namespace pennywren
