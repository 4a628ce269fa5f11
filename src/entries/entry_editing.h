#pragma once

#include <optional>
#include <string>
#include <vector>

#include "entries/frequency_learning.h"
#include "ledger/current_ledger.h"
#include "ledger/entry.h"
#include "platform/date_time.h"
#include "platform/hybrid_clock.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/status.h"

namespace pennywren {

// What the entry editor holds.
struct EditorContents {
    EntryKind kind = EntryKind::Expense;
    std::string amountText;
    DateTime when;
    std::string note;
    std::string person;

    bool operator==(const EditorContents&) const = default;
};

// What an editor works on, fixed when it opens: a new Entry for the ledger, or
// one Entry of it. Clicks in the list and new listings never change it.
struct EntryTarget {
    std::string ledgerPath;
    int entryId = 0;  // 0: a new Entry
    // The Entry's last change when the editor read it: a save refuses to
    // overwrite a change made on another computer since.
    std::optional<HybridTime> seenChange = std::nullopt;

    bool isNew() const { return entryId <= 0; }
};

enum class EditorPurpose { Add, Change };

// The editor's target: a new Entry when adding, else the selected Entry; none
// when changing with no Entry selected (the empty and the totals row).
std::optional<EntryTarget> editTargetFor(EditorPurpose purpose, const std::string& ledgerPath,
                                         int selectedEntryId);

// "支出" or "收入": the first two characters of the editor's four labels.
std::string kindCaption(EntryKind kind);
// "支出金额", "收入日期", ...: the kind's caption followed by the label's own part.
std::string kindLabel(EntryKind kind, const std::string& ownPart);

// Reads the Entry to change and notes in the target when it was last changed.
// Fails when it no longer exists. An Entry whose amounts are both zero opens
// as an income of "0".
Result<EditorContents> loadEntryForEditing(CurrentLedger& ledger, EntryTarget& target);

// Said when a save finds the Entry changed on another computer meanwhile.
inline constexpr const char* kChangedElsewhere = "此记录已在另一台电脑上修改, 您的修改没有保存。";

// The Entry as another computer left it after the editor read it.
struct ElsewhereVersion {
    EditorContents contents;
    HybridTime changed;
};
// Reads the Entry of a save that came back ChangedElsewhere. Once the user
// has seen it, noting `changed` as the target's seen change lets the next
// save write over it.
Result<ElsewhereVersion> readElsewhereVersion(CurrentLedger& ledger, const EntryTarget& target);

// kChangedElsewhere, when the other computer changed it, and the question.
std::string changedElsewhereText(const ElsewhereVersion& theirs);

// One line of the comparison of the editor's values with the other computer's.
struct VersionRow {
    std::string label;
    std::string mine;
    std::string theirs;
};
// Kind, amount, date, description and person, each as the editor shows it.
std::vector<VersionRow> versionRows(const EditorContents& mine, const EditorContents& theirs);

// The largest amount an Entry takes, either way: the 13 digits the program
// shows of a number still hold it to the cent.
inline constexpr double kLargestAmount = 99999999999.99;

// The amount the editor's box holds, read as readTypedAmount reads it
// ("1,234.5" is 1234.5, "12元" is 12). Refused, with a message naming the box,
// when the box is empty, when its text does not start with a number ("abc",
// "满月红包"), when more digits or number signs follow the number ("1.2.3",
// "0x10") and when the number is beyond kLargestAmount ("1e400").
Result<double> amountOf(const EditorContents& contents);

// ChangedElsewhere: the Entry was changed on another computer since the
// editor read it; nothing was written or shown.
enum class SaveOutcome { Refused, Saved, ChangedElsewhere };

// Saves what the editor holds into its target and counts its inputs, in one
// write. An amount amountOf refuses is refused with its message. A change of
// an Entry changed on another computer since it was read is not saved, and
// says so by its outcome. Fails,
// writing nothing, when the target's ledger is no longer current, its Entry
// is gone or the counts cannot be written.
Result<SaveOutcome> saveEntry(CurrentLedger& ledger, const EntryTarget& target,
                              const EditorContents& contents, Prompts& prompts);

// After a save: an editor that added an Entry stays open for the next one when
// the settings say so ("添加记录后不关闭"); every other editor closes.
bool staysOpenAfterSaving(const EntryTarget& target, const Settings& settings);

// The items of the editor's description menu: "更多标签...", a separator ("-")
// and the descriptions, each split at "/".
std::vector<std::string> descriptionMenuItems(const std::vector<std::string>& descriptions);
inline constexpr const char* kMoreTags = "更多标签...";
inline constexpr int kDescriptionMenuLimit = 17;

// The question before a deletion names what goes: "是否删除选中的记录?" and
// the Entry's date, description, kind and amount, or "是否删除选中的 4 条记录?"
// and the first few of them, "……" standing for the rest.
inline constexpr std::size_t kEntriesNamedInQuestion = 3;
std::string deletionQuestion(const std::vector<Entry>& firstEntries, std::size_t count);

// Deletes the Entries after asking deletionQuestion once, unless the settings
// say not to ask: they move into the bin of the ledger at the path together,
// marked with `now`. True when they were deleted.
Result<bool> deleteEntries(CurrentLedger& ledger, const std::string& ledgerPath,
                           const std::vector<int>& entryIds, const Settings& settings,
                           Prompts& prompts, const DateTime& now);
inline Result<bool> deleteEntry(CurrentLedger& ledger, const std::string& ledgerPath, int entryId,
                                const Settings& settings, Prompts& prompts, const DateTime& now) {
    if (entryId <= 0) return false;
    return deleteEntries(ledger, ledgerPath, {entryId}, settings, prompts, now);
}

}  // namespace pennywren
