#pragma once

class QWidget;

namespace pennywren {

// Shows the window centred on the window that opened it, kept within the
// owner's screen, instead of wherever the window system would put it.
void showCentredOn(QWidget* window, const QWidget* owner);

// Escape and the desktop's close key (Ctrl+W) close the window.
void closeOnEscapeAndCloseKey(QWidget* window);

}  // namespace pennywren
