/*
 * Implements the Qt side of the program's dialogs: message boxes, yes/no and save questions, the
 * choice before ending, the version choice, input boxes and file choosers. It also adapts the
 * core's std::string prompts onto these dialogs. Every message box is an OwnedMessageBox with
 * plain-text content, widened to fit its caption and centred on its parent's window once shown.
 * The save and end questions are each split into a function that builds the box and one that reads
 * its answer, and the QtDialogs methods run the box modally between the two. The file choosers
 * share one remembered folder, which changes only when a choice is not empty.
 */
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "platform/ui/file_dialog.h"
#include "platform/ui/input_box.h"
#include "platform/ui/version_choice.h"
#include "platform/ui/window_placement.h"

namespace pennywren {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        // Information, and any value outside the listed ones, falls through to the return below.
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

// Wide enough for its caption: the window system cuts the title of a box as
// narrow as a short text ("认…果"). Title fonts are often larger and bold,
// and the title bar holds the icon and the buttons.
void fitCaption(QMessageBox& box) {
    constexpr int kTitleBarExtras = 160;
    // Example: a title 200 pixels wide wants 200 * 3 / 2 + 160 = 460 pixels.
    const int wanted =
        box.fontMetrics().horizontalAdvance(box.windowTitle()) * 3 / 2 + kTitleBarExtras;
    // The spacer is a new zero-height row spanning every column, so it sets only a minimum width;
    // a layout that is not a grid is left as it is.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// A message box that opens centred on the window it belongs to and inside
// its screen, also while that window is still being placed.
class OwnedMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // takes its final size
        // A box without a parent keeps Qt's own placement.
        if (parentWidget()) placeCentredOn(this, parentWidget()->window());
    }
};

}  // namespace

void Dialogs::showFailure(QWidget* parent, const std::string& message) {
    // Routed through the virtual showMessage, so a scripted Dialogs sees failures too;
    // fromStdString reads the message as UTF-8.
    showMessage(parent, QStringLiteral("提示"), QString::fromStdString(message),
                MessageIcon::Warning);
}

void QtDialogs::showMessage(QWidget* parent, const QString& caption, const QString& text,
                            MessageIcon icon) {
    // Only an OK button; exec blocks until the box is closed.
    OwnedMessageBox box(qtIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);  // ledger names and paths are shown as they are
    fitCaption(box);
    box.exec();
}

