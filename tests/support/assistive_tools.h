#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <vector>

#include "platform/ui/accessible_page.h"

namespace pennywren::testing {

// Records what the pages tell assistive technology while it lives (Qt drops
// the events on the offscreen platform, where no screen reader can be on).
class AccessibleEvents {
  public:
    struct Told {
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
    };

    AccessibleEvents() {
        AccessiblePage::observeEvents([this](QAccessibleEvent* event) {
            QAccessibleInterface* told = event->accessibleInterface();
            if (told)
                events.push_back({event->type(), told->role(), told->text(QAccessible::Name)});
        });
    }
    ~AccessibleEvents() { AccessiblePage::observeEvents(nullptr); }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // Whether an event of the type told of an object of the role and name.
    bool told(QAccessible::Event type, QAccessible::Role role, const QString& name) const {
        for (const Told& event : events) {
            if (event.type == type && event.role == role && event.name == name) return true;
        }
        return false;
    }

    std::vector<Told> events;
};

// The child of a document that assistive technology knows by the name: a
// page's link.
inline QAccessibleInterface* accessibleChild(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(QAccessible::Name) == name) return parent->child(i);
    }
    return nullptr;
}

// Presses it as a screen reader does; false when it cannot be pressed.
inline bool pressAccessible(QAccessibleInterface* control) {
    if (!control || !control->actionInterface()) return false;
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

}  // namespace pennywren::testing
