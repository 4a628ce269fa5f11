#include "platform/ui/input_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"

namespace pennywren {

InputBox::InputBox(const QString& question, Kind kind, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), edit_(new QLineEdit(this)) {
    setWindowTitle(question);
    setObjectName("inputBox");
    setMinimumWidth(360);
    edit_->setObjectName("inputEdit");
    edit_->setAccessibleName(question);
    if (kind != Kind::Text) edit_->setEchoMode(QLineEdit::Password);

    auto* ok = new QPushButton(QStringLiteral("确认输入(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &InputBox::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The title bar may be cut short; the question is repeated above the line.
    auto* label = new QLabel(question, this);
    label->setTextFormat(Qt::PlainText);  // the question may hold a ledger's name
    label->setWordWrap(true);
    label->setBuddy(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    if (kind == Kind::NewPassword || kind == Kind::NewPassphrase) {
        emptyRefused_ = kind == Kind::NewPassphrase;
        again_ = new QLineEdit(this);
        again_->setObjectName("inputAgain");
        again_->setEchoMode(QLineEdit::Password);
        auto* againLabel = new QLabel(QStringLiteral("再输入一次(&R):"), this);
        againLabel->setBuddy(again_);
        again_->setAccessibleName(QStringLiteral("再输入一次"));
        differ_ = new QLabel(QString::fromUtf8(kPasswordsDiffer), this);
        differ_->setObjectName("inputDiffer");
        differ_->setStyleSheet(QStringLiteral("color: #b00020"));
        differ_->hide();
        layout->addWidget(againLabel);
        layout->addWidget(again_);
        layout->addWidget(differ_);
        // The keyboard goes down the lines as they are read, then to the buttons.
        setTabOrder(edit_, again_);
        setTabOrder(again_, ok);
    }
    layout->addLayout(rightAlignedButtons({ok, cancel}));
}

void InputBox::confirm() {
    if (emptyRefused_ && edit_->text().isEmpty()) {
        return refuse(QStringLiteral("密码不能为空"), edit_);
    }
    if (again_ && again_->text() != edit_->text()) {
        return refuse(QString::fromUtf8(kPasswordsDiffer), again_);
    }
    accept();
}

void InputBox::refuse(const QString& why, QLineEdit* line) {
    differ_->setText(why);
    differ_->show();
    edit_->setAccessibleDescription(QString());
    again_->setAccessibleDescription(QString());
    line->setAccessibleDescription(why);
    // A line that keeps the focus says nothing new to a screen reader: the
    // refusal is told in a box of its own, as the ledger editor tells it.
    dialogs_.showMessage(this, QStringLiteral("提示"), why, MessageIcon::Information);
    line->setFocus();
    line->selectAll();
}

QString InputBox::text() const { return result() == QDialog::Accepted ? edit_->text() : QString(); }

}  // namespace pennywren
