/*
 * Waits until the main window stands alone, then offers the child setup for a ledger that was
 * listed without a name. listed records the ledger, and while it waits an application-wide event
 * filter re-checks whenever a top-level window is shown or hidden. offerIfAlone then keeps
 * waiting, or gives up when the ledger changed or got a name, or opens the setup and remembers the
 * ledger for the session.
 */
#include "app/ui/child_setup_offer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "ledger/current_ledger.h"

namespace pennywren {

ChildSetupOffer::ChildSetupOffer(CurrentLedger& ledger, QWidget& mainWindow,
                                 std::function<void()> openSetup)
    : QObject(&mainWindow), ledger_(ledger), main_(mainWindow), openSetup_(std::move(openSetup)) {}

void ChildSetupOffer::listed() {
    if (!ledger_.profile().name.empty() || offered_.contains(ledger_.path())) return;
    // The filter is installed only when nothing is already waiting, so listing again before the
    // offer does not install it twice; the newer path replaces the waiting one.
    if (waiting_.empty()) qApp->installEventFilter(this);
    waiting_ = ledger_.path();
    // After the step that listed, which may open a window or ask first.
    QMetaObject::invokeMethod(this, &ChildSetupOffer::offerIfAlone, Qt::QueuedConnection);
}

bool ChildSetupOffer::eventFilter(QObject* watched, QEvent* event) {
    const bool windowComesOrGoes =
        (event->type() == QEvent::Hide || event->type() == QEvent::Show) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
    if (windowComesOrGoes) {
        // Queued so the check runs after the show or hide has finished and visibility has settled.
        QMetaObject::invokeMethod(this, &ChildSetupOffer::offerIfAlone, Qt::QueuedConnection);
    }
    // Returning false lets every event through unchanged.
    return false;
}

void ChildSetupOffer::offerIfAlone() {
    if (waiting_.empty()) return;
    const bool wanted = ledger_.path() == waiting_ && ledger_.profile().name.empty();
    // Still wanted but not alone: the filter and the waiting ledger both stay.
    if (wanted && (!main_.isVisible() || othersOpen())) return;
    // From here the wait ends either way. A ledger that was switched or named since listing is
    // dropped without an offer and is not marked as offered.
    qApp->removeEventFilter(this);
    if (wanted) offered_.insert(waiting_);
    waiting_.clear();
    if (wanted) openSetup_();
}

bool ChildSetupOffer::othersOpen() const {
    if (QApplication::activeModalWidget()) return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this](const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        // Popups and tooltips do not count as other windows.
        return window != &main_ && window->isVisible() && type != Qt::Popup && type != Qt::ToolTip;
    });
}

}  // namespace pennywren
