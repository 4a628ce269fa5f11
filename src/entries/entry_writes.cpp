/*
 * Implements EntryWrite, the single transaction that every Entry change goes through. begin
 * confirms the ledger, opens the transaction and seeds a hybrid clock from the ledger's last time;
 * the write's one time_ is taken at that point. Each operation changes rows through the ledger
 * helpers and records the Entry's fate, its state before the write and which numbers to stamp.
 * commit stamps those numbers, settles the month totals and commits, then builds the change set,
 * records history and announces it. Any failure, or destruction before commit, rolls everything
 * back through abandon.
 */
#include "entries/entry_writes.h"

#include "ledger/conversions.h"
#include "ledger/entry_bin.h"
#include "ledger/entry_records.h"
#include "ledger/entry_stamps.h"
#include "ledger/month_totals.h"

namespace pennywren {

Result<std::unique_ptr<EntryWrite>> EntryWrite::begin(CurrentLedger& ledger,
                                                      const std::string& ledgerPath) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    if (Status begun = ledger.store().beginTransaction(); !begun) return begun;
    auto last = readLedgerClock(ledger.cursor());
    if (!last) {
        (void)ledger.store().rollback();
        return last.status();
    }
    return std::unique_ptr<EntryWrite>(new EntryWrite(ledger, *last));
}

EntryWrite::EntryWrite(CurrentLedger& ledger, const HybridTime& last)
    : ledger_(ledger), clock_(ledger.computerId(), last) {
    // One time serves the whole write: every stamp and gone mark it writes uses time_.
    time_ = clock_.stamp(wallClockMillis());
}

EntryWrite::~EntryWrite() { abandon(); }

void EntryWrite::noteAdded(int id) {
    const auto [at, isNew] = fates_.emplace(id, Fate::Added);
    // Gone and back in the same write (a number reused): still there, changed.
    if (!isNew && at->second == Fate::Removed) at->second = Fate::Changed;
}

void EntryWrite::noteGone(int id, const Entry* before) {
    const auto [at, isNew] = fates_.emplace(id, Fate::Removed);
    if (!isNew) {
        if (at->second == Fate::Added) {
            fates_.erase(at);  // added and removed again: the ledger never showed it
            before_.erase(id);
            return;
        }
        // Changed and then removed ends as Removed. The emplace below keeps the copy taken first,
        // which is the Entry as it was before the write.
        at->second = Fate::Removed;
    }
    // Copies stop once before_ holds kPlacedChanges of them, but the fate is still kept.
    if (before && before_.size() < kPlacedChanges) before_.emplace(id, *before);
}

void EntryWrite::noteChanged(const Entry& before) {
    const auto [at, isNew] = fates_.emplace(before.id, Fate::Changed);
    // Only the first note keeps a copy; an Entry already Added or Removed keeps that fate.
    if (isNew && before_.size() < kPlacedChanges) before_.emplace(before.id, before);
}

Result<int> EntryWrite::add(const Entry& entry) {
    auto id = addEntry(cursor(), entry);
    if (id) {
        noteAdded(*id);
        stampedEntries_.insert(*id);
    }
    return id;
}

Result<int> EntryWrite::putBack(const Entry& entry) {
    auto id = putEntryBack(cursor(), entry);
    if (id) {
        noteAdded(*id);
        stampedEntries_.insert(*id);
    }
    return id;
}

Result<Entry> EntryWrite::change(const Entry& entry) {
    auto before = readEntry(cursor(), entry.id);
    if (!before) return before.status();
    // A missing Entry fails with NotFound and nothing is written.
    if (!*before) return Status::notFound(kEntryGone);
    if (Status changed = changeEntry(cursor(), entry); !changed) return changed;
    noteChanged(**before);
    stampedEntries_.insert(entry.id);
    return std::move(**before);
}

