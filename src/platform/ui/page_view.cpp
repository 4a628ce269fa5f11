#include "platform/ui/page_view.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ui/accessible_page.h"
#include "platform/ui/browser_layout.h"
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
    // Text the pages give no size has a browser's default size.
    QFont text = font();
    text.setPixelSize(16);
    setFont(text);
    setFrameShape(QFrame::NoFrame);
    AccessiblePage::install(staticMetaObject);
    connect(this, &QTextBrowser::anchorClicked, this, &PageView::follow);
    // The keyboard's move to a link is told as the link's highlight.
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& link) {
                if (!link.isEmpty()) AccessiblePage::announceFocusedLink(this);
            });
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
    // Made and adjusted apart from the view, so that it is laid out once, as
    // adjusted; it goes when the next page comes.
    QTextDocument* page = adjustedPage(QString::fromStdString(*text));
    // Laid out with the scroll bar a long page needs, so that the bar showing
    // up never lays the page out a second time; a short page loses it again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDocument(page);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setValue(scrolled);
    AccessiblePage::announceNewPage(this);
    paintPending_ = true;
    return true;
}

QTextDocument* PageView::adjustedPage(const QString& markup) const {
    const QString html = withoutSpanningCellWidths(markup);
    // Parented as the view's own document is: it loads its pictures through the view.
    auto* page = new QTextDocument(document()->parent());
    page->setPageSize(QSizeF(0, 0));  // no layout until a view or a printer gives it its width
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(font());
    page->setBaseUrl(pageAddress());
    page->setHtml(html);
    layTablesOut(*page);
    sizePicturesByShare(html, *page);
    return page;
}

std::unique_ptr<QTextDocument> PageView::pageUnder(const QString& heading) const {
    const auto text = pageText((folder_ + shown_).toStdString());
    if (!text) return nullptr;
    QString markup = QString::fromStdString(*text);
    // The heading goes first in the body, where a browser would show it first too.
    static const QRegularExpression bodyOpening(QStringLiteral("<body[^>]*>"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch body = bodyOpening.match(markup);
    markup.insert(body.hasMatch() ? body.capturedEnd() : 0,
                  QStringLiteral("<p style=\"font-size: 14pt; font-weight: bold\">%1</p>")
                      .arg(heading.toHtmlEscaped()));
    std::unique_ptr<QTextDocument> page(adjustedPage(markup));
    page->setMetaInformation(QTextDocument::DocumentTitle, heading);
    // Its pictures are read now, through the view and kept in the page, so
    // that the page stands on its own and may outlive the view.
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            if (format.isImageFormat()) {
                page->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            }
        }
    }
    page->setParent(nullptr);
    return page;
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

void PageView::paintEvent(QPaintEvent* event) {
    QTextBrowser::paintEvent(event);
    if (paintPending_ && paintMark_) printTimingMark(paintMark_);
    paintPending_ = false;
}

bool PageView::focusNextPrevChild(bool next) {
    // Qt's text browser moves to the next link without a signal.
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    AccessiblePage::announceFocusedLink(this);
    return moved;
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
