#pragma once

#include <QObject>

class QSocketNotifier;

namespace pennywren {

// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread, so the session
// ending closes the program the normal way.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

  signals:
    void received();

  private:
    QSocketNotifier* notifier_;
};

}  // namespace pennywren
