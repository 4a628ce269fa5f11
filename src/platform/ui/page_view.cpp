#include "platform/ui/page_view.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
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

// A document of the page's markup, laid out as the view does once a view
// gives it its width. Rich text documents may be made on any thread.
QTextDocument* pageDocument(const QString& markup, const QFont& font, const QUrl& address) {
    const QString html = withoutSpanningCellWidths(markup);
    auto* page = new QTextDocument;
    page->setPageSize(QSizeF(0, 0));  // no layout until a view or a printer gives it its width
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(font);
    page->setBaseUrl(address);
    page->setHtml(html);
    layTablesOut(*page);
    sizePicturesByShare(html, *page);
    return page;
}

// A document made in the background goes through the event loop of the
// thread it was moved to, wherever its last owner lets it go.
struct LaterDeleter {
    void operator()(QTextDocument* page) const { page->deleteLater(); }
};
using MovedPage = std::unique_ptr<QTextDocument, LaterDeleter>;

// The markup of the page's first parts, or none when the page has no more.
QString openingOf(const QString& markup, const PageOpening& opening) {
    if (opening.parts <= 0 || opening.partEnd.isEmpty()) return {};
    qsizetype end = 0;
    for (int part = 0; part < opening.parts; ++part) {
        const qsizetype found = markup.indexOf(opening.partEnd, end);
        if (found < 0) return {};
        end = found + opening.partEnd.size();
    }
    if (markup.indexOf(opening.partEnd, end) < 0) return {};
    return markup.left(end);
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

bool PageView::showPage(const QString& fileName, const PageOpening& opening) {
    const auto text = pageText((folder_ + fileName).toStdString());
    if (!text) {
        dialogs_.showFailure(this, text.status().message());
        return false;
    }
    const bool again = fileName == shown_;
    const int scrolled = again ? verticalScrollBar()->value() : 0;
    shown_ = fileName;
    ++shownCount_;
    const QString markup = QString::fromStdString(*text);
    // Reading a long page takes long: its first screen comes first.
    const QString openingMarkup = again ? QString() : openingOf(markup, opening);
    present(adjustedPage(openingMarkup.isEmpty() ? markup : openingMarkup), scrolled);
    AccessiblePage::announceNewPage(this);
    openingPaintPending_ = true;
    wholePaintPending_ = openingMarkup.isEmpty();
    if (!openingMarkup.isEmpty()) showWholeLater(markup);
    return true;
}

QTextDocument* PageView::adjustedPage(const QString& markup) const {
    QTextDocument* page = pageDocument(markup, font(), pageAddress());
    // Parented as the view's own document is: it loads its pictures through the view.
    page->setParent(document()->parent());
    return page;
}

void PageView::present(QTextDocument* page, int scrolled) {
    // Made and adjusted apart from the view, so that it is laid out once, as
    // adjusted; it goes when the next page comes. Laid out with the scroll bar
    // a long page needs, so that the bar showing up never lays the page out a
    // second time; a short page loses it again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDocument(page);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setValue(scrolled);
}

void PageView::showWholeLater(const QString& markup) {
    const unsigned count = shownCount_;
    auto* watcher = new QFutureWatcher<MovedPage>(this);
    connect(watcher, &QFutureWatcher<MovedPage>::finished, this, [this, watcher, count] {
        watcher->deleteLater();
        MovedPage whole = watcher->future().takeResult();
        if (count != shownCount_) return;
        whole->setParent(document()->parent());
        replaceOpening(whole.release());
    });
    QThread* viewThread = thread();
    watcher->setFuture(
        QtConcurrent::run([markup, font = font(), address = pageAddress(), viewThread] {
            MovedPage page(pageDocument(markup, font, address));
            page->moveToThread(viewThread);
            return page;
        }));
}

void PageView::replaceOpening(QTextDocument* whole) {
    // The opening is the whole page's beginning: the same place and the same
    // chosen link are found in both.
    const int scrolled = verticalScrollBar()->value();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    present(whole, scrolled);
    QTextCursor kept(whole);
    kept.setPosition(anchor);
    kept.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(kept);
    verticalScrollBar()->setValue(scrolled);
    wholePaintPending_ = true;
    emit wholePageShown();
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
    if (openingPaintPending_ && paintMark_) printTimingMark(paintMark_);
    if (wholePaintPending_ && wholePaintMark_) printTimingMark(wholePaintMark_);
    openingPaintPending_ = wholePaintPending_ = false;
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
