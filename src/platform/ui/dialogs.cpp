#include "platform/ui/dialogs.h"

#include <QMessageBox>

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
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

void QtDialogs::showMessage(QWidget* parent, const QString& caption, const QString& text,
                            MessageIcon icon) {
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace pennywren
