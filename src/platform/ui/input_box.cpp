#include "platform/ui/input_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/button_row.h"

namespace pennywren {

InputBox::InputBox(const QString& question, bool masked, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
    setWindowTitle(question);
    setObjectName("inputBox");
    setMinimumWidth(360);
    edit_->setObjectName("inputEdit");
    edit_->setAccessibleName(question);
    if (masked) edit_->setEchoMode(QLineEdit::Password);

    auto* ok = new QPushButton(QStringLiteral("确认输入(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The title bar may be cut short; the question is repeated above the line.
    auto* label = new QLabel(question, this);
    label->setTextFormat(Qt::PlainText);  // the question may hold a ledger's name
    label->setWordWrap(true);
    label->setBuddy(edit_);
    auto* buttons = rightAlignedButtons({ok, cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
}

QString InputBox::text() const { return result() == QDialog::Accepted ? edit_->text() : QString(); }

}  // namespace pennywren
