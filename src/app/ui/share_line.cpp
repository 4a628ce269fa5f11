#include "app/ui/share_line.h"

#include <QLabel>

#include "app/ui/share_watch.h"

namespace pennywren {

QLabel* buildShareLine(QWidget* window, ShareWatch* watch) {
    auto* line = new QLabel(window);
    line->setObjectName("shareLine");
    line->setTextFormat(Qt::PlainText);  // folder names are shown as they are
    line->hide();
    QObject::connect(watch, &ShareWatch::changed, line, [line, watch] {
        const QString text = watch->line();
        line->setText(text);
        line->setToolTip(text);  // the whole of a text the window cuts short
        line->setStyleSheet(watch->hasProblem() ? QStringLiteral("color: #b00020") : QString());
        line->setVisible(!text.isEmpty());
    });
    return line;
}

}  // namespace pennywren
