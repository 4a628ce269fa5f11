/*
 * Tests the Entry list: which Entries each view selects, their order, reading them in windows,
 * cell texts and icons, cell colours, and the remembered list mode. The fixture fills home_sz
 * through addEntry on the shared cursor and asks for a listing at a fixed now. queryListing
 * returns counts and totals, and readListedEntries then fetches Entries by position within that
 * listing. The rows after the Entries are an empty row followed by a totals row. The windows test
 * checks every view against a plain filter over all raw rows, sorted by timestamp and id.
 */
#include "entries/entry_listing.h"

#include "entries/cell_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "../ledger/ledger_fixture.h"
#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

// Fixed now, so relative views such as ThisMonth (2010/03 here) do not depend on the real clock.
const DateTime kNow{2010, 3, 10, 12, 0, 0};

class EntryListingTest : public testing::LedgerTest {
  protected:
    // The expense is taken before the income here, while makeEntry receives income first.
    void add(const DateTime& at, double expense, double income, const std::string& note = "",
             const std::string& person = "妈妈") {
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, note, person)));
    }
    // Entries one minute apart on 2010-01-01, noted with their index; entry
    // `tieAt` (if any) gets the same timestamp as the one before it.
    void addEntries(int count, int tieAt = -1) {
        // All the inserts of one call share a single transaction.
        ASSERT_TRUE(store.beginTransaction());
        // Minute is bumped before each Entry except the tie, so Entry 0 is at 00:01; with tieAt
        // 50, Entries 49 and 50 are both at 00:50.
        int minute = 0;
        for (int i = 0; i < count; ++i) {
            if (i != tieAt) ++minute;
            // Minute 125, for example, becomes 02:05; the expense is i + 1 and the note is the
            // index, which the tests read back.
            add({2010, 1, 1, minute / 60, minute % 60, 0}, i + 1, 0, std::to_string(i));
        }
        ASSERT_TRUE(store.commit());
    }
    EntryListing list(ListView view, const ListFilter& filter = {}) {
        // On failure the status message is recorded and the test goes on with an empty listing.
        auto listing = queryListing(cursor, view, filter, kNow);
        EXPECT_TRUE(listing) << listing.status().message();
        return listing ? *listing : EntryListing{};
    }
    // Every Entry of the view, read in one stretch.
    std::vector<ListedEntry> entries(const EntryListing& listing) {
        auto read = readListedEntries(cursor, listing, 0, listing.entryCount);
        EXPECT_TRUE(read) << read.status().message();
        return read ? *read : std::vector<ListedEntry>{};
    }
    std::vector<std::string> notes(const EntryListing& listing) {
        std::vector<std::string> all;
        for (const auto& entry : entries(listing)) all.push_back(entry.note);
        return all;
    }

    // A settings file in the fixture's folder, used by the remembered-mode tests.
    Settings settings{folder.file("Velmorasoft.p"), "Pennywren"};
};

// The 100 newest plus the one sharing the cutoff time make 101, listed oldest first, so Entry 49
// comes before 50.
TEST_F(EntryListingTest, RecentKeepsRowsThatTieWithTheHundredthOldestFirst) {
    // Entries 0..149; entry 50 (the 100th newest) shares its time with entry 49.
    addEntries(150, 50);
    const auto listing = list(ListView::Recent);
    ASSERT_EQ(listing.entryCount, 101);
    EXPECT_EQ(notes(listing).front(), "49");
    EXPECT_EQ(notes(listing)[1], "50");
    EXPECT_EQ(notes(listing).back(), "149");
    EXPECT_EQ(listing.rowCount(), 103);  // then the empty and totals rows
}

// Without a tie exactly the 100 newest are listed, starting at Entry 50; All lists all 150.
TEST_F(EntryListingTest, RecentListsExactlyTheNewestWithoutTiesOrEverythingWhenFewer) {
    addEntries(150);
    EXPECT_EQ(list(ListView::Recent).entryCount, 100);
    EXPECT_EQ(notes(list(ListView::Recent)).front(), "50");
    EXPECT_EQ(list(ListView::All).entryCount, 150);
}

