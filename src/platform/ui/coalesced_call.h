#pragma once

#include <QObject>
#include <functional>

namespace pennywren {

// Runs the action once control is back in the event loop, however often it
// was asked for meanwhile: a window following changes reads again once per
// burst, and never while the caller is still walking what it shows.
class CoalescedCall : public QObject {
  public:
    CoalescedCall(QObject* owner, std::function<void()> action)
        : QObject(owner), action_(std::move(action)) {}

    void request() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                action_();
            },
            Qt::QueuedConnection);
    }

  private:
    std::function<void()> action_;
    bool pending_ = false;
};

}  // namespace pennywren
