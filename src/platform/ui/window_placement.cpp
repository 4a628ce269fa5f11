#include "platform/ui/window_placement.h"

#include <QLayout>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace pennywren {

namespace {

// The frame the window will have, as thick as the owner's, which the window
// system drew already.
QSize frameSizeOf(QWidget* window, const QWidget* owner) {
    const QSize frameExtra = owner->frameGeometry().size() - owner->geometry().size();
    return window->size().expandedTo(window->minimumSize()) + frameExtra;
}

QPoint insideScreen(QPoint topLeft, QSize frame, const QWidget* owner) {
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), room.left(),
                                std::max(room.left(), room.right() + 1 - frame.width())));
        topLeft.setY(std::clamp(topLeft.y(), room.top(),
                                std::max(room.top(), room.bottom() + 1 - frame.height())));
    }
    return topLeft;
}

// Where the owner stands: a window asked to maximise fills its screen's room
// although the window system may not have said so yet.
QRect ownerFrame(const QWidget* owner) {
    if (owner->isMaximized() && owner->screen()) return owner->screen()->availableGeometry();
    return owner->frameGeometry();
}

}  // namespace

void placeCentredOn(QWidget* window, const QWidget* owner) {
    if (!owner || !owner->isVisible()) return;
    const QSize frame = frameSizeOf(window, owner);
    const QPoint centre = ownerFrame(owner).center();
    window->move(insideScreen(centre - QPoint(frame.width() / 2, frame.height() / 2), frame,
                              owner));  // places the frame
}

void showCentredOn(QWidget* window, const QWidget* owner) {
    window->ensurePolished();
    if (window->layout()) window->layout()->activate();  // the size it will show with
    placeCentredOn(window, owner);
    window->show();
}

void keepOnScreen(QWidget* window, const QWidget* owner) {
    if (!owner) return;
    window->move(insideScreen(window->pos(), frameSizeOf(window, owner), owner));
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
