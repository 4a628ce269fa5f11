#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "entries/entry_editing.h"
#include "entries/entry_undo.h"
#include "entries/entry_writes.h"
#include "entries/frequency_learning.h"
#include "entries/recycle_bin.h"
#include "ledger/entry_bin.h"
#include "ledger/entry_records.h"
#include "ledger/entry_stamps.h"
#include "platform/clock.h"

namespace pennywren {
namespace {

const DateTime kNow{2010, 6, 1, 8, 0, 0};

// Every Entry of a ledger, binned and removed ones too, by global id.
std::map<std::string, SharedEntry> statesOf(CurrentLedger& ledger) {
    std::map<std::string, SharedEntry> states;
    EXPECT_TRUE(forEachSharedEntry(ledger.cursor(), {}, {}, [&](SharedEntry&& shared) {
        states.emplace(shared.globalId, std::move(shared));
    }));
    return states;
}

// Hands every state of one ledger to the other in one write; how many it took.
int mergeInto(CurrentLedger& to, CurrentLedger& from) {
    auto write = EntryWrite::begin(to, to.path());
    EXPECT_TRUE(write);
    int taken = 0;
    for (const auto& [id, shared] : statesOf(from)) taken += (*write)->applyShared(shared).value();
    EXPECT_TRUE((*write)->commit());
    return taken;
}

// Two computers, each with its own copy of a ledger.
class EntryMergesTest : public testing::CurrentLedgerTest {
  protected:
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
        ledger.setComputerId(std::string(32, 'a'));
        other.setComputerId(std::string(32, 'b'));
        ASSERT_TRUE(makeFolders(otherFolder));
        ASSERT_TRUE(other.open(otherFolder, "baby.mdb"));
    }
    int save(CurrentLedger& on, int id, const std::string& amount, const std::string& note) {
        const EditorContents contents{
            EntryKind::Expense, amount, {2010, 5, 19, 8, 0, 0}, note, "妈妈"};
        EXPECT_EQ(saveEntry(on, {on.path(), id}, contents, prompts).value(), SaveOutcome::Saved);
        if (id != 0) return id;
        EXPECT_TRUE(on.cursor().query("SELECT max(我的编号) AS n FROM home_sz"));
        return on.cursor().getInt("n");
    }
    void purge(CurrentLedger& on) {
        prompts.yesNoAnswers = {true};
        ASSERT_TRUE(purgeBinnedEntries(on, on.path(), {listBin(on.cursor())->at(0).binId}, prompts)
                        .value());
    }
    SharedEntry only(CurrentLedger& on) {
        const auto states = statesOf(on);
        EXPECT_EQ(states.size(), 1u);
        return states.empty() ? SharedEntry{} : states.begin()->second;
    }

    std::string otherFolder = folder.file("Other/");
    CurrentLedger other;
};

TEST_F(EntryMergesTest, EveryWriteStampsWhatItTouchedWithALaterTimeOfThisComputer) {
    const int id = save(ledger, 0, "12", "奶粉");
    const SharedEntry added = only(ledger);
    EXPECT_EQ(added.globalId.size(), 32u);
    EXPECT_EQ(added.changed.computer, std::string(32, 'a'));
    EXPECT_EQ(added.place, EntryPlace::Ledger);

    save(ledger, id, "15", "奶粉");
    const SharedEntry changed = only(ledger);
    EXPECT_LT(added.changed, changed.changed);

    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), id, settings, prompts, kNow).value());
    const SharedEntry binned = only(ledger);
    EXPECT_EQ(binned.place, EntryPlace::Bin);
    EXPECT_EQ(binned.globalId, added.globalId);  // the same Entry, in the bin
    EXPECT_LT(changed.changed, binned.changed);

    ASSERT_EQ(undoLastAction(ledger, ledger.path(), prompts).value(), UndoOutcome::Done);
    const SharedEntry restored = only(ledger);
    EXPECT_EQ(restored.place, EntryPlace::Ledger);
    EXPECT_EQ(restored.globalId, added.globalId);
    EXPECT_LT(binned.changed, restored.changed);

    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), id, settings, prompts, kNow).value());
    purge(ledger);
    const SharedEntry gone = only(ledger);
    EXPECT_EQ(gone.place, EntryPlace::Gone);
    EXPECT_EQ(gone.globalId, added.globalId);

    // The clock never goes back, even when the ledger is opened again.
    const HybridTime last = readLedgerClock(ledger.cursor()).value();
    EXPECT_EQ(std::tie(last.millis, last.counter),
              std::tie(gone.changed.millis, gone.changed.counter));
}

