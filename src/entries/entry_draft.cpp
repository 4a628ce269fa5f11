/*
 * Converts an entry editor's target and contents to and from a Draft of kind kEntryDraftKind,
 * storing each value as text under a fixed key. It also builds the one-line summary that names the
 * draft.
 */
#include "entries/entry_draft.h"

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/text_helpers.h"

namespace pennywren {

Draft makeEntryDraft(const EntryDraft& entry) {
    Draft draft{kEntryDraftKind, {}};
    draft.set("帐本", entry.target.ledgerPath);
    draft.set("编号", std::to_string(entry.target.entryId));
    draft.set("类别", kindCaption(entry.contents.kind));
    draft.set("金额", entry.contents.amountText);
    draft.set("日期", timestampText(entry.contents.when));
    draft.set("说明", entry.contents.note);
    draft.set("人员", entry.contents.person);
    return draft;
}

std::optional<EntryDraft> entryDraftOf(const Draft& draft) {
    if (draft.kind != kEntryDraftKind) return std::nullopt;
    EntryDraft entry;
    entry.target.ledgerPath = draft.field("帐本");
    // The id comes back as text through textToWholeNumber and is narrowed to int. A value of 0 or
    // less makes the restored target new again, as isNew reads it.
    entry.target.entryId = static_cast<int>(textToWholeNumber(draft.field("编号")));
    // Only text equal to the income caption reads as income. Any other text, an empty field
    // included, restores an expense.
    entry.contents.kind = draft.field("类别") == kindCaption(EntryKind::Income)
                              ? EntryKind::Income
                              : EntryKind::Expense;
    entry.contents.amountText = draft.field("金额");
    entry.contents.when = textToDateTime(draft.field("日期"));
    entry.contents.note = draft.field("说明");
    entry.contents.person = draft.field("人员");
    return entry;
}

std::string entryDraftSummary(const EntryDraft& entry) {
    constexpr std::size_t kShownCharacters = 20;
    const EditorContents& c = entry.contents;
    const std::string what =
        kindCaption(c.kind) + " " + c.amountText + (c.note.empty() ? "" : ", " + c.note);
    // beginningOf cuts only the combined kind, amount and description part to 20 characters. The
    // 添加记录 or 修改记录 prefix always shows whole.
    return std::string(entry.target.isNew() ? "添加记录" : "修改记录") + ": " +
           beginningOf(what, kShownCharacters);
}

}  // namespace pennywren
