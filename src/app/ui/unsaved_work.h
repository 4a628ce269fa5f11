#pragma once

#include <functional>
#include <string>
#include <vector>

#include "entries/entry_draft.h"
#include "family/diary_draft.h"

class QWidget;

namespace pennywren {

class Dialogs;

// Before the program ends at the user's request: when windows hold unsaved
// input, one question names them and saves it, discards it, or goes back to
// it. True when the program may end; a save that is refused goes back to its
// window.
bool settleUnsavedInput(QWidget* parent, Dialogs& dialogs);

// When the program ends with nobody to ask (the session ends it): the unsaved
// input of every window joins the drafts kept in the file, and the open
// private notepads of `owner` are saved, as their question's default would
// (their text must never lie in a plain file). The failures, in order.
std::vector<std::string> keepUnsavedInput(const std::string& draftsPath, QWidget* owner);

// How kept drafts are opened again; each opener answers false to keep its
// draft for a later start.
struct DraftOpeners {
    std::function<bool(const EntryDraft&)> openEntry;
    std::function<bool(const DiaryDraft&)> openDiaryNote;
};

// At start, once the current ledger may be shown: offers back the drafts kept
// last time for that ledger and for the diary ("是否恢复?", Yes by default).
// Drafts of other ledgers are neither shown nor touched.
void offerKeptDrafts(const std::string& draftsPath, const std::string& ledgerPath, QWidget* parent,
                     Dialogs& dialogs, const DraftOpeners& open);

}  // namespace pennywren
