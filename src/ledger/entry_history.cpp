/*
 * Keeps two stacks: record() pushes onto undo and empties redo, and the take methods pop the top,
 * which the caller must first check exists.
 */
#include "ledger/entry_history.h"

namespace pennywren {

void EntryHistory::record(EntryAction action) {
    undo_.push_back(std::move(action));
    redo_.clear();
}

void EntryHistory::clear() {
    undo_.clear();
    redo_.clear();
}

EntryAction EntryHistory::takeUndo() {
    EntryAction action = std::move(undo_.back());
    undo_.pop_back();
    return action;
}

EntryAction EntryHistory::takeRedo() {
    EntryAction action = std::move(redo_.back());
    redo_.pop_back();
    return action;
}

}  // namespace pennywren
