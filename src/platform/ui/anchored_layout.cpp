/*
 * Keeps child widgets at fixed distances from chosen edges of their parent by filtering the
 * parent's resize events. The function of finds the parent's one layout by object name among its
 * direct children, or creates it. registerControl captures the control's current geometry against
 * the parent's current size, replacing any earlier entry for the same control. Each resize then
 * recomputes every entry's rectangle from the new size.
 */
#include "platform/ui/anchored_layout.h"

#include <QEvent>

namespace pennywren {

AnchoredLayout::AnchoredLayout(QWidget* parent) : QObject(parent), parent_(parent) {
    // This name is what of looks up, so repeated calls for one parent reach the same layout.
    setObjectName("anchoredLayout");
    parent->installEventFilter(this);
}

AnchoredLayout* AnchoredLayout::of(QWidget* parent) {
    if (auto* existing =
            parent->findChild<AnchoredLayout*>("anchoredLayout", Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new AnchoredLayout(parent);
}

void AnchoredLayout::registerControl(QWidget* control, AnchorFlags flags) {
    const QRect g = control->geometry();
    const AnchorEntry entry = captureAnchor({g.x(), g.y(), g.width(), g.height()}, parent_->width(),
                                            parent_->height(), flags);
    for (Anchored& anchored : entries_) {
        if (anchored.control == control) {
            anchored.entry = entry;
            return;
        }
    }
    entries_.push_back({control, entry});
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on unhandled, so the parent still gets its own resize handling after its
    // controls have moved.
    if (watched == parent_ && event->type() == QEvent::Resize) apply();
    return QObject::eventFilter(watched, event);
}

void AnchoredLayout::apply() {
    for (const Anchored& anchored : entries_) {
        if (!anchored.control) continue;  // a control that is gone has no effect
        const Rect r = anchoredRect(anchored.entry, parent_->width(), parent_->height());
        anchored.control->setGeometry(r.left, r.top, r.width, r.height);
    }
}

void anchorControl(QWidget* control, int kind) {
    // No flags for an unknown kind, or no parent to anchor to: either way nothing is registered.
    if (const auto flags = anchorKindFlags(kind); flags && control->parentWidget()) {
        AnchoredLayout::of(control->parentWidget())->registerControl(control, *flags);
    }
}

void anchorControl(QWidget* control, AnchorFlags flags) {
    if (!control->parentWidget()) return;
    AnchoredLayout::of(control->parentWidget())->registerControl(control, flags);
}

}  // namespace pennywren
