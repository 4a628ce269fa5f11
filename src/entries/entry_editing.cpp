/*
 * Takes an entry editor from its target through loading, checking and saving, and deletes Entries
 * into the ledger's bin. loadEntryForEditing notes the Entry's last change in the target.
 * saveEntry compares that noted change with the stored one on the write's cursor before writing,
 * then commits the Entry, its undo action and the learned inputs together. readElsewhereVersion,
 * changedElsewhereText and versionRows build the conflict comparison. deleteEntries asks
 * deletionQuestion before moving Entries to the bin.
 */
#include "entries/entry_editing.h"

#include <cmath>

#include "entries/entry_writes.h"
#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/entry_records.h"
#include "ledger/entry_stamps.h"
#include "ledger/text_helpers.h"
#include "ledger/typed_values.h"
#include "platform/clock.h"

namespace pennywren {

std::string kindCaption(EntryKind kind) { return kind == EntryKind::Expense ? "支出" : "收入"; }

std::string kindLabel(EntryKind kind, const std::string& ownPart) {
    return kindCaption(kind) + ownPart;
}

std::optional<EntryTarget> editTargetFor(EditorPurpose purpose, const std::string& ledgerPath,
                                         int selectedEntryId) {
    // Adding always targets a new Entry with id 0, whatever row is selected. Changing needs a
    // positive id.
    if (purpose == EditorPurpose::Add) return EntryTarget{ledgerPath, 0};
    if (selectedEntryId <= 0) return std::nullopt;
    return EntryTarget{ledgerPath, selectedEntryId};
}

Result<EditorContents> loadEntryForEditing(CurrentLedger& ledger, EntryTarget& target) {
    // The ledger is confirmed first, so an editor whose ledger is no longer current fails before
    // anything is read.
    if (Status current = ledger.confirm(target.ledgerPath); !current) return current;
    auto found = readEntry(ledger.cursor(), target.entryId);
    if (!found) return found.status();
    // A read that succeeds but finds no row means the Entry was deleted after it was listed.
    if (!*found) return Status::notFound(kEntryGone);
    auto changed = readEntryChange(ledger.cursor(), target.entryId);
    if (!changed) return changed.status();
    target.seenChange = *changed;
    const Entry& entry = **found;
    EditorContents contents;
    // The expense side decides. Any non-zero expense opens as an expense, even if an income is
    // also stored.
    const bool expense = isNonZeroAmount(entry.expense);
    contents.kind = expense ? EntryKind::Expense : EntryKind::Income;
    contents.amountText = numberText(expense ? entry.expense : entry.income);
    contents.when = textToDateTime(entry.dateText);
    contents.note = entry.note;
    contents.person = entry.person;
    return contents;
}

Result<ElsewhereVersion> readElsewhereVersion(CurrentLedger& ledger, const EntryTarget& target) {
    // Works on a copy, so the caller's target keeps its old seenChange until it chooses to adopt
    // this one. An Entry with no change record yields a default HybridTime.
    EntryTarget now = target;
    auto contents = loadEntryForEditing(ledger, now);
    if (!contents) return contents.status();
    return ElsewhereVersion{std::move(contents).value(), now.seenChange.value_or(HybridTime{})};
}

std::string changedElsewhereText(const ElsewhereVersion& theirs) {
    return std::string(kChangedElsewhere) + "\n另一台电脑在 " +
           timestampText(localDateTimeOfMillis(theirs.changed.millis)) +
           " 修改了它。请选择保留哪一份:";
}

std::vector<VersionRow> versionRows(const EditorContents& mine, const EditorContents& theirs) {
    // Each row applies the same projection to both contents, so mine and theirs are always
    // formatted alike.
    const auto row = [&](std::string label, const auto& part) {
        return VersionRow{std::move(label), part(mine), part(theirs)};
    };
    return {row("类别", [](const EditorContents& c) { return kindCaption(c.kind); }),
            row("金额", [](const EditorContents& c) { return c.amountText; }),
            row("日期", [](const EditorContents& c) { return timestampText(c.when); }),
            row("说明", [](const EditorContents& c) { return c.note; }),
            row("人员", [](const EditorContents& c) { return c.person; })};
}

namespace {

// Adds the Entry, or changes it when it has a number; what undoing it needs.
Result<EntryAction> writeEntry(EntryWrite& write, const Entry& entry) {
    // A change keeps the row as it was for undo. An add leaves before empty. In both cases the row
    // is read back, so after holds what the store kept; if the read finds nothing, after stays
    // empty.
    EntryAction action;
    int id = entry.id;
    if (id > 0) {
        auto before = write.change(entry);
        if (!before) return before.status();
        action.kind = EntryActionKind::Change;
        action.before.push_back(std::move(before).value());
    } else {
        auto added = write.add(entry);
        if (!added) return added.status();
        id = *added;
    }
    auto after = readEntry(write.cursor(), id);
    if (!after) return after.status();
    if (*after) action.after.push_back(std::move(**after));
    return action;
}

}  // namespace

Result<double> amountOf(const EditorContents& contents) {
    const std::string box = kindLabel(contents.kind, "金额");
    const TypedAmount amount = readTypedAmount(contents.amountText);
    switch (amount.reading) {
        case AmountReading::Empty:
            return Status::refused("金额不能为空");
        case AmountReading::NotANumber:
            return Status::refused(box + "必须是数字");
        case AmountReading::MoreThanOne:
            return Status::refused(box + "只能写一个数字, 例如 12.5 或 1,234.5: \"" +
                                   contents.amountText + "\"");
        case AmountReading::Number:
            break;
    }
    // The test is written as a negated <=, so NaN and infinity, which fail the comparison, are
    // refused along with anything beyond kLargestAmount.
    if (!(std::fabs(amount.value) <= kLargestAmount)) {
        return Status::refused(box + "超出范围, 最多是 " + numberText(kLargestAmount));
    }
    return amount.value;
}

Result<SaveOutcome> saveEntry(CurrentLedger& ledger, const EntryTarget& target,
                              const EditorContents& contents, Prompts& prompts) {
    const auto amount = amountOf(contents);
    // A refused amount becomes a message box and the Refused outcome, not an error. The ledger is
    // confirmed first, so a stale editor fails instead of showing the message.
    if (!amount) {
        if (Status current = ledger.confirm(target.ledgerPath); !current) return current;
        prompts.showMessage("提示", amount.status().message(), MessageIcon::Information);
        return SaveOutcome::Refused;
    }
    const bool expense = contents.kind == EntryKind::Expense;
    const std::string person = contents.person.empty() ? "未知" : contents.person;
    Entry entry = makeEntry(contents.when, expense ? 0 : *amount, expense ? *amount : 0,
                            contents.note, person);
    entry.id = target.isNew() ? 0 : target.entryId;
    auto write = EntryWrite::begin(ledger, target.ledgerPath);
    if (!write) return write.status();
    // The check runs on the write's own cursor after the write has begun. A save is stopped only
    // when the stored change differs from the one seen and came from another computer. A change
    // made by this computer is overwritten without asking.
    if (target.seenChange && !target.isNew()) {
        auto now = readEntryChange((*write)->cursor(), target.entryId);
        if (!now) return now.status();
        if (*now && **now != *target.seenChange && (*now)->computer != ledger.computerId()) {
            return SaveOutcome::ChangedElsewhere;
        }
    }
    auto action = writeEntry(**write, entry);
    if (!action) return action.status();
    // The counts are part of the same write. Returning here, before the commit, leaves the Entry
    // unsaved as well.
    if (Status learned = (*write)->learnSave(contents.kind, *amount, contents.note, person);
        !learned) {
        return learned.withContext("记录没有保存, 常用输入无法更新: ");
    }
    auto committed = (*write)->commit(
        [&action](EntryHistory& history) { history.record(std::move(action).value()); });
    if (!committed) return committed.status();
    return SaveOutcome::Saved;
}

bool staysOpenAfterSaving(const EntryTarget& target, const Settings& settings) {
    return target.isNew() && settings.readYes(setting::kKeepEditorOpen);
}

std::vector<std::string> descriptionMenuItems(const std::vector<std::string>& descriptions) {
    // The two fixed items always come first. Each description then adds its pieces in order, so
    // "奶粉/尿布" adds 奶粉 and then 尿布.
    std::vector<std::string> items = {kMoreTags, "-"};
    for (const std::string& description : descriptions) {
        for (std::string& piece : nonEmptyPieces(description, '/'))
            items.push_back(std::move(piece));
    }
    return items;
}

std::string deletionQuestion(const std::vector<Entry>& firstEntries, std::size_t count) {
    constexpr std::size_t kNoteCharacters = 30;
    // count, not the number of named Entries, chooses the wording. For example, 5 selected with 3
    // named reads "是否删除选中的 5 条记录?" and ends with "……".
    std::string question = count == 1 ? std::string("是否删除选中的记录?")
                                      : "是否删除选中的 " + std::to_string(count) + " 条记录?";
    question += "\n";
    for (const Entry& entry : firstEntries) {
        const bool expense = isNonZeroAmount(entry.expense);
        const std::string note =
            entry.note.empty() ? "(无说明)" : beginningOf(entry.note, kNoteCharacters);
        question += "\n" + entry.dateText + "  " + note + "  " +
                    kindCaption(expense ? EntryKind::Expense : EntryKind::Income) + " " +
                    numberText(expense ? entry.expense : entry.income);
    }
    if (count > firstEntries.size()) question += "\n……";
    return question;
}

Result<bool> deleteEntries(CurrentLedger& ledger, const std::string& ledgerPath,
                           const std::vector<int>& entryIds, const Settings& settings,
                           Prompts& prompts, const DateTime& now) {
    if (entryIds.empty()) return false;
    if (!settings.readYes(setting::kDeleteWithoutAsking)) {
        if (Status current = ledger.confirm(ledgerPath); !current) return current;
        std::vector<Entry> named;
        for (int id : entryIds) {
            // At most kEntriesNamedInQuestion Entries are named. An id whose Entry is already gone
            // is skipped without counting, so later ids fill its place.
            if (named.size() == kEntriesNamedInQuestion) break;
            auto entry = readEntry(ledger.cursor(), id);
            if (!entry) return entry.status();
            if (*entry) named.push_back(std::move(**entry));
        }
        if (!prompts.askYesNo("询问", deletionQuestion(named, entryIds.size()),
                              MessageIcon::Information)) {
            return false;
        }
    }
    auto write = EntryWrite::begin(ledger, ledgerPath);
    if (!write) return write.status();
    // Every id moves to the bin in one write stamped with now. binned holds what was actually
    // moved, and when it is empty no undo step is recorded.
    auto binned = (*write)->moveToBin(entryIds, now);
    if (!binned) return binned.status();
    auto committed = (*write)->commit([&binned](EntryHistory& history) {
        if (!binned->empty()) history.record({EntryActionKind::Delete, {}, {}, *binned});
    });
    if (!committed) return committed.status();
    return true;
}

}  // namespace pennywren
