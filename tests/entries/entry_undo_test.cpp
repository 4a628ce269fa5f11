/*
 * Exercises undo and redo of additions, changes and deletions on the current ledger. The fixture
 * saves three expense entries, which are also the first three undoable steps, and records the
 * learned description counts as a baseline. Helpers call undoLastAction and redoLastAction and
 * then read back the entries, the recycle bin and the month totals to check what each step left
 * behind. Other tests cover the history captions, refusals when an entry was changed since, a
 * failed undo that can be retried, a new action clearing the redo side, and a ledger switch
 * dropping the history.
 */
#include "entries/entry_undo.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "entries/entry_editing.h"
#include "entries/recycle_bin.h"
#include "ledger/entry_bin.h"
#include "ledger/entry_records.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/month_totals.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

// Fixed clock passed to deletions and to redo, which bins entries again with a deletion time.
const DateTime kNow{2010, 6, 1, 8, 0, 0};

class UndoTest : public CurrentLedgerTest {
  protected:
    // Turning on delete-without-asking lets deleteEntries run without a scripted yes/no answer.
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
        // Entries on May 1 to 3 with amounts 10, 20 and 30 get numbers 1, 2 and 3, as the row
        // checks below expect. Each save is its own addition step on the history.
        for (int day = 1; day <= 3; ++day) ids.push_back(save(0, day * 10, day));
        // Taken after the three saves. Deleting, undoing and redoing must leave home_cyzc exactly
        // as it is here.
        learnedBefore = learnedCounts();
    }
    // An id of 0 adds a new entry, and a positive id changes that entry. Either way the save must
    // report Saved.
    int save(int id, int amount, int day, const std::string& note = "奶粉") {
        const EditorContents contents{
            EntryKind::Expense, std::to_string(amount), {2010, 5, day, 9, 30, 0}, note, "妈妈"};
        EXPECT_EQ(saveEntry(ledger, {ledger.path(), id}, contents, prompts).value(),
                  SaveOutcome::Saved);
        // For an addition, the new number is taken as the largest number in home_sz.
        return id > 0 ? id : static_cast<int>(number("SELECT max(\"我的编号\") AS n FROM home_sz"));
    }
    // The query must alias its single result column as n.
    long long number(const std::string& sql) {
        EXPECT_TRUE(ledger.cursor().query(sql));
        return ledger.cursor().getInt("n");
    }
    // Every Entry as "number:expense:note", in number order.
    std::vector<std::string> rows() {
        std::vector<std::string> found;
        EXPECT_TRUE(ledger.cursor().forEachRow(
            "SELECT \"我的编号\", \"我的支出\", \"我的备注\" FROM home_sz ORDER BY 1", {},
            [&](const RowReader& row) {
                // The expense is cut to a whole number, so 30.0 shows as "30".
                found.push_back(std::to_string(row.whole(0)) + ":" +
                                std::to_string(static_cast<int>(row.number(1))) + ":" +
                                std::string(row.text(2)));
            }));
        return found;
    }
    // Joins every column of every row with "|". A change to any value or count gives a different
    // string.
    std::string learnedCounts() {
        std::string counts;
        EXPECT_TRUE(ledger.cursor().forEachRow(
            "SELECT * FROM home_cyzc ORDER BY rowid", {}, [&](const RowReader& row) {
                for (int column = 0; column < row.columnCount(); ++column)
                    counts += std::string(row.text(column)) + "|";
            }));
        return counts;
    }
    // .value() makes the test fail if the call returns an error status instead of an outcome.
    UndoOutcome undo() { return undoLastAction(ledger, ledger.path(), prompts).value(); }
    UndoOutcome redo() { return redoLastAction(ledger, ledger.path(), prompts, kNow).value(); }
    void remove(std::vector<int> chosen) {
        ASSERT_TRUE(deleteEntries(ledger, ledger.path(), chosen, settings, prompts, kNow).value());
    }

    std::vector<int> ids;
    std::string learnedBefore;
};

// Trace: deleting 1, 2 and 3 takes three steps. The two undos restore 3 and then 2, and the redo
// deletes 2 again, leaving only 3 in the list and 1 and 2 in the bin.
TEST_F(UndoTest, ThreeDeletionsUndoneTwiceAndRedoneOnce) {
    for (int id : ids) remove({id});
    EXPECT_EQ(undoCaption(ledger.history()), "撤销删除");
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(redoCaption(ledger.history()), "重做删除");
    EXPECT_EQ(redo(), UndoOutcome::Done);

    EXPECT_EQ(rows(), std::vector<std::string>{"3:30:奶粉"});
    ASSERT_EQ(listBin(ledger.cursor())->size(), 2u);
    EXPECT_EQ(learnedCounts(), learnedBefore);
    // Only entry 3 is still counted, so May's expense is 30.
    EXPECT_EQ(monthTotal(ledger.cursor(), "2010/05")->expense, 30);
    // One deletion is left to redo, and the one redone can be undone again.
    EXPECT_EQ(redoCaption(ledger.history()), "重做删除");
    // Undoing the redone deletion brings 2 back. The deletion of 3 stays the next step to redo.
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(rows(), (std::vector<std::string>{"2:20:奶粉", "3:30:奶粉"}));
}

// One deleteEntries call is one step, so a single undo brings all three back and leaves the bin
// empty.
TEST_F(UndoTest, SeveralEntriesDeletedTogetherComeBackTogetherUnderTheirNumbers) {
    remove(ids);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1:10:奶粉", "2:20:奶粉", "3:30:奶粉"}));
    EXPECT_TRUE(listBin(ledger.cursor())->empty());
    EXPECT_EQ(redo(), UndoOutcome::Done);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(listBin(ledger.cursor())->size(), 3u);
}

