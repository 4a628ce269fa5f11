/*
 * Gives each link of a page shown in a QTextBrowser its own accessible interface, with text,
 * screen geometry, state, and press and focus actions. It keeps guarded pointers to the view and
 * to the document the view showed when it was made, and isValid compares them on each check. So
 * once the view shows another document, or either object is gone, rect, state and doAction give an
 * empty box, an invalid state or nothing. Focus is read from the view's selection: the link counts
 * as focused while a selection lies inside its span.
 */
#include "platform/ui/accessible_page_link.h"

#include <QTextCursor>
#include <QWidget>

namespace pennywren {

// The document is taken now, so a later page change in the view shows up as a mismatch in isValid.
AccessiblePageLink::AccessiblePageLink(QTextBrowser* view, PageLink link, int index)
    : view_(view), document_(view->document()), link_(std::move(link)), index_(index) {}

bool AccessiblePageLink::isValid() const {
    return view_ && document_ && view_->document() == document_;
}

QWindow* AccessiblePageLink::window() const {
    return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessiblePageLink::parent() const {
    return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
}

QString AccessiblePageLink::text(QAccessible::Text t) const {
    // The name is the link's text and the value its target; every other kind of text is empty.
    if (t == QAccessible::Name) return link_.name;
    if (t == QAccessible::Value) return link_.href;
    return {};
}

// The box joins the cursor rectangles at the link's start and end positions, in viewport
// coordinates, and is then mapped to the screen.
QRect AccessiblePageLink::rect() const {
    if (!isValid()) return {};
    QTextCursor at(document_);
    at.setPosition(link_.start);
    const QRect start = view_->cursorRect(at);
    at.setPosition(link_.end);
    const QRect end = view_->cursorRect(at);
    QRect area = start.united(end);
    // A link broken over lines covers their whole width.
    if (end.top() != start.top()) {
        area.setLeft(0);
        area.setRight(view_->viewport()->width() - 1);
    }
    return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::State AccessiblePageLink::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.linked = true;
    state.focused = hasFocus();
    state.invisible = !view_->isVisible();
    return state;
}

void* AccessiblePageLink::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::HyperlinkInterface) {
        return static_cast<QAccessibleHyperlinkInterface*>(this);
    }
    return nullptr;
}

QStringList AccessiblePageLink::actionNames() const { return {pressAction(), setFocusAction()}; }

void AccessiblePageLink::doAction(const QString& actionName) {
    if (!isValid()) return;
    // Focusing selects the link's whole span in the view, which is exactly what hasFocus then
    // reports as focused.
    if (actionName == setFocusAction()) {
        QTextCursor selected(document_);
        selected.setPosition(link_.start);
        selected.setPosition(link_.end, QTextCursor::KeepAnchor);
        view_->setFocus(Qt::OtherFocusReason);
        view_->setTextCursor(selected);
        return;
    }
    if (actionName != pressAction()) return;
    // As a click does, the press gives the view the focus, so that the page
    // it leads to is spoken.
    view_->setFocus(Qt::OtherFocusReason);
    // Later, as a click's signal comes from the event loop: the new page this
    // may show takes this link's interface away.
    QMetaObject::invokeMethod(
        view_.data(), [view = view_, href = link_.href] { emit view->anchorClicked(QUrl(href)); },
        Qt::QueuedConnection);
}

QStringList AccessiblePageLink::keyBindingsForAction(const QString& actionName) const {
    // Only pressing has a key; setting focus has none.
    if (actionName == pressAction()) return {QStringLiteral("Return")};
    return {};
}

// Only a non-empty selection inside the link counts: a selection from 5 to 9 does for a link
// spanning 3 to 12, while a bare cursor at 5 does not.
bool AccessiblePageLink::hasFocus() const {
    if (!isValid() || !view_->hasFocus()) return false;
    const QTextCursor cursor = view_->textCursor();
    return cursor.hasSelection() && cursor.selectionStart() >= link_.start &&
           cursor.selectionEnd() <= link_.end;
}

}  // namespace pennywren
