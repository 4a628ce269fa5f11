/*
 * Undoes and redoes Entry actions from the ledger's EntryHistory. Each public call confirms the
 * ledger, takes the action off its stack and hands it to runStep. runStep opens one EntryWrite,
 * runs takeBack or doAgain on a copy of the action and commits only when the step reports that the
 * ledger still matched. On commit the updated copy goes onto the opposite stack, and on an error
 * the untouched original returns to its own stack. On a refusal the user is told and the action is
 * dropped; the uncommitted write rolls back when it goes out of scope.
 */
#include "entries/entry_undo.h"

#include <algorithm>

#include "entries/entry_writes.h"
#include "ledger/entry_records.h"
#include "ledger/entry_run.h"

namespace pennywren {

namespace {

std::string actionWord(const EntryAction* action) {
    // An empty word leaves the captions as the bare verb.
    if (!action) return "";
    switch (action->kind) {
        case EntryActionKind::Add:
            return "添加";
        case EntryActionKind::Change:
            return "修改";
        case EntryActionKind::Delete:
            return "删除";
    }
    return "";
}

// Whether every Entry is in the ledger exactly as given.
Result<bool> entriesAreStill(LedgerCursor& cursor, const std::vector<Entry>& entries) {
    for (const Entry& expected : entries) {
        auto found = readEntry(cursor, expected.id);
        if (!found) return found.status();
        // A missing Entry also fails this comparison, because readEntry's empty result never
        // equals an Entry; an empty list passes.
        if (*found != expected) return false;
    }
    return true;
}

// Writes `wanted` over the Entries, which must still be as `expected`.
Result<bool> changeAll(EntryWrite& write, const std::vector<Entry>& expected,
                       const std::vector<Entry>& wanted) {
    auto still = entriesAreStill(write.cursor(), expected);
    // A read error or a false check is passed on as it is, so a mismatch writes nothing.
    if (!still || !*still) return still;
    for (const Entry& entry : wanted) {
        if (auto changed = write.change(entry); !changed) return changed.status();
    }
    return true;
}

// Each step returns false, having written nothing worth keeping, when the
// ledger is no longer as the action left it.

Result<bool> takeBack(EntryWrite& write, EntryAction& action) {
    switch (action.kind) {
        case EntryActionKind::Add: {
            if (action.run) {
                // An import run is checked and removed as a whole, not Entry by Entry.
                auto still = runIsUnchanged(write.cursor(), *action.run);
                if (!still || !*still) return still;
                if (Status removed = write.removeRun(*action.run); !removed) return removed;
                return true;
            }
            auto still = entriesAreStill(write.cursor(), action.after);
            if (!still || !*still) return still;
            for (const Entry& entry : action.after) {
                if (Status removed = write.remove(entry.id); !removed) return removed;
            }
            return true;
        }
        case EntryActionKind::Change:
            return changeAll(write, action.after, action.before);
        case EntryActionKind::Delete: {
            // Oldest first, so that each gets its old number back where it can.
            std::vector<long long> binIds = action.binIds;
            std::sort(binIds.begin(), binIds.end());
            // before is rebuilt from the restored rows, which may carry new numbers, so that a
            // redo checks and bins what is in the ledger now.
            action.before.clear();
            for (long long binId : binIds) {
                auto restored = write.restoreFromBin(binId);
                if (!restored) {
                    // A bin row that is no longer there makes this a refusal, not an error; rows
                    // already restored in this write are rolled back with it.
                    if (restored.status().code() == StatusCode::NotFound) return false;
                    return restored.status();
                }
                auto entry = readEntry(write.cursor(), *restored);
                if (!entry) return entry.status();
                action.before.push_back(std::move(**entry));
            }
            // These bin numbers are spent; the next redo fills the list again.
            action.binIds.clear();
            return true;
        }
    }
    return false;
}

Result<bool> doAgain(EntryWrite& write, EntryAction& action, const DateTime& now) {
    switch (action.kind) {
        case EntryActionKind::Add:
            // Additions are put back without any check, since nothing in the ledger has to match
            // them.
            for (Entry& entry : action.after) {
                auto id = write.putBack(entry);
                if (!id) return id.status();
                // The Entry keeps the number it actually got, so the next undo removes the right
                // row.
                entry.id = *id;
            }
            return true;
        case EntryActionKind::Change:
            return changeAll(write, action.before, action.after);
        case EntryActionKind::Delete: {
            auto still = entriesAreStill(write.cursor(), action.before);
            if (!still || !*still) return still;
            std::vector<int> ids;
            for (const Entry& entry : action.before) ids.push_back(entry.id);
            auto binned = write.moveToBin(ids, now);
            if (!binned) return binned.status();
            // Stored for the next undo, which restores from these bin rows.
            action.binIds = std::move(binned).value();
            return true;
        }
    }
    return false;
}

// Runs the step on the action taken from the history, as one write of the
// ledger at the path. Done: the changed action goes where `forward` puts it.
// A failure puts the action back as it was; a refusal drops it.
template <typename Step>
Result<UndoOutcome> runStep(CurrentLedger& ledger, const std::string& ledgerPath,
                            EntryAction action, Prompts& prompts, const std::string& refusal,
                            Step step, void (EntryHistory::*forward)(EntryAction),
                            void (EntryHistory::*back)(EntryAction)) {
    // The step works on a copy because takeBack and doAgain rewrite before, after and binIds,
    // while a failed write must put the action back as it was.
    EntryAction changed = action;
    auto write = EntryWrite::begin(ledger, ledgerPath);
    Status written = write.status();
    bool applied = false;
    if (written) {
        auto stepped = step(**write, changed);
        written = stepped.status();
        applied = written && *stepped;
    }
    // A refused step is never committed; the uncommitted write rolls back whatever the step wrote
    // when it is destroyed.
    if (applied && written) {
        written =
            (*write)
                ->commit([&](EntryHistory& history) { (history.*forward)(std::move(changed)); })
                .status();
    }
    if (!written) {
        (ledger.history().*back)(std::move(action));
        return written;
    }
    // The refused action is pushed nowhere, which is how it is dropped.
    if (!applied) {
        prompts.showMessage("提示", refusal, MessageIcon::Information);
        return UndoOutcome::Refused;
    }
    return UndoOutcome::Done;
}

}  // namespace

std::string undoCaption(const EntryHistory& history) {
    return "撤销" + actionWord(history.nextUndo());
}

std::string redoCaption(const EntryHistory& history) {
    return "重做" + actionWord(history.nextRedo());
}

Result<UndoOutcome> undoLastAction(CurrentLedger& ledger, const std::string& ledgerPath,
                                   Prompts& prompts) {
    EntryHistory& history = ledger.history();
    if (!history.nextUndo()) return UndoOutcome::Nothing;
    // Confirmed before takeUndo, so a wrong or closed ledger leaves the history untouched.
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    // Built before takeUndo, which removes the very action nextUndo names.
    const std::string refusal =
        "这些记录此后已被改动, 无法撤销" + actionWord(history.nextUndo()) + "。";
    return runStep(ledger, ledgerPath, history.takeUndo(), prompts, refusal, takeBack,
                   &EntryHistory::pushRedo, &EntryHistory::pushUndo);
}

Result<UndoOutcome> redoLastAction(CurrentLedger& ledger, const std::string& ledgerPath,
                                   Prompts& prompts, const DateTime& now) {
    EntryHistory& history = ledger.history();
    if (!history.nextRedo()) return UndoOutcome::Nothing;
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    const std::string refusal =
        "这些记录此后已被改动, 无法重做" + actionWord(history.nextRedo()) + "。";
    return runStep(
        ledger, ledgerPath, history.takeRedo(), prompts, refusal,
        [&now](EntryWrite& write, EntryAction& action) { return doAgain(write, action, now); },
        &EntryHistory::pushUndo, &EntryHistory::pushRedo);
}

}  // namespace pennywren
