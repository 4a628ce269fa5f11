/*
 * Shows and edits the ledger's private notepad with the key it was unlocked with. The text is read
 * and unsealed through key_.shown when the window opens. It is written back by closeNotepad on
 * close, or by saveNotepad when nobody can be asked, and both get the ledger path taken at
 * construction. A ledger switch closes the window through the subscription, and its minimised or
 * maximised state is kept in settings between openings.
 */
#include "family/ui/notepad_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/conversions.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

NotepadWindow::NotepadWindow(CurrentLedger& ledger, NotepadKey key, Settings settings,
                             Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      key_(std::move(key)),
      settings_(std::move(settings)),
      dialogs_(dialogs),
      clock_(clock),
      text_(new QPlainTextEdit(this)),
      modified_(new QLabel(this)),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    setObjectName("notepadWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("私密记事本"));
    paintBackground(this);
    resize(560, 420);
    text_->setObjectName("notepadText");
    text_->setAccessibleName(QStringLiteral("记事内容"));
    modified_->setObjectName("notepadModified");
    modified_->setTextFormat(Qt::PlainText);
    auto* password = new QPushButton(QStringLiteral("设置密码(&P)"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭(&E)"), this);
    password->setObjectName("notepadPassword");
    closeButton->setObjectName("notepadClose");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(password, &QPushButton::clicked, this, [this] {
        DialogPrompts prompts(dialogs_, this);
        // Like saving, this gets the ledger path taken at construction, not whatever path the
        // ledger reports now.
        if (Status changed = changeNotepadPassword(ledger_, ledgerPath_, key_, prompts); !changed) {
            dialogs_.showFailure(this, changed.message());
        }
    });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(modified_);
    bottom->addStretch();
    bottom->addWidget(password);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(bottom);

    // A failed read or unseal is shown, and the window opens with an empty text instead of
    // closing.
    const auto notepad = readNotepad(ledger_.cursor());
    if (!notepad) dialogs_.showFailure(this, notepad.status().message());
    const Notepad stored = notepad ? *notepad : Notepad{};
    const auto shown = key_.shown(stored.text);
    if (!shown) dialogs_.showFailure(this, shown.status().message());
    modified_->setText(QStringLiteral("上次修改时间 ") + QString::fromStdString(stored.modifyTime));
    // A notepad never saved has no modify time, so the caption is hidden.
    modified_->setVisible(!stored.modifyTime.empty());
    text_->setPlainText(QString::fromStdString(shown ? *shown : std::string()));
    // The default is the window's current state. A stored 3 maximises and 2 minimises; any other
    // number, including unreadable text (which reads as 0), shows the window normally.
    const long long state = textToWholeNumber(
        settings_.readSetting(setting::kNotepadWindowState.name, std::to_string(displayState())));
    setWindowState(state == 3   ? Qt::WindowMaximized
                   : state == 2 ? Qt::WindowMinimized
                                : Qt::WindowNoState);
}

// Same codes as the stored setting: 2 minimised, 3 maximised, 0 otherwise. Minimised wins when
// both hold.
int NotepadWindow::displayState() const {
    if (isMinimized()) return 2;
    if (isMaximized()) return 3;
    return 0;
}

Status NotepadWindow::saveWithoutAsking() {
    return saveNotepad(ledger_, ledgerPath_, text_->toPlainText().toStdString(), clock_.now(),
                       key_);
}

void NotepadWindow::closeEvent(QCloseEvent* event) {
    DialogPrompts prompts(dialogs_, this);
    // The text is stored the way the edit box gives it back, line breaks and all.
    if (Status closed = closeNotepad(ledger_, ledgerPath_, text_->toPlainText().toStdString(),
                                     clock_.now(), key_, prompts);
        !closed) {
        // The typed text would be lost: closing anyway takes a deliberate Yes.
        if (!dialogs_.askYesNo(this, QStringLiteral("询问"),
                               QStringLiteral("记事本的内容没有保存:\n%1\n\n仍然关闭并丢弃修改吗?")
                                   .arg(QString::fromStdString(closed.message())),
                               MessageIcon::Warning)) {
            // Ignoring the event keeps the window, its text and the key in place for another try.
            event->ignore();
            return;
        }
    }
    (void)settings_.writeSetting(setting::kNotepadWindowState, std::to_string(displayState()));
    QWidget::closeEvent(event);
}

}  // namespace pennywren
