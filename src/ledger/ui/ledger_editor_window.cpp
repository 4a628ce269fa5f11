/*
 * Dialog that creates a ledger or edits one's name and access password. The constructor fills the
 * boxes: Create proposes the first free ledger and file names in the folder, and Edit reads the
 * stored profile. save gathers the boxes into a LedgerEditorInput and leaves every check and
 * prompt to saveLedgerEditor. It acts on the outcome by closing, focusing the box to correct, or
 * staying as it is.
 */
#include "ledger/ui/ledger_editor_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/ledger_catalogue.h"
#include "ledger/text_helpers.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

LedgerEditorWindow::LedgerEditorWindow(LedgerEditorMode mode, std::string folder,
                                       std::string editedPath, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      folder_(std::move(folder)),
      editedPath_(std::move(editedPath)),
      dialogs_(dialogs),
      nameEdit_(new QLineEdit(this)),
      fileEdit_(new QLineEdit(this)),
      passwordEdit_(new QLineEdit(this)),
      passwordAgainEdit_(new QLineEdit(this)),
      clearPassword_(new QCheckBox(QStringLiteral("清除密码"), this)) {
    setObjectName("ledgerEditor");
    setWindowTitle(QString::fromStdString(ledgerEditorCaption(mode_)));
    paintBackground(this);
    nameEdit_->setObjectName("nameEdit");
    fileEdit_->setObjectName("fileEdit");
    passwordEdit_->setObjectName("passwordEdit");
    passwordAgainEdit_->setObjectName("passwordAgainEdit");
    clearPassword_->setObjectName("clearPassword");
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passwordAgainEdit_->setEchoMode(QLineEdit::Password);
    // Hidden by default; shown only when an edited ledger already has a password.
    clearPassword_->hide();

    if (mode_ == LedgerEditorMode::Create) {
        // Proposed names only; the user may change both before saving.
        const NewLedgerNames names = firstFreeLedgerNames(folder_);
        nameEdit_->setText(QString::fromStdString(names.ledgerName));
        fileEdit_->setText(QString::fromStdString(names.fileName));
    } else {
        // The stored password is never shown: an empty box keeps it.
        const auto profile = readLedgerProfile(editedPath_);
        // When the profile cannot be read the name stays empty and no clear option is offered.
        if (profile) nameEdit_->setText(QString::fromStdString(profile->name));
        fileEdit_->setText(QString::fromStdString(fileNamePart(editedPath_)));
        // The file name is shown but cannot be changed while editing.
        fileEdit_->setEnabled(false);
        if (profile && !profile->password.empty()) {
            passwordEdit_->setPlaceholderText(QStringLiteral("留空则不修改"));
            clearPassword_->show();
        }
        // Ticking the box disables both password boxes, and save then reads them as empty. These
        // connections exist only in Edit mode, where the box can be shown.
        connect(clearPassword_, &QCheckBox::toggled, passwordEdit_, &QLineEdit::setDisabled);
        connect(clearPassword_, &QCheckBox::toggled, passwordAgainEdit_, &QLineEdit::setDisabled);
    }

    auto* grid = new QGridLayout;
    // Each caption is the buddy of its box and gives it its accessible name; the third column
    // holds a mark such as "(*)" or "(可留空)".
    const auto addRow = [&](int row, const QString& label, QLineEdit* edit, const QString& mark) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        edit->setAccessibleName(label);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(mark, this), row, 2);
    };
    addRow(0, QStringLiteral("帐本名称"), nameEdit_, QStringLiteral("(*)"));
    addRow(1, QStringLiteral("数据库名称"), fileEdit_, QStringLiteral("(*)"));
    addRow(2, QStringLiteral("访问密码"), passwordEdit_, QStringLiteral("(可留空)"));
    addRow(3, QStringLiteral("确认密码"), passwordAgainEdit_, QString());
    // Under the password boxes, in the field column.
    grid->addWidget(clearPassword_, 4, 1);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&E)"), this);
    ok->setObjectName("okButton");
    cancel->setObjectName("cancelButton");
    // Enter in any box runs save.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &LedgerEditorWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = rightAlignedButtons({ok, cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

// The dialog closes only on Saved; any refusal keeps the typed values in place.
void LedgerEditorWindow::save() {
    LedgerEditorInput input;
    input.ledgerName = nameEdit_->text().toStdString();
    input.fileName = fileEdit_->text().toStdString();
    // A disabled box counts as empty, so a ticked "清除密码" never sends a password along.
    input.password = passwordEdit_->isEnabled() ? passwordEdit_->text().toStdString() : "";
    input.passwordAgain =
        passwordAgainEdit_->isEnabled() ? passwordAgainEdit_->text().toStdString() : "";
    input.clearPassword = clearPassword_->isChecked();
    // Questions and refusals during the save are shown by dialogs_ over this window.
    DialogPrompts prompts(dialogs_, this);
    switch (saveLedgerEditor(mode_, folder_, editedPath_, input, prompts)) {
        case LedgerEditorOutcome::Saved:
            accept();
            break;
        // Both focus cases select the text, so typing replaces the value that was refused.
        case LedgerEditorOutcome::FocusFileName:
            fileEdit_->setFocus();
            fileEdit_->selectAll();
            break;
        case LedgerEditorOutcome::FocusPasswordAgain:
            passwordAgainEdit_->setFocus();
            passwordAgainEdit_->selectAll();
            break;
        case LedgerEditorOutcome::StayOpen:
            break;
    }
}

}  // namespace pennywren
