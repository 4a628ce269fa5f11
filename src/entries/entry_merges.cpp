/*
 * Settles one incoming SharedEntry against the local copy found by its global id. applyShared
 * compares the two change times and moves the write's clock past the incoming one. One of three
 * helpers then moves, overwrites, drops or marks rows so the Entry sits where the incoming change
 * put it: in the ledger, in the bin or nowhere. Each helper notes what it did in the write's fates
 * and bin flag, and keeps the rows it wrote out of the stamp sets, so the write's own time is not
 * put on them.
 */
#include "entries/entry_writes.h"

// How a write takes in the changes another computer made: each Entry ends up
// as the later of the two changes left it, wherever that is.

namespace pennywren {

Result<bool> EntryWrite::applyShared(const SharedEntry& incoming) {
    auto local = readSharedEntry(cursor(), incoming.globalId);
    if (!local) return local.status();
    // Only a strictly later incoming time wins; a tie or an older change leaves the ledger as it
    // is. With no local copy, the incoming change is always taken.
    if (*local && !((*local)->changed < incoming.changed)) return false;
    clock_.receive(incoming.changed, wallClockMillis());
    // Set so that stampTouched keeps the ledger clock, now past the incoming time, even when
    // nothing else gets stamped.
    clockMoved_ = true;
    Status taken = Status::ok();
    switch (incoming.place) {
        case EntryPlace::Ledger:
            taken = takeIntoLedger(incoming, *local);
            break;
        case EntryPlace::Bin:
            taken = takeIntoBin(incoming, *local);
            break;
        case EntryPlace::Gone:
            taken = takeAsGone(incoming, *local);
            break;
    }
    if (!taken) return taken;
    return true;
}

void EntryWrite::takeTime(const HybridTime& remote) {
    clock_.receive(remote, wallClockMillis());
    clockMoved_ = true;
}

Status EntryWrite::takeIntoLedger(const SharedEntry& incoming,
                                  const std::optional<SharedEntry>& local) {
    if (local && local->place == EntryPlace::Ledger) {
        if (Status changed = overwriteSharedEntry(cursor(), local->entry.id, incoming); !changed) {
            return changed;
        }
        noteChanged(local->entry);
        // Dropped from the stamp set so that stampTouched does not mark this received change with
        // the write's own time.
        stampedEntries_.erase(local->entry.id);
        return Status::ok();
    }
    int preferredId = 0;
    if (local && local->place == EntryPlace::Bin) {
        // Restored elsewhere: back under its old number when that is free.
        if (Status dropped = dropBinnedRow(cursor(), local->binId); !dropped) return dropped;
        stampedBinned_.erase(local->binId);
        binChanged_ = true;
        // Only an Entry coming back from the bin asks for its old number; preferredId stays 0 for
        // one that was gone or never here.
        preferredId = local->entry.id;
    } else if (local) {
        if (Status forgot = forgetGone(cursor(), incoming.globalId); !forgot) return forgot;
    }
    auto id = insertSharedEntry(cursor(), incoming, preferredId);
    if (!id) return id.status();
    noteAdded(*id);
    // Only an Entry never seen here is counted in the learned lists; one coming back from the bin
    // or from gone is not.
    if (!local) {
        Entry added = incoming.entry;
        added.id = *id;
        return learnAdded({added});
    }
    return Status::ok();
}

Status EntryWrite::takeIntoBin(const SharedEntry& incoming,
                               const std::optional<SharedEntry>& local) {
    binChanged_ = true;
    if (local && local->place == EntryPlace::Bin) {
        return overwriteSharedBinned(cursor(), local->binId, incoming);
    }
    int oldId = 0;
    if (local && local->place == EntryPlace::Ledger) {
        oldId = local->entry.id;
        // The Entry leaves the ledger with its old row noted, and its old number is handed on to
        // the bin row.
        if (Status dropped = dropEntryRow(cursor(), oldId); !dropped) return dropped;
        stampedEntries_.erase(oldId);
        noteGone(oldId, &local->entry);
    } else if (local) {
        if (Status forgot = forgetGone(cursor(), incoming.globalId); !forgot) return forgot;
    }
    return insertSharedBinned(cursor(), incoming, oldId).status();
}

Status EntryWrite::takeAsGone(const SharedEntry& incoming,
                              const std::optional<SharedEntry>& local) {
    if (local && local->place == EntryPlace::Ledger) {
        if (Status dropped = dropEntryRow(cursor(), local->entry.id); !dropped) return dropped;
        stampedEntries_.erase(local->entry.id);
        noteGone(local->entry.id, &local->entry);
    } else if (local && local->place == EntryPlace::Bin) {
        if (Status dropped = dropBinnedRow(cursor(), local->binId); !dropped) return dropped;
        stampedBinned_.erase(local->binId);
        binChanged_ = true;
    }
    // The gone mark is written in every case, also when there was no local copy, so that a copy
    // carrying an older time loses to it later.
    return markSharedGone(cursor(), incoming.globalId, incoming.changed);
}

}  // namespace pennywren