// Rows 0 and 1 are an expense and an income, row 2 the empty row and row 3 the totals. Column 0 is
// the running number, then come date, expense, income, person and note, and column 6 the id; a
// zero amount shows as blank with no icon, and an empty note shows a placeholder.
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
    const auto rows = entries(listing);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& c : cases) {
        // Rows past the Entries have no Entry, so nullptr is passed.
        const ListedEntry* entry = c.row < 2 ? &rows[static_cast<std::size_t>(c.row)] : nullptr;
        const ListCell cell = listCell(listing, entry, c.row, c.column);
        EXPECT_EQ(cell.text, c.text) << c.row << "," << c.column;
        EXPECT_EQ(cell.icon, c.icon) << c.row << "," << c.column;
    }
    // Column 6 is checked on its own because ids are assigned by the table.
    EXPECT_EQ(listCell(listing, &rows[0], 0, 6).text, std::to_string(rows[0].id));
}

// Odd rows are striped only when stripes are on, and row 0 is never striped. An income row is red
// on white in its income and note columns, even on an odd row. In a one-off view, only the expense
// column of an expense row on an unstriped row turns blue.
TEST(CellPaint, IncomeRowsAreRedAndOneOffExpensesBlue) {
    ListedEntry expense;
    expense.expense = 12.5;
    ListedEntry income;
    income.income = 3;
    const CellPaint white{kListText, kListBackground};
    const CellPaint stripe{kListText, kOddRowStripe};
    const CellPaint red{kIncomeText, kListBackground};  // on white, not on the stripe
    const CellPaint blue{kHighlightedExpense, kListBackground};
    const struct {
        const ListedEntry* entry;
        bool oneOff;
        int row;
        int column;
        bool stripes;
        CellPaint paint;
    } cases[] = {
        {&expense, true, 0, 2, true, blue},   {&expense, false, 0, 2, true, white},
        {&expense, true, 1, 3, true, stripe}, {&expense, false, 1, 5, false, white},
        {&income, false, 1, 3, true, red},    {&income, true, 1, 5, true, red},
        {&income, false, 1, 4, true, stripe}, {&income, true, 1, 2, true, stripe},
        {nullptr, true, 3, 2, true, stripe},  {nullptr, false, 2, 3, true, white},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(cellPaint(c.entry, c.oneOff, c.row, c.column, c.stripes) == c.paint)
            << c.row << "," << c.column;
    }
}

// ChosenMonth and DateRange sum exactly, then cut the fraction once, as cutSum does. March's 7 ×
// 100.6 + 140 = 844.2 shows as 844, while the exact text keeps 844.2 and stays empty when nothing
// was cut.
TEST_F(EntryListingTest, OneOffViewsCutTheirExactTotalsOnce) {
    add({2010, 2, 1, 9, 0, 0}, 10.5, 0);
    add({2010, 2, 2, 9, 0, 0}, 10.5, 0);
    for (int day = 1; day <= 7; ++day) add({2010, 3, day, 9, 0, 0}, 100.6, 0);
    add({2010, 3, 8, 9, 0, 0}, 140, 0.7);
    add({2010, 3, 9, 9, 0, 0}, 0, 0.7);
    // 10.999999999999998 in doubles: the 13 digits shown read 11, as in the statistics.
    add({2010, 4, 1, 9, 0, 0}, 10.7, 0);
    for (int day = 2; day <= 4; ++day) add({2010, 4, day, 9, 0, 0}, 0.1, 0);
    const auto month = list(ListView::ChosenMonth, {"2010/02", {}, {}});
    EXPECT_EQ(month.entryCount, 2);
    EXPECT_EQ(listCell(month, nullptr, 3, 2).text, "总支出:21");
    // 844.2 and 1.4 in all; cut after every row they would read 840 and 0.
    const auto range = list(ListView::DateRange, {"", {2010, 3, 1}, {2010, 3, 31}});
    // The totals row is entryCount + 1, since the empty row sits between it and the last Entry.
    EXPECT_EQ(listCell(range, nullptr, range.entryCount + 1, 2).text, "总支出:844");
    EXPECT_EQ(listCell(range, nullptr, range.entryCount + 1, 3).text, "总收入:1");
    // Cut for the eye, exact for the tooltip and a screen reader.
    EXPECT_EQ(listCell(range, nullptr, range.entryCount + 1, 2).exact, "总支出:844.2");
    EXPECT_EQ(listCell(range, nullptr, range.entryCount + 1, 3).exact, "总收入:1.4");
    EXPECT_EQ(listCell(month, nullptr, 3, 2).exact, "");  // 21 is exact
    const auto april = list(ListView::ChosenMonth, {"2010/04", {}, {}});
    EXPECT_EQ(listCell(april, nullptr, april.entryCount + 1, 2).text, "总支出:11");
    const auto all = list(ListView::All);
    // All is not a one-off view, so 21 + 844.2 + 11 = 876.2 is shown uncut.
    EXPECT_EQ(listCell(all, nullptr, all.entryCount + 1, 2).text, "总支出:876.2");

    // The line beside the list names the one-off view.
    EXPECT_EQ(listedViewCaption(month, {"2010/02", {}, {}}), "正在显示 2010/02 的记录, 共 2 条");
    EXPECT_EQ(listedViewCaption(range, {"", {2010, 3, 1}, {2010, 3, 31}}),
              "正在显示 2010-03-01 至 2010-03-31 的记录, 共 9 条");
    EXPECT_EQ(listedViewCaption(all, {}), "");
}

