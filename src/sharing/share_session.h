#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/current_ledger.h"
#include "ledger/shared_entries.h"
#include "platform/clock.h"
#include "platform/status.h"
#include "sharing/share_key.h"
#include "sharing/share_log.h"
#include "sharing/share_records.h"

namespace pennywren {

class EntryWrite;

// However whole the folder looks, a computer sends its Entries again this often.
constexpr int kResendDays = 7;
// How long a merge waits for records a later segment of a log skips before it
// counts them lost (a sync engine carries files in any order, mostly within
// seconds).
constexpr std::int64_t kGapWaitMillis = 10 * 60 * 1000;

// Where this computer keeps what sharing needs besides the ledger: its id and
// the folder of the kept keys (never inside the shared folder).
struct ShareHome {
    ShareHome() = default;
    ShareHome(std::string id, std::string keys, std::string name = {})
        : computerId(std::move(id)), keyFolder(std::move(keys)), computerName(std::move(name)) {}
    std::string computerId;
    std::string keyFolder;         // ends with "/"
    std::string computerName;      // what the other computers call this one
    const Clock* clock = nullptr;  // what merges take the time from; the machine's when none
};

// What a merge took in.
struct MergeReport {
    int records = 0;              // log records read
    int entriesChanged = 0;       // Entries whose state changed here
    bool profileChanged = false;  // another computer's profile was taken in
    bool notepadChanged = false;
    // Damaged records, wrong keys, unreadable folders: one text per computer.
    std::vector<std::string> problems;
    // Files ignored in the folder (sync engines' temporary and conflict files),
    // and records waited for (a later segment skips them).
    std::vector<std::string> ignored;
    // What was passed over in the others' logs, one text per computer naming
    // it and the file: told at every merge until that computer sent its
    // Entries again, which it is asked to do.
    std::vector<std::string> lost;
    // Computers whose changes wait because their clock is far ahead of this one's.
    std::vector<std::string> clockAhead;
};

// A computer taking part in the share, as this ledger knows it.
struct ShareComputer {
    std::string id;
    bool isThisComputer = false;
    std::int64_t lastChangeMillis = 0;  // its latest change this ledger holds; 0: none yet
    std::string name;                   // the name it gave itself; empty before its note arrived
    bool stopped = false;               // it said it stopped sharing
    bool received = false;  // some of its records were taken in here (always for this computer)
};

// The sharing of one open ledger: captured with the ledger's path when it
// starts, it sends this computer's changes into its own log in the shared
// folder and takes in the other computers' logs through the write path.
class ShareSession {
  public:
    // The sharing of the open ledger at the path; none when it is not shared.
    // Fails when it is shared but its key or folder cannot be used.
    static Result<std::unique_ptr<ShareSession>> attach(CurrentLedger& ledger,
                                                        const std::string& ledgerPath,
                                                        const ShareHome& home);
    // Shares the open ledger: makes "Pennywren-<ledger id>" in `parent` with
    // its description, derives the key from the passphrase, keeps it, and
    // sends every Entry.
    static Result<std::unique_ptr<ShareSession>> shareInto(CurrentLedger& ledger,
                                                           const std::string& ledgerPath,
                                                           const std::string& parent,
                                                           std::string_view passphrase,
                                                           const ShareHome& home);

    const std::string& folder() const { return folder_; }
    const std::string& ledgerPath() const { return ledgerPath_; }

