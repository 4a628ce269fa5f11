/*
 * Exposes QTextBrowser pages of one class, named once through install, to Qt accessibility. Each
 * page is a read-only document whose text, selection, caret and text boundaries come from a cached
 * reading of the document, and each link is a child. The reading is rebuilt whenever the document
 * or its revision changes. Links are found lazily, and link interfaces are registered on first
 * request. Their ids move to formerLinkIds_ when the reading changes and are deleted only by
 * announceNewPage or the destructor. Events go first to an optional observer, then to Qt.
 */
#include "platform/ui/accessible_page.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/ui/accessible_page_link.h"

namespace pennywren {

namespace {

// The single view class the factory answers for; it is set once by install.
const QMetaObject* pageViewClass = nullptr;

std::function<void(QAccessibleEvent*)>& eventObserver() {
    static std::function<void(QAccessibleEvent*)> observer;
    return observer;
}

// Whether anyone hears the pages' events.
bool heard() { return QAccessible::isActive() || eventObserver(); }

// The observer sees each event before Qt does.
void tell(QAccessibleEvent&& event) {
    if (eventObserver()) eventObserver()(&event);
    QAccessible::updateAccessibility(&event);
}

// Qt calls this factory for every object. Returning null for other classes lets Qt build their
// interfaces some other way.
QAccessibleInterface* pageInterface(const QString& className, QObject* object) {
    if (!pageViewClass || className != QLatin1String(pageViewClass->className())) return nullptr;
    auto* view = qobject_cast<QTextBrowser*>(object);
    return view ? new AccessiblePage(view) : nullptr;
}

}  // namespace

AccessiblePage::AccessiblePage(QTextBrowser* view)
    : QAccessibleWidget(view, QAccessible::Document) {}

// forgetLinks moves the current link ids into formerLinkIds_, so this loop deletes every link
// interface the page registered.
AccessiblePage::~AccessiblePage() {
    forgetLinks();
    for (QAccessible::Id id : formerLinkIds_) QAccessible::deleteAccessibleInterface(id);
}

void AccessiblePage::install(const QMetaObject& viewClass) {
    // A later install is ignored, even one with a different class, so the factory is installed
    // only once.
    if (pageViewClass) return;
    pageViewClass = &viewClass;
    QAccessible::installFactory(pageInterface);
}

void AccessiblePage::observeEvents(std::function<void(QAccessibleEvent*)> observer) {
    eventObserver() = std::move(observer);
}

void AccessiblePage::announceNewPage(QTextBrowser* view) {
    // When nobody is listening this returns at once, and former link ids stay until the next
    // announcement that is heard, or until the page is destroyed.
    if (!heard()) return;
    auto* page = dynamic_cast<AccessiblePage*>(QAccessible::queryAccessibleInterface(view));
    if (!page) return;
    page->forgetLinks();
    for (QAccessible::Id id : page->formerLinkIds_) QAccessible::deleteAccessibleInterface(id);
    page->formerLinkIds_.clear();
    tell(QAccessibleEvent(view, QAccessible::NameChanged));
    if (view->hasFocus()) tell(QAccessibleEvent(view, QAccessible::Focus));
}

QTextBrowser* AccessiblePage::view() const { return static_cast<QTextBrowser*>(widget()); }

const AccessiblePage::Reading& AccessiblePage::reading() const {
    QTextDocument* document = view()->document();
    // Comparing the document pointer as well as the revision also catches a view that was given a
    // new document. Either change rebuilds the text and drops the links.
    if (reading_.document != document || reading_.revision != document->revision()) {
        forgetLinks();
        reading_ = {document, document->revision(), readingText(*document), {}, false};
    }
    return reading_;
}

const std::vector<PageLink>& AccessiblePage::links() const {
    // Brings reading_ up to date first; otherwise linksFound could describe an older text.
    reading();
    if (!reading_.linksFound) {
        reading_.links = pageLinks(*reading_.document, reading_.text);
        reading_.linksFound = true;
    }
    return reading_.links;
}

void AccessiblePage::forgetLinks() const {
    // Deleted only when the next page is announced: the link asked about
    // when the change was noticed may still be in use.
    for (QAccessible::Id id : linkIds_) {
        // A 0 is a slot that child never registered.
        if (id) formerLinkIds_.push_back(id);
    }
    linkIds_.clear();
    reading_.links.clear();
    reading_.linksFound = false;
}

// Expects the links to be sorted by start. It finds the last link that starts at or before the
// position and returns its index when the position is before that link's end. With links [5,9) and
// [12,20), position 7 gives 0, while positions 10 and 3 give -1.
int AccessiblePage::linkAt(int position) const {
    const std::vector<PageLink>& all = links();
    const auto after =
        std::upper_bound(all.begin(), all.end(), position,
                         [](int at, const PageLink& link) { return at < link.start; });
    if (after == all.begin() || position >= std::prev(after)->end) return -1;
    return static_cast<int>(std::prev(after) - all.begin());
}

QTextCursor AccessiblePage::cursorAt(int position) const {
    QTextCursor cursor(view()->document());
    // Offsets outside the text are clamped to its ends.
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    return cursor;
}

QString AccessiblePage::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString title = view()->documentTitle();
        // The document title is the name; a page with no title falls back to the widget's own
        // name.
        return title.isEmpty() ? QAccessibleWidget::text(t) : title;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessiblePage::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

int AccessiblePage::childCount() const { return static_cast<int>(links().size()); }

QAccessibleInterface* AccessiblePage::child(int index) const {
    const std::vector<PageLink>& all = links();
    if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
    // Slots are added lazily and set to 0, meaning not yet registered.
    linkIds_.resize(all.size(), 0);
    QAccessible::Id& id = linkIds_[static_cast<std::size_t>(index)];
    // The first request creates and registers the interface; later requests reuse the same id. An
    // index of -1 from linkAt returns null above.
    if (!id) {
        id = QAccessible::registerAccessibleInterface(
            new AccessiblePageLink(view(), all[static_cast<std::size_t>(index)], index));
    }
    return QAccessible::accessibleInterface(id);
}

int AccessiblePage::indexOfChild(const QAccessibleInterface* child) const {
    const auto* link = dynamic_cast<const AccessiblePageLink*>(child);
    if (!link || !link->isValid()) return -1;
    const int index = link->index();
    // The link counts as a child only if it is the very interface registered at its index. A link
    // from an earlier reading or from another page gives -1.
    return index < static_cast<int>(linkIds_.size()) && linkIds_[index] &&
                   QAccessible::accessibleInterface(linkIds_[index]) == child
               ? index
               : -1;
}

QAccessibleInterface* AccessiblePage::childAt(int x, int y) const {
    // x and y are global screen coordinates. Only a point inside the viewport and over an anchor
    // can hit a link.
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!view()->viewport()->rect().contains(point) || view()->anchorAt(point).isEmpty()) {
        return nullptr;
    }
    return child(linkAt(view()->cursorForPosition(point).position()));
}

