#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QTextBrowser>

#include "platform/ui/page_reading.h"

namespace pennywren {

// A link of a page in a page view, as a child of the page's document for
// assistive technology: named by its text, pressed as if clicked. It stands
// for its link while the view shows the document it was made for.
class AccessiblePageLink : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleHyperlinkInterface {
  public:
    AccessiblePageLink(QTextBrowser* view, PageLink link, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QString anchor() const override { return link_.name; }
    QString anchorTarget() const override { return link_.href; }
    int startIndex() const override { return link_.start; }
    int endIndex() const override { return link_.end; }

    int index() const { return index_; }
    // Whether the view's keyboard focus is on this link.
    bool hasFocus() const;

  private:
    const QPointer<QTextBrowser> view_;
    const QPointer<QTextDocument> document_;
    const PageLink link_;
    const int index_;
};

}  // namespace pennywren