Status EntryWrite::remove(int id) {
    auto before = readEntry(cursor(), id);
    if (!before) return before.status();
    // Removing a number that is not there succeeds and notes nothing.
    if (!*before) return Status::ok();
    if (Status marked = markEntriesGone(cursor(), id, id, time_); !marked) return marked;
    if (Status removed = removeEntry(cursor(), id); !removed) return removed;
    // The gone mark used time_ but the number leaves the stamp set, so only clockMoved_ makes
    // stampTouched keep the clock.
    clockMoved_ = true;
    stampedEntries_.erase(id);
    noteGone(id, &**before);
    return Status::ok();
}

Status EntryWrite::removeRun(const EntryRun& run) {
    if (Status marked = markEntriesGone(cursor(), run.firstId, run.lastId, time_); !marked) {
        return marked;
    }
    if (Status removed = pennywren::removeRun(cursor(), run); !removed) return removed;
    clockMoved_ = true;
    stampedEntries_.eraseRange(run.firstId, run.lastId);
    // A run keeps no before copies, since it can be large. noteGone still cancels the fates of
    // numbers added earlier in this write.
    for (int id = run.firstId; id <= run.lastId; ++id) noteGone(id, nullptr);
    return Status::ok();
}

Result<std::vector<long long>> EntryWrite::moveToBin(const std::vector<int>& ids,
                                                     const DateTime& now) {
    std::vector<Entry> moving;
    // Entries are read before binning because the rows are gone afterwards. Numbers with no Entry
    // are skipped here but are still passed to the bin move.
    for (int id : ids) {
        auto before = readEntry(cursor(), id);
        if (!before) return before.status();
        if (*before) moving.push_back(std::move(**before));
    }
    auto binned = pennywren::moveToBin(cursor(), ids, now);
    if (!binned) return binned;
    for (const Entry& entry : moving) {
        noteGone(entry.id, &entry);
        stampedEntries_.erase(entry.id);
    }
    for (long long binId : *binned) stampedBinned_.insert(binId);
    // Only a move that binned something marks the bin as changed.
    binChanged_ = binChanged_ || !binned->empty();
    return binned;
}

Result<int> EntryWrite::restoreFromBin(long long binId) {
    auto id = pennywren::restoreFromBin(cursor(), binId);
    if (!id) return id;
    noteAdded(*id);
    stampedEntries_.insert(*id);
    // The bin row no longer exists, so its number must not be stamped.
    stampedBinned_.erase(binId);
    binChanged_ = true;
    return id;
}

Status EntryWrite::purgeFromBin(const std::vector<long long>& binIds) {
    for (long long binId : binIds) {
        // Each bin row gets its gone mark before the purge deletes it.
        if (Status marked = markBinnedGone(cursor(), binId, time_); !marked) return marked;
        stampedBinned_.erase(binId);
    }
    if (Status purged = pennywren::purgeFromBin(cursor(), binIds); !purged) return purged;
    clockMoved_ = clockMoved_ || !binIds.empty();
    binChanged_ = binChanged_ || !binIds.empty();
    return Status::ok();
}

Status EntryWrite::purgeBinOlderThan(int days, const DateTime& now) {
    const BinExpiry expiry = binExpiry(days, now, ledger_.computerId());
    if (Status marked = markBinGoneBefore(cursor(), expiry, time_); !marked) return marked;
    const Status purged = pennywren::purgeBinOlderThan(cursor(), expiry);
    // changedRowCount reads the purge, the last statement run, so the flags are set only when rows
    // were actually purged.
    if (purged && cursor().changedRowCount() > 0) {
        binChanged_ = true;
        clockMoved_ = true;
    }
    return purged;
}

Status EntryWrite::learnSave(EntryKind kind, double amount, const std::string& note,
                             const std::string& person) {
    LedgerCursor& frequencies = ledger_.frequencyCursor();
    if (Status learned = learnFrequentInputs(frequencies, kind, amount, note); !learned) {
        return learned;
    }
    return learnPersonName(frequencies, person);
}

