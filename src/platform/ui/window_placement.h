#pragma once

class QWidget;

namespace pennywren {

// Shows the window centred on the window that opened it, kept within the
// owner's screen, instead of wherever the window system would put it.
void showCentredOn(QWidget* window, const QWidget* owner);
// The same placing without showing, for a window that is about to show with
// its final size (a message box in its show event).
void placeCentredOn(QWidget* window, const QWidget* owner);

// Moves the window (its frame as thick as its owner's) back inside the
// owner's screen where it would cross an edge.
void keepOnScreen(QWidget* window, const QWidget* owner);

// Escape and the desktop's close key (Ctrl+W) close the window.
void closeOnEscapeAndCloseKey(QWidget* window);

}  // namespace pennywren
