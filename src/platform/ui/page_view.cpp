#include "platform/ui/page_view.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/timing_marks.h"

namespace pennywren {

namespace {

bool isPageName(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

Result<std::string> pageText(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes) return bytes.status();
    return gb18030ToUtf8(*bytes);
}

}  // namespace

PageView::PageView(const QString& folder, Dialogs& dialogs, QWidget* parent)
    : QTextBrowser(parent),
      folder_(QDir(folder).absolutePath() + QLatin1Char('/')),
      dialogs_(dialogs) {
    setOpenLinks(false);
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PageView::follow);
}

void PageView::setLinkHandler(std::function<bool(const QUrl&)> handler) {
    linkHandler_ = std::move(handler);
}

bool PageView::showPage(const QString& fileName) {
    const auto text = pageText((folder_ + fileName).toStdString());
    if (!text) {
        dialogs_.showFailure(this, text.status().message());
        return false;
    }
    const int scrolled = fileName == shown_ ? verticalScrollBar()->value() : 0;
    shown_ = fileName;
    const QString html = withoutSpanningCellWidths(QString::fromStdString(*text));
    document()->setBaseUrl(pageAddress());
    setHtml(html);
    stretchPercentColumns(*document());
    pictures_ = ShareSizedPictures(html, *document());
    pictures_.fit(*document());
    fittedWidth_ = viewport()->width();
    verticalScrollBar()->setValue(scrolled);
    paintPending_ = true;
    return true;
}

void PageView::printPage(QPagedPaintDevice* printer) {
    // A copy laid out as QTextDocument::print lays the page out (2 cm margins
    // on the printer's width, in screen units), so the bars fit the printed
    // cells. Its pictures load through this view, from the folder only.
    std::unique_ptr<QTextDocument> copy(document()->clone(this));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpi = screen ? screen->logicalDotsPerInchX() : 96;
    const int margin = int(2 / 2.54 * screenDpi);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setTextWidth(printer->width() * screenDpi / printer->logicalDpiX());
    pictures_.fit(*copy);
    copy->print(printer);
}

QVariant PageView::loadResource(int type, const QUrl& name) {
    // Every request gets an answer, and every picture one that shows: given
    // nothing, Qt's rich text reads the file by its name itself.
    if (type != QTextDocument::ImageResource) return QString();
    QImage picture;
    if (const QString file = fileInFolder(pageAddress().resolved(name)); !file.isEmpty()) {
        if (const auto bytes = readWholeFile((folder_ + file).toStdString())) {
            picture.loadFromData(QByteArray::fromStdString(*bytes));
        }
    }
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
    }
    return picture;
}

void PageView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    if (pictures_.empty() || viewport()->width() == fittedWidth_) return;
    fittedWidth_ = viewport()->width();
    pictures_.fit(*document());
}

void PageView::paintEvent(QPaintEvent* event) {
    QTextBrowser::paintEvent(event);
    if (paintPending_ && paintMark_) printTimingMark(paintMark_);
    paintPending_ = false;
}

void PageView::follow(const QUrl& link) {
    const QUrl target = pageAddress().resolved(link);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QDesktopServices::openUrl(target);
        return;
    }
    const QString file = fileInFolder(target);
    if (file.isEmpty()) return;
    if (linkHandler_ && linkHandler_(target)) return;
    if (isPageName(file)) showPage(file);
}

QUrl PageView::pageAddress() const { return QUrl::fromLocalFile(folder_ + shown_); }

QString PageView::fileInFolder(const QUrl& address) const {
    if (!address.isLocalFile()) return {};
    const QFileInfo file(address.toLocalFile());
    const QString folder = QDir(folder_).canonicalPath();
    if (folder.isEmpty() || QDir(file.absolutePath()).canonicalPath() != folder) return {};
    // A link in the folder may not lead out of it.
    if (file.exists() && QFileInfo(file.canonicalFilePath()).absolutePath() != folder) return {};
    return file.fileName();
}

}  // namespace pennywren
