/*
 * Tests listUpdateFor, which turns a write's change set plus the old and new listings into row
 * removals, insertions and in-place changes for a shown list. The fixture seeds seven entries over
 * May and June. Each parameterized case lists the rows, applies one write, computes the update,
 * and replays its removals and then its insertions on the old row ids. Every row kept must then
 * match the fresh listing at the same position. A separate test checks that a list which becomes
 * empty asks for relist instead.
 */
#include "entries/list_updates.h"

#include <gtest/gtest.h>

#include <functional>

#include "../ledger/current_ledger_fixture.h"
#include "entries/entry_writes.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

// The date passed to queryListing for every listing.
const DateTime kNow{2010, 6, 30, 8, 0, 0};

// A write, then the rows of the shown list turned into the new list by the
// update alone: every row it keeps must line up with the new list.
struct UpdateCase {
    const char* name;
    ListView view;
    std::string month;  // of the chosen-month view
    std::function<void(EntryWrite&, const std::vector<int>& ids)> write;
    int removed;
    int inserted;
    int changedInPlace;
};

// Makes gtest show a case by its name rather than its bytes.
void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

class ListUpdatesTest : public testing::CurrentLedgerTest,
                        public ::testing::WithParamInterface<UpdateCase> {
  protected:
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        // All seven entries go in through one write and one commit.
        auto write = EntryWrite::begin(ledger, ledger.path());
        ASSERT_TRUE(write);
        // Two Entries share a time: their numbers order them.
        for (const DateTime& when : {DateTime{2010, 5, 3, 8, 0, 0}, DateTime{2010, 5, 9, 8, 0, 0},
                                     DateTime{2010, 5, 9, 8, 0, 0}, DateTime{2010, 5, 20, 8, 0, 0},
                                     DateTime{2010, 6, 1, 8, 0, 0}, DateTime{2010, 6, 12, 8, 0, 0},
                                     DateTime{2010, 6, 20, 8, 0, 0}}) {
            // ids[0] is May 3, ids[1] and ids[2] are May 9 at the same time, ids[3] is May 20, and
            // ids[4] to ids[6] are June 1, 12 and 20.
            auto id = (*write)->add(makeEntry(when, 0, 10, "奶粉", "妈妈"));
            ASSERT_TRUE(id);
            ids.push_back(*id);
        }
        ASSERT_TRUE((*write)->commit());
    }
    EntryListing listing(const UpdateCase& c) {
        // The month goes in the filter's first field; the other two fields are left empty.
        return queryListing(ledger.cursor(), c.view, {c.month, {}, {}}, kNow).value();
    }
    std::vector<int> rowIds(const EntryListing& shown) {
        // Reads every row from row 0 to entryCount, in listing order.
        const auto listed = readListedEntries(ledger.cursor(), shown, 0, shown.entryCount);
        EXPECT_TRUE(listed);
        std::vector<int> found;
        for (const ListedEntry& entry : listed.value()) found.push_back(entry.id);
        return found;
    }

    std::vector<int> ids;
};

// The arguments are time, income, expense, note and person, so this entry differs from the seeded
// ones in amount, note and person. An id of 0 is used for new entries.
Entry entryOn(const DateTime& when, int id = 0) {
    Entry entry = makeEntry(when, 0, 7, "鞋", "爸爸");
    entry.id = id;
    return entry;
}

