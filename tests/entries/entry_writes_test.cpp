/*
 * Checks that each kind of entry write announces one change set to ledger.onEntriesChanged
 * subscribers once it has committed. A change set holds the added, changed and removed numbers,
 * the entries as they were before the write, the months touched and whether the bin changed. The
 * fixture collects every announcement, and last() requires exactly one since the previous step and
 * then consumes it. The kinds covered are saving, editing, deleting, undo, redo, bin restore,
 * purge, expiry and CSV import. Further tests check that a failed save rolls back and announces
 * nothing, and that a write for a ledger that is not current is refused.
 */
#include "entries/entry_writes.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "entries/csv_import_session.h"
#include "entries/entry_editing.h"
#include "entries/entry_undo.h"
#include "entries/recycle_bin.h"
#include "ledger/entry_bin.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

using Ids = std::vector<int>;
using Months = std::set<std::string>;
// Deletion time. The expiry test measures the bin's age from this moment.
const DateTime kNow{2010, 6, 1, 8, 0, 0};

// Every change set the ledger announces, as the windows would receive it.
class EntryWritesTest : public testing::CurrentLedgerTest {
  protected:
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
        // The subscription is held as a member for as long as the fixture exists.
        subscription = ledger.onEntriesChanged(
            [this](const EntryChanges& changes) { announced.push_back(changes); });
    }
    int save(int id, const std::string& amount, const DateTime& when) {
        const EditorContents contents{EntryKind::Expense, amount, when, "奶粉", "妈妈"};
        EXPECT_EQ(saveEntry(ledger, {ledger.path(), id}, contents, prompts).value(),
                  SaveOutcome::Saved);
        // A new entry's number is read from the first added id of the latest announcement. The
        // announcement is not removed here, so last() still sees it.
        return announced.empty() || announced.back().added.empty() ? id : announced.back().added[0];
    }
    // The one change set the last step announced.
    EntryChanges last() {
        // Exactly one announcement is expected. Clearing the list afterwards lets each step be
        // checked on its own, and an empty set is returned so the test can continue.
        EXPECT_EQ(announced.size(), 1u);
        EntryChanges changes = announced.empty() ? EntryChanges{} : announced.back();
        announced.clear();
        return changes;
    }
    static Ids beforeIds(const EntryChanges& changes) {
        Ids ids;
        for (const Entry& entry : changes.before) ids.push_back(entry.id);
        return ids;
    }

    CurrentLedger::Subscription subscription;
    std::vector<EntryChanges> announced;
};

TEST_F(EntryWritesTest, EveryKindOfWriteAnnouncesWhatItChanged) {
    const int first = save(0, "12", {2010, 5, 19, 8, 0, 0});
    EntryChanges saved = last();
    EXPECT_EQ(saved.added, Ids{first});
    EXPECT_EQ(saved.months, Months{"2010/05"});
    EXPECT_FALSE(saved.binChanged);

    // Moving the entry from May to June reports both the month it left and the month it joined.
    save(first, "15", {2010, 6, 2, 8, 0, 0});  // moved into June
    EntryChanges changed = last();
    EXPECT_EQ(changed.changed, Ids{first});
    EXPECT_EQ(beforeIds(changed), Ids{first});
    EXPECT_EQ(changed.before[0].expense, 12);
    EXPECT_EQ(changed.months, (Months{"2010/05", "2010/06"}));

    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), first, settings, prompts, kNow).value());
    EntryChanges deleted = last();
    EXPECT_EQ(deleted.removed, Ids{first});
    // before holds the entry as it was just before the deletion, with the edited amount of 15.
    EXPECT_EQ(deleted.before[0].expense, 15);
    EXPECT_TRUE(deleted.binChanged);

    ASSERT_EQ(undoLastAction(ledger, ledger.path(), prompts).value(), UndoOutcome::Done);
    EntryChanges undone = last();
    EXPECT_EQ(undone.added, Ids{first});
    // Undoing the deletion takes the entry back out of the bin, so binChanged is set too.
    EXPECT_TRUE(undone.binChanged);

    ASSERT_EQ(redoLastAction(ledger, ledger.path(), prompts, kNow).value(), UndoOutcome::Done);
    EXPECT_EQ(last().removed, Ids{first});

    const long long binId = listBin(ledger.cursor())->at(0).binId;
    ASSERT_TRUE(restoreBinnedEntry(ledger, ledger.path(), binId));
    EntryChanges restored = last();
    EXPECT_EQ(restored.added, Ids{first});
    // Only June is reported, because the restored entry kept its June date.
    EXPECT_EQ(restored.months, Months{"2010/06"});

    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), first, settings, prompts, kNow).value());
    // Consumes the deletion's announcement so the purge is checked alone.
    last();
    // The purge asks a yes/no question. The scripted answer is yes.
    prompts.yesNoAnswers = {true};
    ASSERT_TRUE(
        purgeBinnedEntries(ledger, ledger.path(), {listBin(ledger.cursor())->at(0).binId}, prompts)
            .value());
    EntryChanges purged = last();
    EXPECT_FALSE(purged.touchesEntries());
    EXPECT_TRUE(purged.binChanged);

    auto import = CsvImportSession::begin(ledger, ledger.path());
    ASSERT_TRUE(import);
    ASSERT_TRUE((*import)->add({makeEntry({2010, 4, 1, 8, 0, 0}, 0, 3, "鞋", "爸爸"),
                                makeEntry({2010, 7, 1, 8, 0, 0}, 5, 0, "红包", "奶奶")}));
    // Rows added to an import are not announced until commit, and then they arrive together in one
    // change set.
    EXPECT_TRUE(announced.empty()) << "nothing is announced before the commit";
    ASSERT_TRUE((*import)->commit());
    EntryChanges imported = last();
    EXPECT_EQ(imported.added.size(), 2u);
    EXPECT_EQ(imported.months, (Months{"2010/04", "2010/07"}));
}

