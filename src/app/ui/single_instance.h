#pragma once

#include <QObject>
#include <QString>

#include "app/data_places.h"
#include "platform/status.h"

class QLocalServer;

namespace pennywren {

// One running program per data root: a second start hands over to the first,
// which shows its window, instead of opening the same ledger twice. They meet
// at a socket in the user's private runtime folder and talk only to programs
// of the same user.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    SingleInstance(const Environment& env, const QString& dataRoot, QObject* parent = nullptr);

    // True when a program of this user on the same data root answered and was
    // asked to show itself; this one should then end.
    bool handOverToRunning();
    // Listens for later starts; says why it cannot (no private folder, or the
    // name cannot be taken), and the program then runs alone.
    Status listen();

  signals:
    void showRequested();

  private:
    Status folder_;  // why there is no private folder for the socket, if there is none
    QString name_;   // the socket's path
    QLocalServer* server_ = nullptr;
};

}  // namespace pennywren
