#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "platform/date_time.h"
#include "platform/settings.h"
#include "platform/sql_value.h"

namespace pennywren {

// The five views of the entry list. The first three are the remembered modes
// ("显示记录" 0, 1, 2); the others are one-off views from the range panel.
enum class ListView : int { Recent = 0, ThisMonth = 1, All = 2, ChosenMonth, DateRange };

struct ListColumn {
    const char* title;
    int width;  // 0: hidden
};
inline constexpr int kListColumnCount = 7;
inline constexpr int kEntryIdColumn = 6;
inline constexpr std::array<ListColumn, kListColumnCount> kListColumns = {{
    {"编号", 60},
    {"事件日期", 100},
    {"支出金额", 120},
    {"收入金额", 120},
    {"经手人", 90},
    {"备注 (双击修改)", 195},
    {"数据库编号", 0},
}};

// One Entry as the list shows it.
struct ListedEntry {
    int id = 0;
    std::string day;  // the timestamp up to its first blank
    double expense = 0;
    double income = 0;
    std::string person;
    std::string note;
};

// A view of the list without its rows: how many Entries it holds, its totals,
// and how its rows are read, a stretch at a time, when they are shown. The
// rows on screen are the Entries, then (when there is any) an empty row and
// the totals row.
struct EntryListing {
    ListView view = ListView::Recent;
    int entryCount = 0;
    double expenseTotal = 0;  // cut to whole numbers in the one-off views
    double incomeTotal = 0;
    double exactExpenseTotal = 0;
    double exactIncomeTotal = 0;
    std::string condition;  // the program's own WHERE text; empty for every Entry
    std::vector<SqlValue> params;

    int rowCount() const { return entryCount == 0 ? 0 : entryCount + 2; }
    // Whether the one-off rules apply: whole-number totals and blue expenses.
    bool isOneOff() const { return view == ListView::ChosenMonth || view == ListView::DateRange; }
};

enum class ListIcon { None, Expense, Income, Sheet, NumberedSheet };

struct ListCell {
    std::string text;
    ListIcon icon = ListIcon::None;
    // A total shown cut ("总支出:844") with its exact sum ("总支出:844.2"),
    // for its tooltip and what a screen reader hears; else empty.
    std::string exact = {};
};

// What the list shows in a cell; `entry` is the row's Entry, null for the
// empty and the totals row.
ListCell listCell(const EntryListing& listing, const ListedEntry* entry, int row, int column);

// What the views select: the chosen month key, or the days of a range (both included).
struct ListFilter {
    std::string monthKey;
    DateTime from;
    DateTime to;
};

// What a one-off view shows, for the line beside the list: "正在显示 2010/05
// 的记录, 共 3 条" or "正在显示 2010-05-01 至 2010-05-31 的记录, 共 3 条"; empty
// for the remembered views, which their radio buttons name.
std::string listedViewCaption(const EntryListing& listing, const ListFilter& filter);

// Counts the view's Entries and works out its totals, from the month totals
// where the view is a month or everything, so that the cost does not grow
// with the ledger. `now` decides "this month".
Result<EntryListing> queryListing(LedgerCursor& cursor, ListView view, const ListFilter& filter,
                                  const DateTime& now);
// The view's Entries from `first` on, at most `count` of them, in the list's
// order (oldest first). Reads from whichever end of the view is nearer.
Result<std::vector<ListedEntry>> readListedEntries(LedgerCursor& cursor,
                                                   const EntryListing& listing, int first,
                                                   int count);

// The remembered mode: "显示记录" as a whole number when it is 0, 1 or 2.
std::optional<int> rememberedListMode(const Settings& settings);

// Remembers the mode the user picked in "显示记录".
Status rememberListMode(const Settings& settings, int mode);

struct RememberedListing {
    int mode = 0;  // the mode that was listed; its radio is the checked one
    EntryListing listing;
    Status remembered = Status::ok();  // whether a fall-back could be remembered
};

// Lists the remembered mode (or `checkedMode` when the setting names none).
// An empty month or full listing falls back to the recent view, which is
// then remembered; when that write fails the listing still comes back.
Result<RememberedListing> listRememberedView(LedgerCursor& cursor, const Settings& settings,
                                             int checkedMode, const DateTime& now);

}  // namespace pennywren