QAccessibleInterface* AccessiblePage::focusChild() const {
    // The link child is the link that holds the start of the view's selection, and only while the
    // view has focus.
    if (!view()->hasFocus() || !view()->textCursor().hasSelection()) return nullptr;
    auto* link = child(linkAt(view()->textCursor().selectionStart()));
    return link && static_cast<AccessiblePageLink*>(link)->hasFocus() ? link : nullptr;
}

void* AccessiblePage::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void AccessiblePage::announceFocusedLink(QTextBrowser* view) {
    if (!heard() || !view->textCursor().hasSelection()) return;
    auto* page = dynamic_cast<AccessiblePage*>(QAccessible::queryAccessibleInterface(view));
    if (!page) return;
    if (QAccessibleInterface* link = page->focusChild()) {
        tell(QAccessibleEvent(link, QAccessible::Focus));
    }
}

// The view has at most one selection, so any index other than 0 reports 0 to 0.
void AccessiblePage::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const QTextCursor cursor = view()->textCursor();
    const bool any = selectionIndex == 0 && cursor.hasSelection();
    *startOffset = any ? cursor.selectionStart() : 0;
    *endOffset = any ? cursor.selectionEnd() : 0;
}

int AccessiblePage::selectionCount() const { return view()->textCursor().hasSelection() ? 1 : 0; }

void AccessiblePage::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessiblePage::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void AccessiblePage::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // The anchor goes at the start and the caret at the end, both clamped. A start after the end
    // gives a backward selection.
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(cursorAt(endOffset).position(), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
}

int AccessiblePage::cursorPosition() const { return view()->textCursor().position(); }

void AccessiblePage::setCursorPosition(int position) { view()->setTextCursor(cursorAt(position)); }

QString AccessiblePage::text(int startOffset, int endOffset) const {
    const QString& all = reading().text;
    // A negative end means the end of the text, and the end is never allowed below the start. With
    // 10 characters, text(4, 2) is empty and text(8, -1) is the last 2.
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    const qsizetype end =
        endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
    return all.mid(start, end - start);
}