TEST_F(EntryWritesTest, TheExpiredBinIsAnnouncedOnlyWhenItLetsGo) {
    const int id = save(0, "12", {2010, 5, 19, 8, 0, 0});
    ASSERT_TRUE(deleteEntry(ledger, ledger.path(), id, settings, prompts, kNow).value());
    announced.clear();
    // The entry was binned at kNow, so on that same day it stays and nothing is announced.
    ASSERT_TRUE(emptyExpiredBin(ledger, ledger.path(), settings, kNow));
    EXPECT_TRUE(announced.empty()) << "deleted today: kept";
    // Forty days later the expired entry is let go, which changes only the bin.
    ASSERT_TRUE(emptyExpiredBin(ledger, ledger.path(), settings, addDays(kNow, 40)));
    const EntryChanges expired = last();
    EXPECT_TRUE(expired.binChanged);
    EXPECT_FALSE(expired.touchesEntries());
}

TEST_F(EntryWritesTest, ALearningFailureTakesTheWholeSaveBack) {
    const int kept = save(0, "12", {2010, 5, 19, 8, 0, 0});
    announced.clear();
    // Without home_names, learning the person name fails partway through the save.
    ASSERT_TRUE(ledger.cursor().query("DROP TABLE home_names"));
    const EditorContents contents{EntryKind::Expense, "30", {2010, 5, 20, 8, 0, 0}, "鞋", "爸爸"};
    const auto refused = saveEntry(ledger, {ledger.path(), 0}, contents, prompts);

    // The save fails with a message, announces nothing and leaves no new entry behind. readEntry
    // succeeds but finds no entry at kept + 1.
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.status().message().find("记录没有保存"), std::string::npos);
    EXPECT_TRUE(announced.empty());
    auto entries = readEntry(ledger.cursor(), kept + 1);
    ASSERT_TRUE(entries);
    EXPECT_FALSE(*entries) << "the Entry went back with its counts";
    // The failed save added no undo step, so the next undo is still the earlier save of kept.
    ASSERT_NE(ledger.history().nextUndo(), nullptr);
    EXPECT_EQ(ledger.history().nextUndo()->after.at(0).id, kept) << "nothing new to undo";
}

TEST_F(EntryWritesTest, AWriteForALedgerNoLongerCurrentIsRefusedBeforeItBegins) {
    // The ledger being written is checked before anything starts, and a non-current path gives
    // StatusCode::Refused.
    const auto write = EntryWrite::begin(ledger, ledgers + "other.mdb");
    EXPECT_FALSE(write);
    EXPECT_EQ(write.status().code(), StatusCode::Refused);
}

}  // namespace
}  // namespace pennywren
