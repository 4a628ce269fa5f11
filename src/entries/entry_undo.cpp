#include "entries/entry_undo.h"

#include <algorithm>

#include "ledger/entry_bin.h"
#include "ledger/entry_records.h"
#include "ledger/entry_run.h"
#include "ledger/month_totals.h"

namespace pennywren {

namespace {

std::string actionWord(const EntryAction* action) {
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
        if (*found != expected) return false;
    }
    return true;
}

// Writes `wanted` over the Entries, which must still be as `expected`.
Result<bool> changeAll(LedgerCursor& cursor, const std::vector<Entry>& expected,
                       const std::vector<Entry>& wanted) {
    auto still = entriesAreStill(cursor, expected);
    if (!still || !*still) return still;
    for (const Entry& entry : wanted) {
        if (Status changed = changeEntry(cursor, entry); !changed) return changed;
    }
    return true;
}

// Each step returns false, having written nothing worth keeping, when the
// ledger is no longer as the action left it.

Result<bool> takeBack(LedgerCursor& cursor, EntryAction& action) {
    switch (action.kind) {
        case EntryActionKind::Add: {
            if (action.run) {
                auto still = runIsUnchanged(cursor, *action.run);
                if (!still || !*still) return still;
                if (Status removed = removeRun(cursor, *action.run); !removed) return removed;
                return true;
            }
            auto still = entriesAreStill(cursor, action.after);
            if (!still || !*still) return still;
            for (const Entry& entry : action.after) {
                if (Status removed = removeEntry(cursor, entry.id); !removed) return removed;
            }
            return true;
        }
        case EntryActionKind::Change:
            return changeAll(cursor, action.after, action.before);
        case EntryActionKind::Delete: {
            // Oldest first, so that each gets its old number back where it can.
            std::vector<long long> binIds = action.binIds;
            std::sort(binIds.begin(), binIds.end());
            action.before.clear();
            for (long long binId : binIds) {
                auto restored = restoreFromBin(cursor, binId);
                if (!restored) {
                    if (restored.status().code() == StatusCode::NotFound) return false;
                    return restored.status();
                }
                auto entry = readEntry(cursor, *restored);
                if (!entry) return entry.status();
                action.before.push_back(std::move(**entry));
            }
            action.binIds.clear();
            return true;
        }
    }
    return false;
}

Result<bool> doAgain(LedgerCursor& cursor, EntryAction& action, const DateTime& now) {
    switch (action.kind) {
        case EntryActionKind::Add:
            for (Entry& entry : action.after) {
                auto id = putEntryBack(cursor, entry);
                if (!id) return id.status();
                entry.id = *id;
            }
            return true;
        case EntryActionKind::Change:
            return changeAll(cursor, action.before, action.after);
        case EntryActionKind::Delete: {
            auto still = entriesAreStill(cursor, action.before);
            if (!still || !*still) return still;
            std::vector<int> ids;
            for (const Entry& entry : action.before) ids.push_back(entry.id);
            auto binned = moveToBin(cursor, ids, now);
            if (!binned) return binned.status();
            action.binIds = std::move(binned).value();
            return true;
        }
    }
    return false;
}

// Runs the step on the action taken from the history, in one transaction.
// Done: the changed action goes where `forward` puts it. A failure puts the
// action back as it was; a refusal drops it.
template <typename Step>
Result<UndoOutcome> runStep(CurrentLedger& ledger, EntryAction action, Prompts& prompts,
                            const std::string& refusal, Step step,
                            void (EntryHistory::*forward)(EntryAction),
                            void (EntryHistory::*back)(EntryAction)) {
    LedgerStore& store = ledger.store();
    EntryAction changed = action;
    Status written = store.beginTransaction();
    bool applied = false;
    if (written) {
        auto stepped = step(ledger.cursor(), changed);
        written = stepped.status();
        applied = written && *stepped;
    }
    if (applied) written = settleMonthTotals(ledger.cursor());
    if (applied && written) written = store.commit();
    if (!applied || !written) {
        (void)store.rollback();
        ledger.cursor().closeCursor();
    }
    if (!written) {
        (ledger.history().*back)(std::move(action));
        return written;
    }
    if (!applied) {
        prompts.showMessage("提示", refusal, MessageIcon::Information);
        return UndoOutcome::Refused;
    }
    (ledger.history().*forward)(std::move(changed));
    return UndoOutcome::Done;
}

}  // namespace

std::string undoCaption(const EntryHistory& history) {
    return "撤销" + actionWord(history.nextUndo());
}

std::string redoCaption(const EntryHistory& history) {
    return "重做" + actionWord(history.nextRedo());
}

Result<UndoOutcome> undoLastAction(CurrentLedger& ledger, Prompts& prompts) {
    EntryHistory& history = ledger.history();
    if (!history.nextUndo()) return UndoOutcome::Nothing;
    if (Status current = ledger.confirm(ledger.path()); !current) return current;
    const std::string refusal =
        "这些记录此后已被改动, 无法撤销" + actionWord(history.nextUndo()) + "。";
    return runStep(ledger, history.takeUndo(), prompts, refusal, takeBack, &EntryHistory::pushRedo,
                   &EntryHistory::pushUndo);
}

Result<UndoOutcome> redoLastAction(CurrentLedger& ledger, Prompts& prompts, const DateTime& now) {
    EntryHistory& history = ledger.history();
    if (!history.nextRedo()) return UndoOutcome::Nothing;
    if (Status current = ledger.confirm(ledger.path()); !current) return current;
    const std::string refusal =
        "这些记录此后已被改动, 无法重做" + actionWord(history.nextRedo()) + "。";
    return runStep(
        ledger, history.takeRedo(), prompts, refusal,
        [&now](LedgerCursor& cursor, EntryAction& action) { return doAgain(cursor, action, now); },
        &EntryHistory::pushUndo, &EntryHistory::pushRedo);
}

}  // namespace pennywren
