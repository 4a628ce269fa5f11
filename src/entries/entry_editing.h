#pragma once

#include <string>
#include <vector>

#include "entries/frequency_learning.h"
#include "ledger/date_time.h"
#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

struct ProgramState;

// What the entry editor holds.
struct EditorContents {
    EntryKind kind = EntryKind::Expense;
    std::string amountText;
    DateTime when;
    std::string note;
    std::string person;
};

// "支出" or "收入": the first two characters of the editor's four labels.
std::string kindCaption(EntryKind kind);
// "支出金额", "收入日期", ...: the kind's caption followed by the label's own part.
std::string kindLabel(EntryKind kind, const std::string& ownPart);

// Reads the Entry to change. Fails when it no longer exists. An Entry whose
// amounts are both zero opens as an income of "0".
Result<EditorContents> loadEntryForEditing(ProgramState& state, int entryId);

enum class SaveOutcome { Refused, Saved };

// Saves what the editor holds: adds an Entry, or changes the Entry `entryId`
// (when > 0), then counts its inputs. An empty amount is refused with
// "金额不能为空"; a store failure comes back as an error and nothing is counted.
Result<SaveOutcome> saveEntry(ProgramState& state, int entryId, const EditorContents& contents,
                              Prompts& prompts);

// The items of the editor's description menu: "更多标签...", a separator ("-")
// and the descriptions, each split at "/".
std::vector<std::string> descriptionMenuItems(const std::vector<std::string>& descriptions);
inline constexpr const char* kMoreTags = "更多标签...";
inline constexpr int kDescriptionMenuLimit = 17;

// Deletes the Entry after asking "是否删除选中的记录?" unless the settings say not
// to ask. True when it was deleted.
Result<bool> deleteSelectedEntry(ProgramState& state, int entryId, Prompts& prompts);

}  // namespace pennywren
