#include "platform/ui/window_placement.h"

#include <QLayout>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace pennywren {

void showCentredOn(QWidget* window, const QWidget* owner) {
    if (owner && owner->isVisible()) {
        window->ensurePolished();
        if (window->layout()) window->layout()->activate();  // the size it will show with
        // Its frame will be as thick as the owner's, which the window system drew already.
        const QSize frameExtra = owner->frameGeometry().size() - owner->geometry().size();
        const QSize frame = window->size().expandedTo(window->minimumSize()) + frameExtra;
        QPoint topLeft =
            owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
        if (const QScreen* screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            topLeft.setX(std::clamp(topLeft.x(), room.left(),
                                    std::max(room.left(), room.right() + 1 - frame.width())));
            topLeft.setY(std::clamp(topLeft.y(), room.top(),
                                    std::max(room.top(), room.bottom() + 1 - frame.height())));
        }
        window->move(topLeft);  // places the frame
    }
    window->show();
}

void closeOnEscapeAndCloseKey(QWidget* window) {
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape)};
    keys << QKeySequence::keyBindings(QKeySequence::Close);
    // A key bound twice would be ambiguous and do nothing.
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        keys << QKeySequence(Qt::CTRL | Qt::Key_W);
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

}  // namespace pennywren