TEST_P(ListUpdatesTest, TheUpdatedRowsAreTheNewList) {
    const UpdateCase& c = GetParam();
    const EntryListing shown = listing(c);
    std::vector<int> rows = rowIds(shown);

    auto write = EntryWrite::begin(ledger, ledger.path());
    ASSERT_TRUE(write);
    c.write(**write, ids);
    const EntryChanges changes = (*write)->commit().value();
    const EntryListing fresh = listing(c);
    const ListUpdate update = listUpdateFor(ledger.cursor(), shown, fresh, changes).value();

    ASSERT_FALSE(update.relist);
    EXPECT_EQ(static_cast<int>(update.removedRows.size()), c.removed);
    EXPECT_EQ(static_cast<int>(update.insertedRows.size()), c.inserted);
    EXPECT_EQ(static_cast<int>(update.changedRows.size()), c.changedInPlace);
    // Removals are applied one after another, so each index counts rows as they stand after the
    // removals before it. Insertions are replayed the same way.
    for (int row : update.removedRows) rows.erase(rows.begin() + row);
    for (int row : update.insertedRows) rows.insert(rows.begin() + row, 0);
    const std::vector<int> now = rowIds(fresh);
    ASSERT_EQ(rows.size(), now.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // 0 marks an inserted row, whose new id is not known here, so it is skipped. Changed rows
        // keep their ids and need no replay.
        if (rows[row] != 0) {
            EXPECT_EQ(rows[row], now[row]) << "row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ListUpdatesTest,
    ::testing::Values(UpdateCase{"AddedInTheMiddle", ListView::All, "",
                                 [](EntryWrite& w, auto&) {
                                     ASSERT_TRUE(w.add(entryOn({2010, 5, 15, 8, 0, 0})));
                                 },
                                 0, 1, 0},
                      UpdateCase{"AddedAtTheEnd", ListView::All, "",
                                 [](EntryWrite& w, auto&) {
                                     ASSERT_TRUE(w.add(entryOn({2010, 6, 29, 8, 0, 0})));
                                 },
                                 0, 1, 0},
                      UpdateCase{"AddedAtATimeTaken", ListView::All, "",
                                 [](EntryWrite& w, auto&) {
                                     // Same time as ids[1] and ids[2]. The new entry is one
                                     // insertion among entries that tie on time.
                                     ASSERT_TRUE(w.add(entryOn({2010, 5, 9, 8, 0, 0})));
                                 },
                                 0, 1, 0},
                      UpdateCase{"TwoDeleted", ListView::All, "",
                                 [](EntryWrite& w, auto& ids) {
                                     ASSERT_TRUE(w.moveToBin({ids[1], ids[5]}, kNow));
                                 },
                                 2, 0, 0},
                      UpdateCase{"ChangedInPlace", ListView::All, "",
                                 [](EntryWrite& w, auto& ids) {
                                     // ids[2] keeps its time, so it stays on its row and is
                                     // reported as changed in place.
                                     ASSERT_TRUE(w.change(entryOn({2010, 5, 9, 8, 0, 0}, ids[2])));
                                 },
                                 0, 0, 1},
                      UpdateCase{"MovedByItsDate", ListView::All, "",
                                 [](EntryWrite& w, auto& ids) {
                                     // Moving ids[0] from May 3 to June 15 changes its position,
                                     // so it is removed and inserted rather than changed.
                                     ASSERT_TRUE(w.change(entryOn({2010, 6, 15, 8, 0, 0}, ids[0])));
                                 },
                                 1, 1, 0},
                      UpdateCase{"MovedOutOfTheMonthShown", ListView::ChosenMonth, "2010/05",
                                 [](EntryWrite& w, auto& ids) {
                                     ASSERT_TRUE(w.change(entryOn({2010, 6, 15, 8, 0, 0}, ids[1])));
                                 },
                                 1, 0, 0},
                      UpdateCase{"MovedIntoTheMonthShown", ListView::ChosenMonth, "2010/06",
                                 [](EntryWrite& w, auto& ids) {
                                     ASSERT_TRUE(w.change(entryOn({2010, 6, 15, 8, 0, 0}, ids[1])));
                                 },
                                 0, 1, 0},
                      UpdateCase{"AddedElsewhereAndDeletedHere", ListView::ChosenMonth, "2010/06",
                                 [](EntryWrite& w, auto& ids) {
                                     // An April addition does not touch the June view. Only the
                                     // binned ids[6] leaves it.
                                     ASSERT_TRUE(w.add(entryOn({2010, 4, 1, 8, 0, 0})));
                                     ASSERT_TRUE(w.moveToBin({ids[6]}, kNow));
                                 },
                                 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// June holds ids[4] to ids[6]. Binning all three leaves the shown month empty, and the update asks
// for relist.
TEST_F(ListUpdatesTest, AListThatEmptiesIsListedAgain) {
    // Only the view and the month are used by listing().
    const UpdateCase month{"", ListView::ChosenMonth, "2010/06", {}, 0, 0, 0};
    const EntryListing shown = listing(month);
    auto write = EntryWrite::begin(ledger, ledger.path());
    ASSERT_TRUE(write);
    ASSERT_TRUE((*write)->moveToBin({ids[4], ids[5], ids[6]}, kNow));
    const EntryChanges changes = (*write)->commit().value();
    EXPECT_TRUE(listUpdateFor(ledger.cursor(), shown, listing(month), changes)->relist);
}

}  // namespace
}  // namespace pennywren
