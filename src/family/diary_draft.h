#pragma once

#include <optional>
#include <string>

#include "platform/drafts.h"

namespace pennywren {

inline constexpr const char* kDiaryDraftKind = "日记";

// A note window's note (0 for a new one) and the text it held, not saved.
struct DiaryDraft {
    long long noteId = 0;
    std::string text;
};

Draft makeDiaryDraft(const DiaryDraft& note);
// The note kept in the draft; none when the draft is of another kind.
std::optional<DiaryDraft> diaryDraftOf(const Draft& draft);
// One line naming it: "添加新的日记: " and the text's first characters.
std::string diaryDraftSummary(const DiaryDraft& note);

}  // namespace pennywren
