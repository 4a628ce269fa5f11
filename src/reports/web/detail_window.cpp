/*
 * Opens a standalone window that shows one report file in a ReportView, with print and close
 * buttons. Printing asks through a print dialog, then prints the page asynchronously. printer_
 * holds the printer until printFinished arrives, and while set it also makes further print
 * requests do nothing.
 */
#include "reports/web/detail_window.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"
#include "reports/web/report_view.h"

namespace pennywren {

DetailWindow::DetailWindow(const QString& caption, const QString& reportFolder,
                           const QString& fileName, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new ReportView(reportFolder, this)), dialogs_(dialogs) {
    setObjectName("detailWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    // Apostrophes are removed from the caption before it becomes the title.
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
    view_->showReport(fileName);
}

DetailWindow::~DetailWindow() = default;

void DetailWindow::print() {
    if (printer_) return;  // the page is being printed
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() == QDialog::Accepted) printWith(std::move(printer));
}

void DetailWindow::printWith(std::unique_ptr<QPrinter> printer) {
    // The guard repeats the one in print, so a second printer is never started while printer_ is
    // held.
    if (printer_) return;
    printer_ = std::move(printer);
    // The page prints on its own time; the printer lives until it is done.
    connect(
        view_, &QWebEngineView::printFinished, this,
        [this](bool printed) {
            if (!printed) dialogs_.showFailure(this, "页面没有打印出来。");
            // Resetting printer_ frees the printer and clears the busy state, so the next print
            // request is accepted.
            printer_.reset();
        },
        Qt::SingleShotConnection);
    view_->print(printer_.get());
}

}  // namespace pennywren
