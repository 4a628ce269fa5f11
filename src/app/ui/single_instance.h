#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace pennywren {

// One running program per data root: a second start hands over to the first,
// which shows its window, instead of opening the same ledger twice.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(const QString& dataRoot, QObject* parent = nullptr);

    // True when a program on the same data root answered and was asked to
    // show itself; this one should then end.
    bool handOverToRunning();
    // Listens for later starts; false when the name cannot be taken.
    bool listen();

  signals:
    void showRequested();

  private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace pennywren
