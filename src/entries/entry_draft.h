#pragma once

#include <optional>
#include <string>

#include "entries/entry_editing.h"
#include "platform/drafts.h"

namespace pennywren {

inline constexpr const char* kEntryDraftKind = "记录";

// An entry editor's target and what it held, typed and not saved.
struct EntryDraft {
    EntryTarget target;
    EditorContents contents;
};

Draft makeEntryDraft(const EntryDraft& entry);
// The editor kept in the draft; none when the draft is of another kind.
std::optional<EntryDraft> entryDraftOf(const Draft& draft);
// One line naming it: "添加记录: 支出 12, 奶粉".
std::string entryDraftSummary(const EntryDraft& entry);

}  // namespace pennywren
