/*
 * A tool window of buttons that builds an amount in a KeypadDisplay, which starts from the amount
 * box's text. Each digit or point button passes its caption to KeypadDisplay::press, and the label
 * is redrawn. The clear button empties the display. The OK button hands display_.amountText() to
 * the editor through takeKeypadAmount and then closes the window, which deletes it.
 */
#include "entries/ui/keypad_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "entries/ui/entry_editor_window.h"
#include "platform/ui/figure_label.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"

namespace pennywren {

KeypadWindow::KeypadWindow(EntryEditorWindow* editor, int clickX, int editorTop,
                           const QString& amount)
    : QWidget(editor, Qt::Tool),
      editor_(editor),
      display_(amount.toStdString()),
      displayLabel_(new QLabel(this)) {
    setObjectName("keypad");
    setWindowTitle(QStringLiteral("数字键盘"));
    // Deleted on close, so each opening builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    paintBackground(this);
    resize(257, 181);
    // This is only the first position; showEvent moves it back inside the screen.
    move(clickX + 10, editorTop);

    displayLabel_->setObjectName("keypadDisplay");
    displayLabel_->setTextFormat(Qt::PlainText);
    displayLabel_->setMinimumWidth(144);
    displayLabel_->setFixedHeight(32);
    displayLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    displayLabel_->setFrameShape(QFrame::StyledPanel);
    showDisplay();

    auto* grid = new QGridLayout(this);
    grid->addWidget(displayLabel_, 0, 0, 1, 5);
    // Digits fill two rows of five: 1 to 5 in row 1 and 6 to 0 in row 2. For example, i = 7 lands
    // at row 2, column 2, the "8" key.
    const QString digits = QStringLiteral("1234567890");
    for (int i = 0; i < digits.size(); ++i) {
        auto* key = new QPushButton(digits.mid(i, 1), this);
        key->setObjectName(QStringLiteral("key") + digits.mid(i, 1));
        grid->addWidget(key, 1 + i / 5, i % 5);
        // The caption is what gets pressed, so the digit keys and the point key share press.
        connect(key, &QPushButton::clicked, this, [this, key] { press(key->text()); });
    }
    auto* clear = new QPushButton(QStringLiteral("清空"), this);
    auto* point = new QPushButton(QStringLiteral("."), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    clear->setObjectName("clearKey");
    point->setObjectName("pointKey");
    ok->setObjectName("okKey");
    // Clear spans columns 0 to 2 of the last row.
    grid->addWidget(clear, 3, 0, 1, 3);
    grid->addWidget(point, 3, 3);
    grid->addWidget(ok, 3, 4);
    connect(point, &QPushButton::clicked, this, [this, point] { press(point->text()); });
    connect(clear, &QPushButton::clicked, this, [this] {
        display_.clear();
        showDisplay();
    });
    connect(ok, &QPushButton::clicked, this, &KeypadWindow::confirm);
    // This runs after every button exists, so all of them, the digit keys included, stretch with
    // the window.
    for (QPushButton* key : findChildren<QPushButton*>()) {
        key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
}

void KeypadWindow::showDisplay() {
    showFigure(displayLabel_, QStringLiteral("输入的金额"),
               QString::fromStdString(display_.text()));
}

void KeypadWindow::showEvent(QShowEvent* event) {
    // keepOnScreen runs after the base class, once the layout has given the window its size.
    QWidget::showEvent(event);  // sized by its layout by now
    keepOnScreen(this, editor_);
}

void KeypadWindow::press(const QString& caption) {
    display_.press(caption.toStdString());
    showDisplay();
}

void KeypadWindow::confirm() {
    // editor_ is a QPointer, so an editor already destroyed is skipped.
    if (editor_) editor_->takeKeypadAmount(QString::fromStdString(display_.amountText()));
    close();
}

}  // namespace pennywren