    // Sends what this computer changed since it last sent; the changes count
    // as shared once this returns: they are flushed to the disk. Runs after
    // every committed write of the ledger; a write that cannot be sent stays
    // in the ledger and goes with the next one. How far it sent is kept in
    // the ledger at each merge and when the session ends: after a crash the
    // changes since are sent again, which the other computers take in as the
    // same states they already hold.
    Status publish();
    // Why the last send after a write failed; empty when it worked.
    const std::string& publishProblem() const { return publishProblem_; }
    // Called with this computer's folder in the share after records went into it.
    void onWritten(std::function<void(const std::string& changed)> written) {
        written_ = std::move(written);
    }
    // Sends what is still unsent, then takes in what the other computers
    // wrote since the last merge, a batch of records per write. NotFound
    // when the folder is not there (on a disk not plugged in). Asks each
    // computer whose records it passed over to send its Entries again, and
    // sends this computer's own again when asked or once kResendDays passed,
    // so no loss in the folder is for good. A join takes in this computer's
    // own log too: what it wrote into the share before.
    enum class MergeScope { OtherComputers, AllComputers };
    Result<MergeReport> merge(MergeScope scope = MergeScope::OtherComputers);
    // Counts everything the ledger holds as sent: after a join, all of it
    // came from the share.
    Status countAllAsSent();
    // Whether another computer writes under this computer's id (a data folder
    // copied to it): this computer's log is no longer what it wrote, and
    // nothing more is sent until it takes a new id.
    bool foundAnotherWriter() { return writer_.foundAnotherWriter(); }
    // Goes on under the new id of `home` after another writer was found:
    // attaches again and sends every Entry the ledger holds, so what the
    // other writer overwrote in the folder is there again.
    static Result<std::unique_ptr<ShareSession>> takeNewId(std::unique_ptr<ShareSession> session,
                                                           const ShareHome& home);
    // When the last merge ran (ms since 1970); 0 before the first.
    std::int64_t lastMergeMillis() const { return lastMergeMillis_; }
    // This computer and every other one that wrote into the folder.
    Result<std::vector<ShareComputer>> computers();
    // Sends this computer's name when it is not the one sent last.
    Status tellName(const std::string& name);

    // Keeps how far this computer sent.
    ~ShareSession();

    // Stops sharing: the ledger keeps every Entry and forgets the folder, and
    // this computer forgets the key. The folder is left as it is, and the
    // session sends nothing more.
    Status stop();

  private:
    Status sendNote(const ComputerNote& note);
    Status keepSentMark();
    // Sends every Entry and row whose last change this computer made again,
    // with its own time, and then a mark that it did.
    Status resendOwn();
    void tellWritten() const;
    // Sends the profile and the notepad when they changed here.
    Status publishRows();
    Status takeRow(EntryWrite& write, const SharedRowState& state, MergeReport& report);
    ShareSession(CurrentLedger& ledger, std::string ledgerPath, std::string folder,
                 std::string ledgerId, ShareHome home, ShareKey key, LogWriter writer);
    // Takes in the next batch of the computer's records; false when none were left.
    // Computers whose records it passed over go to askResend.
    Result<bool> mergeBatch(const std::string& computer, MergeReport& report,
                            std::vector<std::string>& askResend);
    // Sends the states the visit hands over, a record per kEntriesPerRecord
    // and a flushed write per batch; the latest time sent.
    Result<HybridTime> send(
        const std::function<Status(const std::function<void(SharedEntry&&)>&)>& states);

    CurrentLedger& ledger_;
    std::string ledgerPath_;
    std::string folder_;
    std::string ledgerId_;
    ShareHome home_;
    ShareKey key_;
    LogWriter writer_;
    std::int64_t lastMergeMillis_ = 0;
    HybridTime sent_;           // this computer's changes up to here are in its log
    HybridTime keptSent_;       // sent_ as the ledger keeps it
    LogMark keptWritten_;       // the writer's mark as the ledger keeps it
    bool resendAsked_ = false;  // another computer asked for this one's Entries
    // What was passed over in a computer's log, until it sends its Entries again.
    std::map<std::string, std::string> pendingLoss_;
    // Where a computer's log waits for skipped records, and since when.
    std::map<std::string, std::pair<LogPosition, std::int64_t>> waits_;
    bool stopped_ = false;
    std::string publishProblem_;
    std::function<void(const std::string&)> written_;
    CurrentLedger::Subscription changes_;
};

// Builds a new ledger in `ledgerFolder` from the share in `shareFolder` (a
// "Pennywren-<id>" folder): checks the passphrase, keeps the key, and takes in
// every computer's log, this computer's own included. Gives the ledger's
// path. A ledger of the folder that took part in the share until its sharing
// stopped goes on instead of a new one: it sends what it holds and takes in
// the logs; through `current` when that is the ledger open in the program,
// so its windows follow. A ledger sharing it now is refused, naming it. What
// the join took in goes into `taken` when given.
Result<std::string> joinShare(const std::string& shareFolder, std::string_view passphrase,
                              const std::string& ledgerFolder, const ShareHome& home,
                              MergeReport* taken = nullptr, CurrentLedger* current = nullptr);

}  // namespace pennywren
