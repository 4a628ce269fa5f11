/*
 * Puts one event filter on a date box and on its inner line. The filter changes the selected
 * section before Qt handles the event. A mouse release that leaves no text dragged selects the
 * section where the click put the cursor. A digit key pressed while all the text is selected moves
 * the selection to the first section, so typing starts there.
 */
#include "platform/ui/date_typing.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace pennywren {

namespace {

class DigitTyping : public QObject {
  public:
    DigitTyping(QDateTimeEdit* edit, QLineEdit* line) : QObject(edit), edit_(edit), line_(line) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == line_ && event->type() == QEvent::MouseButtonRelease &&
            !line_->hasSelectedText()) {
            edit_->setSelectedSection(edit_->currentSection());
        } else if (watched == edit_ && event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            if (!typed.isEmpty() && typed.front().isDigit() && !line_->text().isEmpty() &&
                line_->selectedText() == line_->text()) {
                edit_->setCurrentSectionIndex(0);
                edit_->setSelectedSection(edit_->sectionAt(0));
            }
        }
        // The event is never consumed, so Qt's own handling follows each adjustment.
        return false;
    }

  private:
    QDateTimeEdit* edit_;
    QLineEdit* line_;
};

}  // namespace

void acceptTypedDigits(QDateTimeEdit* edit) {
    auto* line = edit->findChild<QLineEdit*>();
    if (!line) return;
    auto* typing = new DigitTyping(edit, line);
    edit->installEventFilter(typing);
    line->installEventFilter(typing);
}

}  // namespace pennywren
