#include "entries/entry_listing.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

const DateTime kNow{2010, 3, 10, 12, 0, 0};

class EntryListingTest : public testing::LedgerTest {
  protected:
    void add(const DateTime& at, double expense, double income, const std::string& note = "",
             const std::string& person = "妈妈") {
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, note, person)));
    }
    // Entries one minute apart on 2010-01-01, noted with their index; entry
    // `tieAt` (if any) gets the same timestamp as the one before it.
    void addEntries(int count, int tieAt = -1) {
        ASSERT_TRUE(store.beginTransaction());
        int minute = 0;
        for (int i = 0; i < count; ++i) {
            if (i != tieAt) ++minute;
            add({2010, 1, 1, minute / 60, minute % 60, 0}, i + 1, 0, std::to_string(i));
        }
        ASSERT_TRUE(store.commit());
    }
    EntryListing list(ListView view, const ListFilter& filter = {}) {
        auto listing = queryListing(cursor, view, filter, kNow);
        EXPECT_TRUE(listing) << listing.status().message();
        return listing ? *listing : EntryListing{};
    }
    static std::vector<std::string> notes(const EntryListing& listing) {
        std::vector<std::string> all;
        for (const auto& entry : listing.entries) all.push_back(entry.note);
        return all;
    }

    Settings settings{folder.file("Velmorasoft.p"), "Pennywren"};
};

TEST_F(EntryListingTest, RecentKeepsRowsThatTieWithTheHundredthOldestFirst) {
    // Entries 0..149; entry 50 (the 100th newest) shares its time with entry 49.
    addEntries(150, 50);
    const auto listing = list(ListView::Recent);
    ASSERT_EQ(listing.entries.size(), 101u);
    EXPECT_EQ(notes(listing).front(), "49");
    EXPECT_EQ(notes(listing)[1], "50");
    EXPECT_EQ(notes(listing).back(), "149");
    EXPECT_EQ(listing.rowCount(), 103);  // then the empty and totals rows
}

TEST_F(EntryListingTest, RecentListsExactlyTheNewestWithoutTiesOrEverythingWhenFewer) {
    addEntries(150);
    EXPECT_EQ(list(ListView::Recent).entries.size(), 100u);
    EXPECT_EQ(notes(list(ListView::Recent)).front(), "50");
    EXPECT_EQ(list(ListView::All).entries.size(), 150u);
}

TEST_F(EntryListingTest, CellsShowAmountsIconsAndTotals) {
    add({2010, 3, 1, 9, 0, 0}, 12.5, 0, "");
    add({2010, 3, 2, 9, 0, 0}, 0, 3, "红包");
    const auto listing = list(ListView::All);
    const struct {
        int row;
        int column;
        const char* text;
        ListIcon icon;
    } cases[] = {
        {0, 0, "1", ListIcon::Sheet},
        {0, 1, "2010/03/01", ListIcon::None},
        {0, 2, "12.5", ListIcon::Expense},
        {0, 3, "", ListIcon::None},
        {0, 4, "妈妈", ListIcon::Sheet},
        {0, 5, "无", ListIcon::Sheet},
        {1, 0, "2", ListIcon::Sheet},
        {1, 2, "", ListIcon::None},
        {1, 3, "3", ListIcon::Income},
        {1, 5, "红包", ListIcon::Sheet},
        {2, 1, "", ListIcon::None},
        {2, 6, "", ListIcon::None},
        {3, 0, "", ListIcon::NumberedSheet},
        {3, 1, "统计信息", ListIcon::None},
        {3, 2, "总支出:12.5", ListIcon::None},
        {3, 3, "总收入:3", ListIcon::None},
        {3, 6, "", ListIcon::None},
    };
    for (const auto& c : cases) {
        const ListCell cell = listCell(listing, c.row, c.column);
        EXPECT_EQ(cell.text, c.text) << c.row << "," << c.column;
        EXPECT_EQ(cell.icon, c.icon) << c.row << "," << c.column;
    }
    EXPECT_EQ(listCell(listing, 0, 6).text, std::to_string(listing.entries[0].id));
    EXPECT_GT(entryIdAt(listing, 1), 0);
    EXPECT_EQ(entryIdAt(listing, 2), 0);
    EXPECT_EQ(entryIdAt(listing, 3), 0);
}

