#include "entries/entry_queries.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

class RecentEntries : public testing::LedgerTest {
  protected:
    // Entries one minute apart on 2010-01-01, noted with their index; entry
    // `tieAt` (if any) gets the same timestamp as the one before it.
    void addEntries(int count, int tieAt = -1) {
        ASSERT_TRUE(store.beginTransaction());
        int minute = 0;
        for (int i = 0; i < count; ++i) {
            if (i != tieAt) ++minute;
            const DateTime t{2010, 1, 1, minute / 60, minute % 60, 0};
            ASSERT_TRUE(addEntry(cursor, makeEntry(t, 0, i, std::to_string(i), "")));
        }
        ASSERT_TRUE(store.commit());
    }
    std::vector<std::string> notes() {
        std::vector<std::string> all;
        for (; !cursor.atEnd(); cursor.moveNext()) all.push_back(cursor.getText("我的备注"));
        return all;
    }
};

TEST_F(RecentEntries, KeepsRowsThatTieWithTheHundredthOldestFirst) {
    // Entries 0..149; entry 50 (the 100th newest) shares its time with entry 49.
    addEntries(150, 50);
    ASSERT_TRUE(queryRecentEntries(cursor));
    ASSERT_EQ(cursor.recordCount(), 101);
    const auto listed = notes();
    EXPECT_EQ(listed.front(), "49");
    EXPECT_EQ(listed[1], "50");
    EXPECT_EQ(listed.back(), "149");
}

TEST_F(RecentEntries, ListsExactlyTheNewestWithoutTies) {
    addEntries(150);
    ASSERT_TRUE(queryRecentEntries(cursor));
    ASSERT_EQ(cursor.recordCount(), 100);
    EXPECT_EQ(notes().front(), "50");
}

TEST_F(RecentEntries, ListsEverythingWhenThereAreFewer) {
    addEntries(3);
    ASSERT_TRUE(queryRecentEntries(cursor));
    EXPECT_EQ(notes(), (std::vector<std::string>{"0", "1", "2"}));
}

}  // namespace
}  // namespace pennywren
