#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "entries/cell_colours.h"
#include "ledger/ledger_store.h"
#include "platform/date_time.h"
#include "platform/settings.h"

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

// A filled list: the Entry rows, then (when there is any) an empty row and
// the totals row.
struct EntryListing {
    ListView view = ListView::Recent;
    std::vector<ListedEntry> entries;
    double expenseTotal = 0;
    double incomeTotal = 0;

    int rowCount() const { return entries.empty() ? 0 : static_cast<int>(entries.size()) + 2; }
    // Whether the one-off rules apply: whole-number totals and blue expenses.
    bool isOneOff() const { return view == ListView::ChosenMonth || view == ListView::DateRange; }
};

enum class ListIcon { None, Expense, Income, Sheet, NumberedSheet };

struct ListCell {
    std::string text;
    ListIcon icon = ListIcon::None;
};

// What the list shows in a cell.
ListCell listCell(const EntryListing& listing, int row, int column);
// The Entry id of a row; 0 for the empty and totals rows and past the end.
int entryIdAt(const EntryListing& listing, int row);
// Sets the listing's cell colours: red income rows, blue expenses in the
// one-off views. Clears the previous listing's colours first.
void paintListing(const EntryListing& listing, CellColours& colours);

// What the views select: the chosen month key, or the days of a range (both included).
struct ListFilter {
    std::string monthKey;
    DateTime from;
    DateTime to;
};

// Runs the view's query. `now` decides "this month".
Result<EntryListing> queryListing(LedgerCursor& cursor, ListView view, const ListFilter& filter,
                                  const DateTime& now);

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

// "结束日期不能大于开始日期" when the range ends a whole day before it starts.
bool isRangeRefused(const DateTime& from, const DateTime& to);

}  // namespace pennywren