TEST_F(EntryListingTest, IncomeRowsAreRedAndOneOffExpensesBlue) {
    add({2010, 3, 1, 9, 0, 0}, 12.5, 0);
    add({2010, 3, 2, 9, 0, 0}, 0, 3);
    CellColours colours;
    colours.setRowStripes(kListBackground, kOddRowStripe, kListText);

    paintListing(list(ListView::DateRange, {"", {2010, 3, 1}, {2010, 3, 2}}), colours);
    EXPECT_EQ(colours.paintOf(0, 2).text, kHighlightedExpense);
    EXPECT_EQ(colours.paintOf(0, 2).background, kListBackground);
    EXPECT_EQ(colours.paintOf(1, 3).text, kIncomeText);
    EXPECT_EQ(colours.paintOf(1, 5).text, kIncomeText);
    EXPECT_EQ(colours.paintOf(1, 3).background, kListBackground);  // not the stripe

    paintListing(list(ListView::All), colours);
    EXPECT_FALSE(colours.hasEntry(0, 2));  // no blue left over
    EXPECT_FALSE(colours.hasEntry(0, 3));  // expense rows keep the list's colours
    EXPECT_EQ(colours.paintOf(0, 3).text, kListText);
    EXPECT_EQ(colours.paintOf(1, 4).background, kOddRowStripe);
    EXPECT_EQ(colours.paintOf(1, 3).text, kIncomeText);
}

TEST_F(EntryListingTest, OneOffViewsCutTheirTotalsAfterEveryRow) {
    add({2010, 2, 1, 9, 0, 0}, 10.5, 0);
    add({2010, 2, 2, 9, 0, 0}, 10.5, 0);
    add({2010, 3, 2, 9, 0, 0}, 1, 0);
    const auto month = list(ListView::ChosenMonth, {"2010/02", {}, {}});
    EXPECT_EQ(month.entries.size(), 2u);
    EXPECT_EQ(listCell(month, 3, 2).text, "总支出:20");
    const auto recent = list(ListView::Recent);
    EXPECT_EQ(listCell(recent, 4, 2).text, "总支出:22");
    EXPECT_EQ(listCell(list(ListView::ThisMonth), 2, 2).text, "总支出:1");
}

TEST_F(EntryListingTest, DateRangesIncludeBothEnds) {
    add({2010, 3, 1, 0, 0, 0}, 1, 0, "first");
    add({2010, 3, 1, 23, 59, 59}, 1, 0, "late");
    add({2010, 3, 2, 8, 0, 0}, 1, 0, "second");
    add({2010, 3, 3, 8, 0, 0}, 1, 0, "third");
    EXPECT_EQ(notes(list(ListView::DateRange, {"", {2010, 3, 1}, {2010, 3, 2}})),
              (std::vector<std::string>{"first", "late", "second"}));
    EXPECT_EQ(notes(list(ListView::DateRange, {"", {2010, 3, 3, 10, 0, 0}, {2010, 3, 3}})),
              (std::vector<std::string>{"third"}));
    EXPECT_TRUE(isRangeRefused({2010, 3, 2}, {2010, 3, 1}));
    EXPECT_FALSE(isRangeRefused({2010, 3, 2, 12, 0, 0}, {2010, 3, 2}));
}

TEST_F(EntryListingTest, TheRememberedModeComesFromTheSettings) {
    EXPECT_EQ(rememberedListMode(settings), 0);  // missing
    const struct {
        const char* stored;
        std::optional<int> mode;
    } cases[] = {{"1", 1}, {"1.9", 1}, {"2", 2}, {"7", std::nullopt}, {"-1", std::nullopt},
                 {"x", 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(settings.writeSetting(setting::kListMode, c.stored));
        EXPECT_EQ(rememberedListMode(settings), c.mode) << c.stored;
    }
}

TEST_F(EntryListingTest, AnEmptyMonthFallsBackToTheRecentView) {
    add({2010, 1, 5, 9, 0, 0}, 5, 0);
    ASSERT_TRUE(settings.writeSetting(setting::kListMode, "1"));
    const auto listed = listRememberedView(cursor, settings, 0, kNow);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->mode, 0);
    EXPECT_EQ(listed->listing.entries.size(), 1u);
    EXPECT_EQ(settings.readSetting(setting::kListMode), "0");

    ASSERT_TRUE(settings.writeSetting(setting::kListMode, "7"));  // no mode: the checked radio
    EXPECT_EQ(listRememberedView(cursor, settings, 2, kNow)->mode, 2);
}

TEST_F(EntryListingTest, AnEmptyLedgerListsNothing) {
    ASSERT_TRUE(settings.writeSetting(setting::kListMode, "2"));
    const auto listed = listRememberedView(cursor, settings, 2, kNow);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->mode, 0);
    EXPECT_EQ(listed->listing.rowCount(), 0);
    EXPECT_EQ(listCell(listed->listing, 0, 0).text, "");
}

}  // namespace
}  // namespace pennywren