// The end day is included up to its last second. A start given with 10:00 still lists the 08:00
// Entry of that day, and a start later in the day than a same-day end is not refused.
TEST_F(EntryListingTest, DateRangesIncludeBothEnds) {
    add({2010, 3, 1, 0, 0, 0}, 1, 0, "first");
    add({2010, 3, 1, 23, 59, 59}, 1, 0, "late");
    add({2010, 3, 2, 8, 0, 0}, 1, 0, "second");
    add({2010, 3, 3, 8, 0, 0}, 1, 0, "third");
    EXPECT_EQ(notes(list(ListView::DateRange, {"", {2010, 3, 1}, {2010, 3, 2}})),
              (std::vector<std::string>{"first", "late", "second"}));
    EXPECT_EQ(notes(list(ListView::DateRange, {"", {2010, 3, 3, 10, 0, 0}, {2010, 3, 3}})),
              (std::vector<std::string>{"third"}));
    EXPECT_FALSE(isRangeRefused({2010, 3, 2, 12, 0, 0}, {2010, 3, 2}));  // the same day
}

// Every view read a stretch at a time, from either end, gives exactly the
// Entries a plain filter over all rows gives, in the same order, and the same
// totals as summing them.
TEST_F(EntryListingTest, WindowsOfEveryViewMatchTheWholeView) {
    // 700 Entries, each on day 1 + (i × 7) % 59, that is 1 to 59 days after 1 January (2 January
    // to 1 March), at hours 8 to 10. Every ninth is an income of 2.25 and the rest are expenses
    // from 0.5 to 16.5.
    ASSERT_TRUE(store.beginTransaction());
    for (int i = 0; i < 700; ++i) {
        // Several Entries share a timestamp, and ids do not follow the dates.
        const int day = 1 + (i * 7) % 59;
        const DateTime at = addDays({2010, 1, 1, 8, 0, 0}, day);
        const bool income = i % 9 == 0;
        add({at.year, at.month, at.day, 8 + i % 3, 0, 0}, income ? 0 : 0.5 + i % 17,
            income ? 2.25 : 0, std::to_string(i));
    }
    ASSERT_TRUE(store.commit());

    struct Row {
        std::string stamp, month, day, note;
        double expense, income;
        int id;
    };
    std::vector<Row> all;
    // Reads the raw stamp, month, day text, note, amounts and id of every row, with no ordering
    // from the database.
    ASSERT_TRUE(cursor.forEachRow(
        "SELECT 我的日期, 我的月, 我的时间, 我的备注, 我的支出, 我的收入, 我的编号 FROM home_sz",
        {}, [&](const RowReader& r) {
            all.push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)),
                           std::string(r.text(3)), r.number(4), r.number(5),
                           static_cast<int>(r.whole(6))});
        }));
    // The expected order is timestamp and then id, oldest first.
    std::sort(all.begin(), all.end(), [](const Row& a, const Row& b) {
        return std::tie(a.stamp, a.id) < std::tie(b.stamp, b.id);
    });
    // The stamp of the 100th newest row; Recent must list every row at or after it, so ties at the
    // cutoff are kept.
    const std::string cutOff = all[all.size() - 100].stamp;
    const struct {
        ListView view;
        ListFilter filter;
        std::function<bool(const Row&)> holds;
    } views[] = {
        {ListView::Recent, {}, [&](const Row& r) { return r.stamp >= cutOff; }},
        {ListView::ThisMonth, {}, [](const Row& r) { return r.month == "2010/03"; }},
        {ListView::All, {}, [](const Row&) { return true; }},
        {ListView::ChosenMonth,
         {"2010/02", {}, {}},
         [](const Row& r) { return r.month == "2010/02"; }},
        {ListView::DateRange,
         {"", {2010, 1, 20}, {2010, 2, 10}},
         [](const Row& r) { return r.day >= "2010-01-20" && r.day <= "2010-02-10 99"; }},
    };
    for (const auto& v : views) {
        std::vector<std::string> expected;
        double expense = 0;
        double income = 0;
        // Only the one-off views are cut, as in the totals test.
        const bool oneOff = v.view == ListView::ChosenMonth || v.view == ListView::DateRange;
        for (const Row& r : all) {
            if (!v.holds(r)) continue;
            expected.push_back(r.note);
            expense += r.expense;
            income += r.income;
        }
        if (oneOff) {
            expense = cutSum(expense);
            income = cutSum(income);
        }
        const EntryListing listing = list(v.view, v.filter);
        ASSERT_EQ(listing.entryCount, static_cast<int>(expected.size()));
        // The totals are compared as numberText output, not as raw doubles.
        EXPECT_EQ(numberText(listing.expenseTotal), numberText(expense));
        EXPECT_EQ(numberText(listing.incomeTotal), numberText(income));
        // A window of 1, 7 or 128 each rebuilds the whole view; the last window may ask for more
        // Entries than remain.
        for (int window : {1, 7, 128}) {
            std::vector<std::string> read;
            for (int first = 0; first < listing.entryCount; first += window) {
                const auto stretch = readListedEntries(cursor, listing, first, window);
                for (const auto& entry : stretch.value()) read.push_back(entry.note);
            }
            EXPECT_EQ(read, expected) << static_cast<int>(v.view) << " window " << window;
        }
        // Reading from entryCount onward gives an empty stretch, not an error.
        EXPECT_TRUE(readListedEntries(cursor, listing, listing.entryCount, 5)->empty());
    }
}

