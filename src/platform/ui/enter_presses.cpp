/*
 * Makes Enter and the keypad's Enter click the focused push or tool button. One filter object,
 * owned by the window, watches each such button that exists when pressFocusedButtonsOnEnter runs;
 * buttons added later are not watched.
 */
#include "platform/ui/enter_presses.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace pennywren {

namespace {

class EnterPresses : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // A disabled button lets the key go on unhandled, as it would without the filter.
        if (!button || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

}  // namespace

void pressFocusedButtonsOnEnter(QWidget* window) {
    auto* presses = new EnterPresses(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) {
            button->installEventFilter(presses);
        }
    }
}

}  // namespace pennywren