std::pair<int, int> AccessiblePage::spanAround(int offset,
                                               QAccessible::TextBoundaryType type) const {
    // Not Qt's own helper: it finds the end of the text with a cursor, which
    // lays the whole document out before the page can be painted.
    QTextCursor cursor = cursorAt(offset);
    // Moves the same cursor first to the start boundary, then from there to the end boundary.
    const auto between = [&](QTextCursor::MoveOperation start, QTextCursor::MoveOperation end) {
        cursor.movePosition(start);
        const int first = cursor.position();
        cursor.movePosition(end);
        return std::pair(first, cursor.position());
    };
    switch (type) {
        case QAccessible::CharBoundary:
            // A single character, cut short at the end of the text.
            return {cursor.position(), std::min(cursor.position() + 1, characterCount())};
        case QAccessible::WordBoundary:
            return between(QTextCursor::StartOfWord, QTextCursor::EndOfWord);
        case QAccessible::LineBoundary: {
            const auto row = tableRowAround(*view()->document(), offset);
            // tableRowAround gives a negative start when the offset is not in a table row.
            // Otherwise the whole row is read as one line.
            return row.first >= 0 ? row : between(QTextCursor::StartOfLine, QTextCursor::EndOfLine);
        }
        case QAccessible::SentenceBoundary: {
            const auto block = between(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
            const QString words = text(block.first, block.second);
            QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, words);
            // The finder works on the block's own text, so offsets are made relative to the block
            // and then added back.
            sentences.setPosition(std::clamp(offset - block.first, 0, int(words.size())));
            if (!sentences.isAtBoundary()) sentences.toPreviousBoundary();
            // toPreviousBoundary returns -1 when there is no earlier boundary, so that case is
            // treated as the start of the block.
            const int first = std::max(int(sentences.position()), 0);
            sentences.setPosition(first);
            const int next = int(sentences.toNextBoundary());
            // When there is no next boundary, the span runs to the end of the block.
            return {block.first + first, next < 0 ? block.second : block.first + next};
        }
        case QAccessible::ParagraphBoundary:
            return between(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
        case QAccessible::NoBoundary:
            break;
    }
    return {0, characterCount()};
}

QString AccessiblePage::spanText(std::pair<int, int> span, int* startOffset, int* endOffset) const {
    *startOffset = span.first;
    *endOffset = span.second;
    // A start of -1 means nothing to read: the offsets are reported as -1 and the text is empty.
    return span.first < 0 ? QString() : text(span.first, span.second);
}

QString AccessiblePage::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    const int length = characterCount();
    if (offset < 0 || offset > length) return spanText({-1, -1}, startOffset, endOffset);
    // An offset equal to the length is read as the last character. With 10 characters, offset 10
    // gives the span around 9; an empty text uses 0.
    return spanText(spanAround(std::min(offset, std::max(length - 1, 0)), boundaryType),
                    startOffset, endOffset);
}

QString AccessiblePage::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    const int length = characterCount();
    if (offset < 0 || offset > length) return spanText({-1, -1}, startOffset, endOffset);
    const auto current = spanAround(std::min(offset, std::max(length - 1, 0)), boundaryType);
    // Empty spans stand for the markers around tables: nothing to read.
    for (int previous = current.first - 1; previous >= 0; --previous) {
        const auto preceding = spanAround(previous, boundaryType);
        if (preceding.second <= current.first && preceding.second > preceding.first) {
            return spanText(preceding, startOffset, endOffset);
        }
    }
    return spanText({-1, -1}, startOffset, endOffset);
}

QString AccessiblePage::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    const int length = characterCount();
    // Unlike textAtOffset and textBeforeOffset, an offset equal to the length is refused here.
    if (offset < 0 || offset >= length) return spanText({-1, -1}, startOffset, endOffset);
    const auto current = spanAround(offset, boundaryType);
    for (int next = current.second; next < length; ++next) {
        const auto following = spanAround(next, boundaryType);
        if (following.first >= current.second && following.second > following.first) {
            return spanText(following, startOffset, endOffset);
        }
    }
    return spanText({-1, -1}, startOffset, endOffset);
}

int AccessiblePage::characterCount() const { return static_cast<int>(reading().text.size()); }

QRect AccessiblePage::characterRect(int offset) const {
    const QRect at = view()->cursorRect(cursorAt(offset));
    const QRect next = view()->cursorRect(cursorAt(offset + 1));
    QRect area = at;
    // The width reaches the next character only when that character sits on the same row to the
    // right. Otherwise the box keeps the caret's own width.
    if (next.top() == at.top() && next.left() > at.left()) area.setRight(next.left() - 1);
    return QRect(view()->viewport()->mapToGlobal(area.topLeft()), area.size());
}

int AccessiblePage::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // A point outside the viewport gives -1.
    if (!view()->viewport()->rect().contains(local)) return -1;
    return view()->cursorForPosition(local).position();
}

void AccessiblePage::scrollToSubstring(int startIndex, int endIndex) {
    const QRect area =
        view()->cursorRect(cursorAt(startIndex)).united(view()->cursorRect(cursorAt(endIndex)));
    // The cursor boxes are in viewport coordinates. When the whole range is visible nothing
    // scrolls; otherwise its top is moved to the top of the viewport. For example, a top of 500
    // with the scroll bar at 200 sets 700.
    if (area.top() >= 0 && area.bottom() < view()->viewport()->height()) return;
    QScrollBar* bar = view()->verticalScrollBar();
    bar->setValue(bar->value() + area.top());
}

// No attributes are reported; the range is the one character at the clamped offset.
QString AccessiblePage::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = std::clamp(offset, 0, characterCount());
    *endOffset = std::min(*startOffset + 1, characterCount());
    return {};
}

}  // namespace pennywren
