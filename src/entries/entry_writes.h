#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entries/frequency_learning.h"
#include "ledger/current_ledger.h"
#include "ledger/entry.h"
#include "ledger/entry_changes.h"
#include "ledger/entry_history.h"
#include "ledger/entry_run.h"
#include "ledger/number_runs.h"
#include "ledger/shared_entries.h"
#include "platform/date_time.h"
#include "platform/hybrid_clock.h"
#include "platform/status.h"

namespace pennywren {

// The one way a ledger's Entries change: the editor's save, deletions to the
// bin, restores and removals from the bin, undo and redo, and imports all
// write through an EntryWrite. It confirms that the ledger is the one the
// caller captured, runs one transaction, settles the month totals, learns
// what the caller asks it to learn, commits, records the undo history and
// announces the change set to the ledger's listeners.
//
// Failure rule: a failure of any step, learning included, takes the whole
// write back. The ledger stays as it was, nothing is recorded or announced,
// and the caller gets the reason. An Entry saved without its counts would
// leave the learned lists out of step with the Entries, while a refused save
// costs nothing: the editor keeps what was typed and an import can be run again.
class EntryWrite {
  public:
    // Starts the transaction; fails, writing nothing, unless the ledger at
    // the path is current, open and found whole. Every Entry the write adds,
    // changes, bins, restores or removes is marked with one time of this
    // computer's clock, later than any the ledger has seen.
    static Result<std::unique_ptr<EntryWrite>> begin(CurrentLedger& ledger,
                                                     const std::string& ledgerPath);
    // Takes back what was not committed.
    ~EntryWrite();
    EntryWrite(const EntryWrite&) = delete;
    EntryWrite& operator=(const EntryWrite&) = delete;

    // For the reads that decide a write (is an Entry still as it was?).
    LedgerCursor& cursor() { return ledger_.cursor(); }

    // Adds the Entry as a new row; its number.
    Result<int> add(const Entry& entry);
    // Adds the Entry again under its own number when that is free, else under
    // a new one; the number it got.
    Result<int> putBack(const Entry& entry);
    // Writes every column of the Entry with the same number; the Entry as it
    // was. Fails when it is gone.
    Result<Entry> change(const Entry& entry);
    // Removes the Entry for good.
    Status remove(int id);
    // Removes the run's Entries for good.
    Status removeRun(const EntryRun& run);
    // Moves the Entries into the bin, marked with `now`; where the bin keeps them.
    Result<std::vector<long long>> moveToBin(const std::vector<int>& ids, const DateTime& now);
    // Puts a binned Entry back; the number it got.
    Result<int> restoreFromBin(long long binId);
    Status purgeFromBin(const std::vector<long long>& binIds);
    Status purgeBinOlderThan(int days, const DateTime& now);

    // Takes in what another computer did to an Entry when it is later than
    // what this ledger holds (the later change wins; equal times cannot come
    // from two computers): true when the ledger changed. An Entry new here
    // counts in the learned lists as a save would.
    Result<bool> applyShared(const SharedEntry& incoming);
    // Takes in the time of another computer's change written beside the
    // Entries (the profile, the notepad), so that later stamps come after it.
    void takeTime(const HybridTime& remote);

    // Counts the inputs of one save: its amount, description and person.
    Status learnSave(EntryKind kind, double amount, const std::string& note,
                     const std::string& person);
    // Counts the inputs of added Entries, each value once with its uses.
    Status learnAdded(const std::vector<Entry>& entries);

    // Settles the month totals and commits; then `recordHistory` records what
    // undo needs and the change set is announced and returned. A failure takes
    // everything back.
    Result<EntryChanges> commit(const std::function<void(EntryHistory&)>& recordHistory = {});
    // Takes back everything written so far: the ledger is as before.
    void abandon();

  private:
    EntryWrite(CurrentLedger& ledger, const HybridTime& last);
    Status takeIntoLedger(const SharedEntry& incoming, const std::optional<SharedEntry>& local);
    Status takeIntoBin(const SharedEntry& incoming, const std::optional<SharedEntry>& local);
    Status takeAsGone(const SharedEntry& incoming, const std::optional<SharedEntry>& local);
    // Marks the Entries and bin rows this write touched with its time.
    Status stampTouched();
    // Notes what happens to the Entry; `before` when it existed before the write.
    void noteAdded(int id);
    void noteGone(int id, const Entry* before);
    void noteChanged(const Entry& before);
    EntryChanges changeSet();

    enum class Fate { Added, Changed, Removed };
    CurrentLedger& ledger_;
    bool open_ = true;
    std::map<int, Fate> fates_;
    std::map<int, Entry> before_;  // as they were, while few enough for a list to place
    bool binChanged_ = false;
    HybridClock clock_;
    HybridTime time_;            // of this write's own changes
    bool clockMoved_ = false;    // time_ was used, or another computer's time seen
    NumberRuns stampedEntries_;  // numbers in the ledger to mark with time_
    NumberRuns stampedBinned_;   // numbers in the bin to mark with time_
};

}  // namespace pennywren
