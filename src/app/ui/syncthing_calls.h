#pragma once

#include <QObject>
#include <QThread>
#include <memory>
#include <string>

#include "sharing/syncthing_link.h"

namespace pennywren {

// Asks the user's Syncthing on a thread of its own, so that no window waits
// for it and nothing waits in Qt's global thread pool. A scan asked for while
// the same one is still waiting is asked once. Failures are not shown, only
// logged (each once until the outcome changes); the logs never hold the key.
class SyncthingCalls : public QObject {
    Q_OBJECT
  public:
    SyncthingCalls(SyncthingLink link, QObject* owner);
    // Waits for a request under way, which gives up within 5 s.
    ~SyncthingCalls() override;

    // Asks Syncthing to scan the path that just changed.
    void scan(const std::string& changedPath);
    // Asks whether Syncthing runs and carries the share folder: looked() tells.
    void look(const std::string& shareFolder);

  signals:
    void looked(const std::string& shareFolder, const SyncthingLook& look);

  private:
    struct Shared;
    QThread thread_;
    QObject* worker_;  // lives on thread_: queued calls run there
    std::shared_ptr<Shared> shared_;
};

}  // namespace pennywren
