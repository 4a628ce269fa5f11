#include "family/diary_draft.h"

#include "ledger/conversions.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

constexpr std::size_t kSummaryCharacters = 20;

// The first characters of UTF-8 text, "…" after them when it goes on.
std::string beginningOf(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && seen++ == characters) return text.substr(0, i) + "…";
    }
    return text;
}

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
    return std::string(note.noteId > 0 ? "修改日记" : "添加新的日记") + ": " +
           beginningOf(replaceAll(note.text, "\n", " "), kSummaryCharacters);
}

}  // namespace pennywren
