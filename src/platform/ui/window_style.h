#pragma once

#include <QColor>
#include <QWidget>

namespace pennywren {

// The warm off-white every window of the program is painted with.
inline const QColor kWindowBackground(251, 250, 248);

inline void paintBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kWindowBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace pennywren