Status EntryWrite::learnAdded(const std::vector<Entry>& entries) {
    std::map<std::pair<EntryKind, std::string>, std::pair<double, int>> amounts;
    std::map<std::pair<EntryKind, std::string>, int> descriptions;
    std::map<std::string, int> persons;
    for (const Entry& entry : entries) {
        // An Entry with a non-zero expense counts as an expense. Any other Entry, including one
        // with both amounts zero, counts as income with its income amount.
        const bool expense = isNonZeroAmount(entry.expense);
        const EntryKind kind = expense ? EntryKind::Expense : EntryKind::Income;
        const double amount = expense ? entry.expense : entry.income;
        // Keyed by the amount's text, so amounts that print alike merge. For example, two expenses
        // of 12.5 and one of 3 give learnAmount(Expense, 12.5, 2) and learnAmount(Expense, 3, 1).
        auto& counted = amounts[{kind, numberText(amount)}];
        counted.first = amount;
        ++counted.second;
        ++descriptions[{kind, entry.note}];
        ++persons[entry.person];
    }
    LedgerCursor& frequencies = ledger_.frequencyCursor();
    for (const auto& [key, counted] : amounts) {
        if (Status s = learnAmount(frequencies, key.first, counted.first, counted.second); !s) {
            return s;
        }
    }
    for (const auto& [key, times] : descriptions) {
        if (Status s = learnDescription(frequencies, key.first, key.second, times); !s) return s;
    }
    for (const auto& [person, times] : persons) {
        if (Status s = learnPersonName(frequencies, person, times); !s) return s;
    }
    return Status::ok();
}

EntryChanges EntryWrite::changeSet() {
    EntryChanges changes;
    for (const auto& [id, fate] : fates_) {
        switch (fate) {
            case Fate::Added:
                changes.added.push_back(id);
                break;
            case Fate::Changed:
                changes.changed.push_back(id);
                break;
            case Fate::Removed:
                changes.removed.push_back(id);
                break;
        }
    }
    for (auto& [id, entry] : before_) {
        // Only Entries that existed before the write report their old state. The copies are moved
        // out, so this runs once, from commit.
        if (fates_.count(id) != 0 && fates_.at(id) != Fate::Added) {
            changes.before.push_back(std::move(entry));
        }
    }
    changes.binChanged = binChanged_;
    return changes;
}

Status EntryWrite::stampTouched() {
    if (Status stamped = stampedEntries_.forEachRun([&](long long first, long long last) {
            // One stamp call per run of numbers that NumberRuns hands back, with all of them
            // marked with time_.
            return stampEntries(cursor(), static_cast<int>(first), static_cast<int>(last), time_);
        });
        !stamped) {
        return stamped;
    }
    if (Status stamped = stampedBinned_.forEachRun([&](long long first, long long last) {
            return stampBinned(cursor(), first, last, time_);
        });
        !stamped) {
        return stamped;
    }
    // The clock is kept only when time_ was written somewhere or another computer's time came in.
    clockMoved_ = clockMoved_ || !stampedEntries_.empty() || !stampedBinned_.empty();
    if (!clockMoved_) return Status::ok();
    return keepLedgerClock(cursor(), clock_.last());
}

Result<EntryChanges> EntryWrite::commit(const std::function<void(EntryHistory&)>& recordHistory) {
    Status stamped = stampTouched();
    // Month totals are settled only after stamping succeeds; a failed stamp becomes the result, so
    // one check covers both.
    auto settled =
        stamped ? settleMonthTotals(cursor()) : Result<std::vector<std::string>>(stamped);
    Status written = settled.status();
    if (written) written = ledger_.store().commit();
    if (!written) {
        abandon();
        return written;
    }
    // Cleared so that the destructor's abandon no longer rolls back the committed transaction.
    open_ = false;
    EntryChanges changes = changeSet();
    // settled is known good here, since written started from its status.
    changes.months.insert(settled->begin(), settled->end());
    // History is recorded before the announcement, so a listener that reads the history already
    // sees this write.
    if (recordHistory) recordHistory(ledger_.history());
    ledger_.announceChanges(changes);
    return changes;
}

void EntryWrite::abandon() {
    // A second call, or a call after commit, does nothing.
    if (!open_) return;
    open_ = false;
    (void)ledger_.store().rollback();
    ledger_.cursor().closeCursor();
    ledger_.frequencyCursor().closeCursor();
}

}  // namespace pennywren
