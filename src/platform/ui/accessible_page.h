#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBrowser>
#include <functional>
#include <vector>

#include "platform/ui/page_reading.h"

namespace pennywren {

// A page view as assistive technology reads it: a document named by the
// page's title, whose text is the reading text (page_reading.h) and whose
// children are the page's links. A large page is read in parts: its text is
// made once per document and revision, its links' interfaces when asked for.
class AccessiblePage : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessiblePage(QTextBrowser* view);
    ~AccessiblePage() override;

    // Makes every view of the class have this interface; once is enough.
    static void install(const QMetaObject& viewClass);
    // Tells assistive technology that the view shows a new page: its name
    // changes, and a view that has the focus has it anew, so it is spoken.
    static void announceNewPage(QTextBrowser* view);
    // Tells assistive technology which link the keyboard went to, when the
    // view's selection is one.
    static void announceFocusedLink(QTextBrowser* view);
    // Shows the observer every event the pages tell, also while Qt drops
    // them for want of a screen reader; none for nullptr.
    static void observeEvents(std::function<void(QAccessibleEvent*)> observer);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    struct Reading {
        QPointer<QTextDocument> document;
        int revision = -1;
        QString text;
        std::vector<PageLink> links;
        bool linksFound = false;
    };

    QTextBrowser* view() const;
    // The reading of the document shown, made afresh when it changed.
    const Reading& reading() const;
    const std::vector<PageLink>& links() const;
    // The index of the link holding the position; -1 when none does.
    int linkAt(int position) const;
    QTextCursor cursorAt(int position) const;
    // The span of the given kind around the offset: a table's row stands for
    // a line, so that a row is read as one.
    std::pair<int, int> spanAround(int offset, QAccessible::TextBoundaryType type) const;
    QString spanText(std::pair<int, int> span, int* startOffset, int* endOffset) const;
    void forgetLinks() const;

    mutable Reading reading_;
    // The registered interfaces of the shown document's links, 0 for those
    // not asked for yet; and those of documents shown before.
    mutable std::vector<QAccessible::Id> linkIds_;
    mutable std::vector<QAccessible::Id> formerLinkIds_;
};

}  // namespace pennywren