TEST_F(UndoTest, AChangeUndoneGetsEveryColumnBackAndRedoneAgain) {
    const Entry original = readEntry(ledger.cursor(), ids[0])->value();
    save(ids[0], 99, 28, "米粉");
    // 99 + 20 + 30 = 149. After the undo it is 10 + 20 + 30 = 60.
    EXPECT_EQ(monthTotal(ledger.cursor(), "2010/05")->expense, 149);
    EXPECT_EQ(undoCaption(ledger.history()), "撤销修改");
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(readEntry(ledger.cursor(), ids[0])->value(), original);
    EXPECT_EQ(monthTotal(ledger.cursor(), "2010/05")->expense, 60);
    EXPECT_EQ(redo(), UndoOutcome::Done);
    EXPECT_EQ(readEntry(ledger.cursor(), ids[0])->value().note, "米粉");
    EXPECT_EQ(readEntry(ledger.cursor(), ids[0])->value().dayKey, "2010/05/28");
}

// The last step is the addition of entry 3. Undoing it deletes the row outright, so nothing goes
// to the bin.
TEST_F(UndoTest, AnAdditionUndoneIsRemovedAndRedoneUnderItsNumber) {
    EXPECT_EQ(undoCaption(ledger.history()), "撤销添加");
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1:10:奶粉", "2:20:奶粉"}));
    EXPECT_TRUE(listBin(ledger.cursor())->empty());
    EXPECT_EQ(redo(), UndoOutcome::Done);
    EXPECT_EQ(rows().back(), "3:30:奶粉");
    // Undoing everything goes back to the session's start; then nothing is left.
    for (int step = 0; step < 3; ++step) EXPECT_EQ(undo(), UndoOutcome::Done);
    // The redo put the addition back on the undo side, so three undos remove all three entries.
    // The fourth finds nothing, and the caption loses its action word.
    EXPECT_EQ(undo(), UndoOutcome::Nothing);
    EXPECT_EQ(undoCaption(ledger.history()), "撤销");
    EXPECT_TRUE(rows().empty());
}

TEST_F(UndoTest, AnEntryChangedSinceIsLeftAloneAndOlderActionsStillUndo) {
    // The entry is restored through restoreBinnedEntry, outside the undo history.
    remove({ids[1]});
    // The bin window put it back meanwhile.
    ASSERT_TRUE(restoreBinnedEntry(ledger, ledger.path(), listBin(ledger.cursor())->at(0).binId));
    // The deletion's entry was restored after the deletion, so the undo is refused with one
    // message and changes no rows.
    EXPECT_EQ(undo(), UndoOutcome::Refused);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "这些记录此后已被改动, 无法撤销删除。");
    EXPECT_EQ(rows().size(), 3u);

    // Another program changed the entry the addition made.
    Entry changed = readEntry(ledger.cursor(), ids[2])->value();
    changed.note = "别处改的";
    ASSERT_TRUE(changeEntry(ledger.cursor(), changed));
    // The next step, the addition of entry 3, is refused because that entry was changed directly.
    // A refused step does not block the history: the undo after it reaches the addition of entry
    // 2.
    EXPECT_EQ(undo(), UndoOutcome::Refused);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(undo(), UndoOutcome::Done);  // the second addition
    EXPECT_EQ(rows(), (std::vector<std::string>{"1:10:奶粉", "3:30:别处改的"}));
}

TEST_F(UndoTest, AFailedUndoWritesNothingAndCanBeTriedAgain) {
    remove({ids[0]});
    // The trigger aborts every delete from home_sz_bin. Undoing the deletion needs such a delete,
    // so the whole undo fails.
    ASSERT_TRUE(
        ledger.cursor().query("CREATE TRIGGER keep_bin BEFORE DELETE ON home_sz_bin BEGIN SELECT "
                              "RAISE(ABORT, 'cut'); END"));
    EXPECT_FALSE(undoLastAction(ledger, ledger.path(), prompts));
    // Nothing was applied in part: the entry is still missing and still in the bin.
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(listBin(ledger.cursor())->size(), 1u);
    ASSERT_TRUE(ledger.cursor().query("DROP TRIGGER keep_bin"));
    // The failed step stayed on the history, so once the trigger is gone the same undo succeeds.
    EXPECT_EQ(undo(), UndoOutcome::Done);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(UndoTest, ANewActionForgetsWhatCouldBeRedone) {
    remove({ids[0]});
    EXPECT_EQ(undo(), UndoOutcome::Done);
    // A new save after an undo empties the redo side, and the caption falls back to the plain
    // word.
    save(0, 5, 9);
    EXPECT_EQ(redoCaption(ledger.history()), "重做");
    EXPECT_EQ(redo(), UndoOutcome::Nothing);
}

TEST_F(UndoTest, UndoNeverReachesAcrossALedgerSwitch) {
    const std::string first = ledger.path();
    const std::string other = makeLedger("other.mdb", "二宝");
    // Switching ledgers empties the history, and switching back does not restore it. The three
    // additions stay.
    ASSERT_TRUE(switchLedger(ledger, settings, other, prompts).value());
    EXPECT_EQ(undo(), UndoOutcome::Nothing);
    EXPECT_EQ(undoCaption(ledger.history()), "撤销");
    ASSERT_TRUE(switchLedger(ledger, settings, first, prompts).value());
    EXPECT_EQ(undo(), UndoOutcome::Nothing);
    EXPECT_EQ(rows().size(), 3u);
}

}  // namespace
}  // namespace pennywren
