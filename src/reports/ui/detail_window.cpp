#include "reports/ui/detail_window.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"

namespace pennywren {

DetailWindow::DetailWindow(const QString& caption, const QString& reportFolder,
                           const QString& fileName, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      view_(new PageView(reportFolder, dialogs, this)),
      dialogs_(dialogs) {
    setObjectName("detailWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString(caption).remove(QLatin1Char('\'')));
    paintBackground(this);
    view_->setObjectName("detailView");
    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&E)"), this);
    print->setObjectName("printButton");
    close->setObjectName("closeButton");
    connect(print, &QPushButton::clicked, this, &DetailWindow::print);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = rightAlignedButtons({print, close});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    view_->showPage(fileName);
    closeOnEscapeAndCloseKey(this);
}

void DetailWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) printWith(printer);
}

void DetailWindow::printWith(QPrinter& printer) {
    view_->print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        dialogs_.showFailure(this, "页面没有打印出来。");
    }
}

}  // namespace pennywren
