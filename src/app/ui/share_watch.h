#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "ledger/current_ledger.h"
#include "sharing/share_session.h"
#include "sharing/syncthing_link.h"

class QFileSystemWatcher;

namespace pennywren {

class CoalescedCall;
class SyncthingCalls;
struct ProgramState;

// Keeps the current ledger's sharing going: attaches it once a ledger is open
// and found whole, merges what the other computers wrote at once, whenever the
// share folder changes and every 30 s, and drops it before another ledger
// becomes current. Each local write is sent by the session itself. Problems
// go into line(), never into a box: a box would come back every 30 s.
// After each write it asks the user's Syncthing, when it carries the share,
// to scan the changed files at once rather than after its watcher's delay.
class ShareWatch : public QObject {
    Q_OBJECT
  public:
    ShareWatch(ProgramState& state, QObject* owner);
    ~ShareWatch() override;

    // Another ledger is current, or none (at start, after a switch).
    void follow();
    // The sharing of the current ledger; none when it is not shared or could not start.
    ShareSession* session() const { return session_.get(); }
    // Takes in what the others wrote now; a sharing that could not start tries again.
    void mergeNow();
    // Sharing started elsewhere (the sharing window) goes on here.
    void adopt(std::unique_ptr<ShareSession> session);
    // Stops sharing the current ledger; its Entries stay.
    Status stop();
    // Names this computer for the others (kept in the settings) and sends
    // the name when the ledger is shared.
    Status nameThisComputer(const std::string& name);
    // The program ends: the session goes, keeping in the ledger how far it
    // sent (before the exit steps back the ledger up), and nothing attaches again.
    void end();

    // The main window's line, short: empty while the ledger is not shared.
    QString line() const;
    // Whether the line tells something that went wrong.
    bool hasProblem() const;
    // What went wrong, each in full.
    QStringList problems() const;

    // Asks again whether Syncthing runs and carries the share folder.
    void lookAtSyncthing();
    // What Syncthing does with the share folder; none before it answered.
    const std::optional<SyncthingLook>& syncthing() const { return syncthingLook_; }

  signals:
    // The line, or what the sharing window shows, changed.
    void changed();
    // Another computer's profile of the child was taken in: the caption names the child.
    void profileTakenIn();

  private:
    void attach();
    // The session goes on here: its writes are scanned by Syncthing.
    void take(std::unique_ptr<ShareSession> session);
    void merge();
    // Another computer writes under this computer's id: goes on under a new one.
    void takeNewId();
    // Lets the session go; it keeps in the ledger how far it sent.
    void drop();
    // Watches the folder and what the other computers write into it.
    void watchFolder();
    bool mayMerge() const;

    ProgramState& state_;
    std::unique_ptr<ShareSession> session_;
    MergeReport lastMerge_;
    std::size_t computerCount_ = 0;
    bool nothingReceived_ = false;  // nothing of the other computers was taken in yet
    std::string unreachable_;       // why the ledger's sharing could not start
    std::string notice_;            // what sharing did by itself that the user should know
    QFileSystemWatcher* folderWatch_;
    CoalescedCall* mergeSoon_;
    CoalescedCall* tellChanged_;
    SyncthingCalls* syncthingCalls_;
    std::optional<SyncthingLook> syncthingLook_;
    QTimer ticks_;
    int following_ = 0;  // the latest follow(); a wait for an earlier ledger's check stands down
    CurrentLedger::Subscription switching_;
    CurrentLedger::Subscription changes_;
};

}  // namespace pennywren
