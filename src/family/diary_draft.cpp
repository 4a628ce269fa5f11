/*
 * Packs an unsaved diary note into a Draft of the diary kind as a number field and a text field,
 * unpacks it only from drafts of that kind, and names it in one line.
 */
#include "family/diary_draft.h"

#include "ledger/conversions.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

constexpr std::size_t kSummaryCharacters = 20;

}  // namespace

Draft makeDiaryDraft(const DiaryDraft& note) {
    Draft draft{kDiaryDraftKind, {}};
    draft.set("编号", std::to_string(note.noteId));
    draft.set("内容", note.text);
    return draft;
}

std::optional<DiaryDraft> diaryDraftOf(const Draft& draft) {
    if (draft.kind != kDiaryDraftKind) return std::nullopt;
    return DiaryDraft{textToWholeNumber(draft.field("编号")), draft.field("内容")};
}

std::string diaryDraftSummary(const DiaryDraft& note) {
    // Any positive number is an existing note being edited; 0 or less is a new one.
    return std::string(note.noteId > 0 ? "修改日记" : "添加新的日记") + ": " +
           beginningOf(note.text, kSummaryCharacters);
}

}  // namespace pennywren
