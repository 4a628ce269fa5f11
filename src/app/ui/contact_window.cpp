/*
 * Shows a dialog with the program's name and purpose, the home page as a clickable link and a note
 * on where ledgers are kept. A program icon sits on top and a default close button sits at the
 * bottom right.
 */
#include "app/ui/contact_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/artwork.h"
#include "platform/ui/window_style.h"

namespace pennywren {

ContactWindow::ContactWindow(const QString& homePage, QWidget* parent) : QDialog(parent) {
    setObjectName("contactWindow");
    setWindowTitle(QStringLiteral("联系我们"));
    paintBackground(this);
    auto* text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    text->setOpenExternalLinks(true);
    // The home page is HTML-escaped before it fills both the href and the visible text, so quotes
    // or angle brackets in it cannot break the markup.
    text->setText(QStringLiteral("<p><b>Pennywren</b> 宝宝成长收支账本</p>"
                                 "<p>有问题、建议或发现错误, 欢迎通过主页与我们联系:<br>"
                                 "<a href=\"%1\">%1</a></p>"
                                 "<p>您的帐本只保存在您自己的电脑上。</p>")
                      .arg(homePage.toHtmlEscaped()));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName("closeButton");
    // As the default button, Enter closes the dialog through accept.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    auto* emblem = new QLabel(this);
    emblem->setPixmap(artwork::programIcon().pixmap(48, 48));
    layout->addWidget(emblem, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace pennywren
