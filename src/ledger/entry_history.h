#pragma once

#include <optional>
#include <vector>

#include "ledger/entry.h"
#include "ledger/entry_run.h"

namespace pennywren {

enum class EntryActionKind { Add, Change, Delete };

// What one user action did to the Entries of a ledger, kept so it can be
// undone and redone.
struct EntryAction {
    EntryActionKind kind = EntryActionKind::Add;
    // Change: the Entries as they were. Delete: as they were before the
    // deletion, known once the deletion has been undone.
    std::vector<Entry> before;
    // Add and Change: the Entries as the action left them.
    std::vector<Entry> after;
    // Delete: where the bin keeps the Entries while they are deleted.
    std::vector<long long> binIds;
    // Add of more Entries than are worth holding (a large import): their run
    // in place of `after`. It can be undone, not redone.
    std::optional<EntryRun> run = std::nullopt;
};

// The actions of this session on one ledger: undone latest first, redone in
// the order they were undone. A new action forgets what could be redone.
class EntryHistory {
  public:
    void record(EntryAction action);
    void clear();

    const EntryAction* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const EntryAction* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
    // Removes the next action to undo or redo; call only when there is one.
    EntryAction takeUndo();
    EntryAction takeRedo();
    // Puts an action where undo or redo finds it next, keeping the other stack.
    // An addition known only by its run is not kept for redo.
    void pushUndo(EntryAction action) { undo_.push_back(std::move(action)); }
    void pushRedo(EntryAction action) {
        if (!action.run) redo_.push_back(std::move(action));
    }

  private:
    std::vector<EntryAction> undo_;
    std::vector<EntryAction> redo_;
};

}  // namespace pennywren