TEST_F(EntryListingTest, TheRememberedModeComesFromTheSettings) {
    // A missing setting gives 0. A number is cut to a whole one (1.9 gives 1), 7 and -1 give no
    // mode, and text that is not a number gives 0.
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

// With mode 1 stored and the only Entry in January while now is March, the view falls back to mode
// 0, lists that Entry and writes "0" back to the settings.
TEST_F(EntryListingTest, AnEmptyMonthFallsBackToTheRecentView) {
    add({2010, 1, 5, 9, 0, 0}, 5, 0);
    ASSERT_TRUE(settings.writeSetting(setting::kListMode, "1"));
    const auto listed = listRememberedView(cursor, settings, 0, kNow);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->mode, 0);
    EXPECT_EQ(listed->listing.entryCount, 1);
    EXPECT_EQ(settings.readSetting(setting::kListMode), "0");

    ASSERT_TRUE(settings.writeSetting(setting::kListMode, "7"));  // no mode: the checked radio
    // The third argument is the mode used when the stored one gives no mode.
    EXPECT_EQ(listRememberedView(cursor, settings, 2, kNow)->mode, 2);
}

// With an empty ledger, the stored mode 2 becomes 0, and the listing has no rows at all, not even
// the empty and totals rows; asking for a cell still gives blank text.
TEST_F(EntryListingTest, AnEmptyLedgerListsNothing) {
    ASSERT_TRUE(settings.writeSetting(setting::kListMode, "2"));
    const auto listed = listRememberedView(cursor, settings, 2, kNow);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->mode, 0);
    EXPECT_EQ(listed->listing.rowCount(), 0);
    EXPECT_EQ(listCell(listed->listing, nullptr, 0, 0).text, "");
}

}  // namespace
}  // namespace pennywren