TEST_F(EntryMergesTest, TheLaterChangeOfAnEntryWinsOnBothComputersWhateverTheOrder) {
    const int id = save(ledger, 0, "12", "奶粉");
    EXPECT_EQ(mergeInto(other, ledger), 1);
    EXPECT_EQ(mergeInto(other, ledger), 0);  // the same again changes nothing
    const int otherId = statesOf(other).begin()->second.entry.id;
    // Counted as a save would count it.
    EXPECT_EQ(frequentDescriptions(other.frequencyCursor(), EntryKind::Expense, 10).value(),
              std::vector<std::string>{"奶粉"});

    save(ledger, id, "20", "奶粉 A");      // earlier
    save(other, otherId, "30", "奶粉 B");  // later: wins everywhere
    mergeInto(other, ledger);
    mergeInto(ledger, other);
    EXPECT_EQ(only(ledger).entry.note, "奶粉 B");
    EXPECT_EQ(only(other).entry.note, "奶粉 B");

    // Binned on one, changed later on the other: the change wins and the Entry
    // comes back out of the bin.
    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), id, settings, prompts, kNow).value());
    save(other, otherId, "40", "奶粉 C");
    mergeInto(ledger, other);
    mergeInto(other, ledger);
    EXPECT_EQ(only(ledger).place, EntryPlace::Ledger);
    EXPECT_EQ(only(ledger).entry.expense, 40);
    const SharedEntry here = only(ledger);
    EXPECT_TRUE(here.sameState(only(other)));

    // Removed for good later: gone on both, the mark kept.
    ASSERT_TRUE(deleteEntry(other, other.path(), otherId, settings, prompts, kNow).value());
    purge(other);
    mergeInto(ledger, other);
    EXPECT_EQ(only(ledger).place, EntryPlace::Gone);
    EXPECT_TRUE(listBin(ledger.cursor())->empty());
    EXPECT_FALSE(readEntry(ledger.cursor(), id).value());
}

TEST_F(EntryMergesTest, AnEditorDoesNotSaveOverAChangeMadeOnAnotherComputerSinceItOpened) {
    const int id = save(ledger, 0, "12", "奶粉");
    mergeInto(other, ledger);
    EntryTarget editing{ledger.path(), id};
    ASSERT_TRUE(loadEntryForEditing(ledger, editing));

    save(other, statesOf(other).begin()->second.entry.id, "30", "奶粉 B");
    mergeInto(ledger, other);
    const EditorContents typed{EntryKind::Expense, "99", {2010, 5, 19, 8, 0, 0}, "我的", "妈妈"};
    EXPECT_EQ(saveEntry(ledger, editing, typed, prompts).value(), SaveOutcome::ChangedElsewhere);
    EXPECT_EQ(saveEntry(ledger, editing, typed, prompts).value(), SaveOutcome::ChangedElsewhere);
    EXPECT_EQ(only(ledger).entry.note, "奶粉 B");

    // The other computer's version, beside what was typed.
    const auto theirs = readElsewhereVersion(ledger, editing);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->contents.note, "奶粉 B");
    EXPECT_EQ(theirs->contents.amountText, "30");
    EXPECT_EQ(theirs->changed, only(ledger).changed);
    const auto rows = versionRows(typed, theirs->contents);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ((std::vector<std::string>{rows[1].label, rows[1].mine, rows[1].theirs}),
              (std::vector<std::string>{"金额", "99", "30"}));
    EXPECT_EQ((std::vector<std::string>{rows[3].label, rows[3].mine, rows[3].theirs}),
              (std::vector<std::string>{"说明", "我的", "奶粉 B"}));
    EXPECT_EQ(changedElsewhereText(*theirs).rfind(kChangedElsewhere, 0), 0u);

    // Once seen, keeping one's own saves over it; another change since asks again.
    editing.seenChange = theirs->changed;
    save(other, statesOf(other).begin()->second.entry.id, "31", "奶粉 C");
    mergeInto(ledger, other);
    EXPECT_EQ(saveEntry(ledger, editing, typed, prompts).value(), SaveOutcome::ChangedElsewhere);
    editing.seenChange = readElsewhereVersion(ledger, editing)->changed;
    EXPECT_EQ(saveEntry(ledger, editing, typed, prompts).value(), SaveOutcome::Saved);
    EXPECT_EQ(only(ledger).entry.note, "我的");
    EXPECT_TRUE(prompts.messages.empty());

    // An editor whose Entry only this computer changed saves.
    ASSERT_TRUE(loadEntryForEditing(ledger, editing));
    save(ledger, id, "40", "这台电脑");
    EXPECT_EQ(saveEntry(ledger, editing, typed, prompts).value(), SaveOutcome::Saved);
    EXPECT_EQ(only(ledger).entry.note, "我的");
}

TEST_F(EntryMergesTest, ADeletionFromAComputerWhoseClockIsBehindLeavesTheBinOnceBothClocksAgree) {
    const int mine = save(ledger, 0, "12", "我的");
    const int theirs = save(other, 0, "13", "他的");
    // Both deleted "400 days ago" by the clocks they were given.
    const DateTime longAgo = addDays(kNow, -400);
    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), mine, settings, prompts, longAgo).value());
    ASSERT_TRUE(deleteEntry(other, other.path(), theirs, settings, prompts, longAgo).value());
    mergeInto(ledger, other);
    ASSERT_EQ(listBin(ledger.cursor())->size(), 2u);

    // This computer's own deletion expires by its own time; the other's stays
    // until the time of its change is that old here too.
    ASSERT_TRUE(emptyExpiredBin(ledger, ledger.path(), settings, kNow));
    const auto kept = listBin(ledger.cursor()).value();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].entry.note, "他的");
    const DateTime later = addDays(localDateTimeOfMillis(wallClockMillis()), 40);
    ASSERT_TRUE(emptyExpiredBin(ledger, ledger.path(), settings, later));
    EXPECT_TRUE(listBin(ledger.cursor())->empty());
}

}  // namespace
}  // namespace pennywren
