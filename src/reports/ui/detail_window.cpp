/*
 * A top-level window that shows one report page with print and close buttons. Construction builds
 * the page view, loads the page, and wires the buttons; the window deletes itself when closed.
 * Printing goes print → printWith → printOn, which prints the document printedPage takes from the
 * view. Printing to a file goes through a temporary file in the target folder, which is then
 * written into place atomically. Every failure ends in the single message from told.
 */
#include "reports/ui/detail_window.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/files.h"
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
      dialogs_(dialogs),
      caption_(QString(caption).remove(QLatin1Char('\''))) {
    setObjectName("detailWindow");
    // The window frees itself on close, so no pointer to it should be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption_);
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
    // The page is loaded only after the view is in its layout.
    view_->showPage(fileName);
    closeOnEscapeAndCloseKey(this);
}

void DetailWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled dialog prints nothing and shows no message.
    if (dialog.exec() == QDialog::Accepted) printWith(printer);
}

void DetailWindow::printWith(QPrinter& printer) {
    printer.setDocName(caption_);
    const QString file = printer.outputFileName();
    // An empty output name means a real printer; its result is reported directly.
    if (file.isEmpty()) return told(printOn(printer));
    // Qt would write the file with the mode the umask leaves; printed into a
    // private temporary file, it is put in place as the program's files are.
    const auto temporary = createTemporaryFile(QFileInfo(file).absolutePath().toStdString());
    // A temporary file that cannot be made counts as a failed print.
    if (!temporary) return told(false);
    printer.setOutputFileName(QString::fromStdString(*temporary));
    const bool printed = printOn(printer);
    // Restoring the name leaves the printer set to the file the user chose.
    printer.setOutputFileName(file);
    const auto bytes = readWholeFile(*temporary);
    (void)removeFileIfPresent(*temporary);
    // A failed print, a failed read, or a failed write all give the same message.
    told(printed && bytes && writeFileAtomically(file.toStdString(), *bytes));
}

std::unique_ptr<QTextDocument> DetailWindow::printedPage() const {
    return view_->pageUnder(caption_);
}

bool DetailWindow::printOn(QPrinter& printer) {
    const auto page = printedPage();
    if (!page) return false;
    page->print(&printer);
    // Success is judged by the printer's state after printing.
    return printer.printerState() != QPrinter::Error;
}

void DetailWindow::told(bool printed) {
    if (!printed) dialogs_.showFailure(this, "页面没有打印出来。");
}

}  // namespace pennywren