namespace {

// A yes/no question whose Enter answers `enter`; Escape and the close box answer No.
bool askYesOrNo(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
                QMessageBox::StandardButton enter) {
    OwnedMessageBox box(qtIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    fitCaption(box);
    box.setDefaultButton(enter);
    // Escape and the close box answer No whichever button Enter presses.
    box.setEscapeButton(QMessageBox::No);
    // Only a Yes click returns true.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

bool QtDialogs::askYesNo(QWidget* parent, const QString& caption, const QString& text,
                         MessageIcon icon) {
    // Enter answers No here, so pressing Enter declines.
    return askYesOrNo(parent, caption, text, icon, QMessageBox::No);
}

bool QtDialogs::askYesFirst(QWidget* parent, const QString& caption, const QString& text,
                            MessageIcon icon) {
    return askYesOrNo(parent, caption, text, icon, QMessageBox::Yes);
}

std::unique_ptr<QMessageBox> saveQuestionBox(QWidget* parent, const QString& caption,
                                             const QString& text, MessageIcon icon) {
    // Built as an OwnedMessageBox so it gets the same placement, and handed to the caller as a
    // QMessageBox it owns.
    std::unique_ptr<QMessageBox> box = std::make_unique<OwnedMessageBox>(
        qtIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    fitCaption(*box);
    box->setDefaultButton(QMessageBox::Yes);
    // Yes is both the default and the escape button, so every way out except clicking No keeps the
    // work.
    box->setEscapeButton(QMessageBox::Yes);  // Escape and the close box keep the work
    return box;
}

bool answeredSave(const QMessageBox& box) {
    // Anything but a click on No counts as saving, including closing the box (mapped to Yes) and a
    // box that has no clicked button at all.
    return box.clickedButton() != box.button(QMessageBox::No);
}

bool QtDialogs::askToSave(QWidget* parent, const QString& caption, const QString& text,
                          MessageIcon icon) {
    // Keeping the box alive after exec lets answeredSave read which button was clicked.
    const auto box = saveQuestionBox(parent, caption, text, icon);
    box->exec();
    return answeredSave(*box);
}

std::unique_ptr<QMessageBox> endQuestionBox(QWidget* parent, const QString& text,
                                            Dialogs::Ending ending) {
    std::unique_ptr<QMessageBox> box = std::make_unique<OwnedMessageBox>(
        QMessageBox::Question, QStringLiteral("询问"), text, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    // Only the button labels depend on the ending; the roles, and so the choices, are the same for
    // both.
    const bool program = ending == Dialogs::Ending::Program;
    auto* save = box->addButton(
        program ? QStringLiteral("保存并退出(&S)") : QStringLiteral("保存并关闭(&S)"),
        QMessageBox::AcceptRole);
    box->addButton(
        program ? QStringLiteral("不保存, 退出(&D)") : QStringLiteral("不保存, 关闭(&D)"),
        QMessageBox::DestructiveRole);
    auto* back = box->addButton(QStringLiteral("返回(&B)"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(back);  // Escape and the close box lose nothing
    return box;
}

Dialogs::EndChoice endChoiceOf(const QMessageBox& box) {
    // The button's role decides, not its text: AcceptRole saves, DestructiveRole discards, and
    // RejectRole or no clicked button goes back.
    switch (box.buttonRole(box.clickedButton())) {
        case QMessageBox::AcceptRole:
            return Dialogs::EndChoice::Save;
        case QMessageBox::DestructiveRole:
            return Dialogs::EndChoice::Discard;
        default:
            return Dialogs::EndChoice::GoBack;
    }
}

Dialogs::EndChoice QtDialogs::askBeforeEnding(QWidget* parent, const QString& text, Ending ending) {
    const auto box = endQuestionBox(parent, text, ending);
    box->exec();
    return endChoiceOf(*box);
}

Dialogs::VersionChoice QtDialogs::chooseVersion(QWidget* parent, const QString& text,
                                                const QString& theirsTitle,
                                                const std::vector<VersionRow>& rows) {
    // The result comes from the dialog's own choice(), not from exec's return value.
    VersionChoiceDialog dialog(parent, text, theirsTitle, rows);
    dialog.exec();
    return dialog.choice();
}

QString QtDialogs::askText(QWidget* parent, const QString& title, bool masked) {
    // masked selects the Password kind of box; otherwise it is a plain Text box.
    InputBox box(title, masked ? InputBox::Kind::Password : InputBox::Kind::Text, *this, parent);
    box.exec();
    return box.text();
}

QString QtDialogs::askNewPassword(QWidget* parent, const QString& title) {
    InputBox box(title, InputBox::Kind::NewPassword, *this, parent);
    box.exec();
    return box.text();
}

QString QtDialogs::askNewPassphrase(QWidget* parent, const QString& title) {
    InputBox box(title, InputBox::Kind::NewPassphrase, *this, parent);
    box.exec();
    return box.text();
}

QString QtDialogs::chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& suggested) {
    // Only the file name of the suggestion is kept: with lastFolder_ "/data/books" and
    // "/tmp/old/ledger.pw" suggested, the chooser starts at "/data/books/ledger.pw".
    const QString start = QDir(lastFolder_).filePath(QFileInfo(suggested).fileName());
    // false: for a chosen file, the folder that holds it is remembered.
    return remembered(chosenPath(*fileDialog(parent, FileChoice::Save, caption, filter, start)),
                      false);
}

QString QtDialogs::chooseFileToOpen(QWidget* parent, const QString& caption,
                                    const QString& filter) {
    return remembered(
        chosenPath(*fileDialog(parent, FileChoice::Open, caption, filter, lastFolder_)), false);
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& caption) {
    // true: a chosen folder is itself remembered.
    return remembered(
        chosenPath(*fileDialog(parent, FileChoice::Folder, caption, QString(), lastFolder_)), true);
}

QString QtDialogs::remembered(const QString& chosen, bool isFolder) {
    // An empty choice (cancelled) leaves the folder as it was; for a file, "/data/books/a.pw"
    // remembers "/data/books".
    if (!chosen.isEmpty()) lastFolder_ = isFolder ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}

// Each prompt converts the core's std::string texts to QString as UTF-8 and forwards them to the
// stored Dialogs with the stored parent window.
void DialogPrompts::showMessage(const std::string& caption, const std::string& text,
                                MessageIcon icon) {
    dialogs_.showMessage(parent_, QString::fromStdString(caption), QString::fromStdString(text),
                         icon);
}

bool DialogPrompts::askYesNo(const std::string& caption, const std::string& text,
                             MessageIcon icon) {
    return dialogs_.askYesNo(parent_, QString::fromStdString(caption), QString::fromStdString(text),
                             icon);
}

bool DialogPrompts::askToSave(const std::string& caption, const std::string& text,
                              MessageIcon icon) {
    return dialogs_.askToSave(parent_, QString::fromStdString(caption),
                              QString::fromStdString(text), icon);
}

std::string DialogPrompts::askText(const std::string& title, bool masked) {
    // toStdString hands the answer back as UTF-8, and an empty answer stays empty.
    return dialogs_.askText(parent_, QString::fromStdString(title), masked).toStdString();
}

std::string DialogPrompts::askNewPassword(const std::string& title) {
    return dialogs_.askNewPassword(parent_, QString::fromStdString(title)).toStdString();
}

}  // namespace pennywren
