/*
 * Builds the sharing line as a hidden box that holds a plain-text label and a hidden details
 * button. Each time the watch emits changed, the box takes its state from the watch: the label
 * text and tooltip come from line(), the colour is red while hasProblem() is true, the button
 * shows while problems() is non-empty, and the box shows while the text is non-empty.
 */
#include "app/ui/share_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/ui/share_watch.h"

namespace pennywren {

QWidget* buildShareLine(QWidget* window, ShareWatch* watch, std::function<void()> showDetails) {
    auto* box = new QWidget(window);
    box->setObjectName("shareLineBox");
    auto* line = new QLabel(box);
    line->setObjectName("shareLine");
    line->setTextFormat(Qt::PlainText);  // folder names are shown as they are
    auto* details = new QPushButton(QStringLiteral("详情(&I)..."), box);
    details->setObjectName("shareDetailsButton");
    details->setAccessibleDescription(QStringLiteral("共享的问题"));
    details->hide();
    QObject::connect(details, &QPushButton::clicked, box, std::move(showDetails));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line, 1);
    layout->addWidget(details);
    box->hide();
    // Until the first changed signal the whole box stays hidden. Because box is the context
    // object, Qt breaks this connection when the box is destroyed.
    QObject::connect(watch, &ShareWatch::changed, box, [box, line, details, watch] {
        const QString text = watch->line();
        line->setText(text);
        line->setToolTip(text);  // the whole of a text the window cuts short
        line->setStyleSheet(watch->hasProblem() ? QStringLiteral("color: #b00020") : QString());
        details->setVisible(!watch->problems().isEmpty());
        box->setVisible(!text.isEmpty());
    });
    return box;
}

}  // namespace pennywren
