#include "entries/entry_listing.h"

#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"

namespace pennywren {

namespace {

constexpr const char* kListedColumns =
    "SELECT 我的编号, 我的日期, 我的支出, 我的收入, 我的操作员, 我的备注 FROM home_sz ";

std::string amountText(double amount) { return isNonZeroAmount(amount) ? numberText(amount) : ""; }

// The day of a range in the form the date column holds.
std::string storedDay(const DateTime& day) { return storedDateTimeText(dateOnly(day)); }

struct ViewQuery {
    std::string sql;
    std::vector<SqlValue> params;
};

// Each view selects these columns, in this order.
enum ListedColumn {
    kIdColumn,
    kTimestampColumn,
    kExpenseColumn,
    kIncomeColumn,
    kPersonColumn,
    kNoteColumn
};

ViewQuery viewQuery(ListView view, const ListFilter& filter, const DateTime& now) {
    const std::string select = kListedColumns;
    const std::string chronological = " ORDER BY 我的日期, 我的编号";
    switch (view) {
        case ListView::Recent:
            // The cut-off is the timestamp of the 100th newest Entry, so rows tying
            // with it stay in; with fewer Entries every row qualifies.
            return {select +
                        "WHERE 我的日期 >= coalesce((SELECT 我的日期 FROM home_sz "
                        "ORDER BY 我的日期 DESC LIMIT 1 OFFSET 99), '')" +
                        chronological,
                    {}};
        case ListView::ThisMonth:
            return {select + "WHERE 我的月 LIKE ?" + chronological,
                    {"%" + dateKeys(now).month + "%"}};
        case ListView::All:
            return {select + chronological, {}};
        case ListView::ChosenMonth:
            return {select + "WHERE 我的月 = ?" + chronological, {filter.monthKey}};
        case ListView::DateRange:
            return {select + "WHERE 我的时间 BETWEEN ? AND ?" + chronological,
                    {storedDay(filter.from), storedDay(filter.to)}};
    }
    return {};
}

}  // namespace

ListCell listCell(const EntryListing& listing, int row, int column) {
    const int entryCount = static_cast<int>(listing.entries.size());
    if (row < 0 || row >= listing.rowCount()) return {};
    if (row == entryCount) return {};  // the empty row
    if (row == entryCount + 1) {
        switch (column) {
            case 0:
                return {"", ListIcon::NumberedSheet};
            case 1:
                return {"统计信息"};
            case 2:
                return {"总支出:" + numberText(listing.expenseTotal)};
            case 3:
                return {"总收入:" + numberText(listing.incomeTotal)};
            default:
                return {};
        }
    }
    const ListedEntry& entry = listing.entries[static_cast<std::size_t>(row)];
    switch (column) {
        case 0:
            return {std::to_string(row + 1), ListIcon::Sheet};
        case 1:
            return {entry.day};
        case 2:
            return {amountText(entry.expense),
                    isNonZeroAmount(entry.expense) ? ListIcon::Expense : ListIcon::None};
        case 3:
            return {amountText(entry.income),
                    isNonZeroAmount(entry.income) ? ListIcon::Income : ListIcon::None};
        case 4:
            return {entry.person, ListIcon::Sheet};
        case 5:
            return {entry.note.empty() ? "无" : entry.note, ListIcon::Sheet};
        case kEntryIdColumn:
            return {std::to_string(entry.id)};
        default:
            return {};
    }
}

int entryIdAt(const EntryListing& listing, int row) {
    if (row < 0 || row >= static_cast<int>(listing.entries.size())) return 0;
    return listing.entries[static_cast<std::size_t>(row)].id;
}

void paintListing(const EntryListing& listing, CellColours& colours) {
    colours.clearCells();
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const int row = static_cast<int>(i);
        const bool expense = isNonZeroAmount(listing.entries[i].expense);
        const Rgb text = expense ? kListText : kIncomeText;
        colours.setCellColour(row, 3, text);
        colours.setCellColour(row, 5, text);
        if (expense && listing.isOneOff()) colours.setCellColour(row, 2, kHighlightedExpense);
    }
}

Result<EntryListing> queryListing(LedgerCursor& cursor, ListView view, const ListFilter& filter,
                                  const DateTime& now) {
    EntryListing listing;
    listing.view = view;
    const bool oneOff = listing.isOneOff();
    const ViewQuery query = viewQuery(view, filter, now);
    const Status listed = cursor.forEachRow(query.sql, query.params, [&](const RowReader& row) {
        ListedEntry entry;
        entry.id = static_cast<int>(row.whole(kIdColumn));
        const std::string_view timestamp = row.text(kTimestampColumn);
        entry.day = std::string(timestamp.substr(0, timestamp.find(' ')));
        entry.expense = row.number(kExpenseColumn);
        entry.income = row.number(kIncomeColumn);
        entry.person = std::string(row.text(kPersonColumn));
        entry.note = std::string(row.text(kNoteColumn));
        if (oneOff) {
            // The one-off views keep whole-number totals, cut after every row.
            listing.expenseTotal = std::trunc(listing.expenseTotal + entry.expense);
            listing.incomeTotal = std::trunc(listing.incomeTotal + entry.income);
        } else {
            listing.expenseTotal += entry.expense;
            listing.incomeTotal += entry.income;
        }
        listing.entries.push_back(std::move(entry));
    });
    if (!listed) return listed;
    return listing;
}

std::optional<int> rememberedListMode(const Settings& settings) {
    const long long mode = textToWholeNumber(settings.readSetting(setting::kListMode));
    if (mode < 0 || mode > 2) return std::nullopt;
    return static_cast<int>(mode);
}

Status rememberListMode(const Settings& settings, int mode) {
    return settings.writeSetting(setting::kListMode, std::to_string(mode));
}

Result<RememberedListing> listRememberedView(LedgerCursor& cursor, const Settings& settings,
                                             int checkedMode, const DateTime& now) {
    RememberedListing result;
    result.mode = rememberedListMode(settings).value_or(checkedMode);
    auto listing = queryListing(cursor, static_cast<ListView>(result.mode), {}, now);
    if (!listing) return listing.status();
    if (result.mode != 0 && listing->entries.empty()) {
        result.mode = 0;
        result.remembered = rememberListMode(settings, 0);
        listing = queryListing(cursor, ListView::Recent, {}, now);
        if (!listing) return listing.status();
    }
    result.listing = std::move(listing).value();
    return result;
}

bool isRangeRefused(const DateTime& from, const DateTime& to) {
    return secondsBetween(dateOnly(from), dateOnly(to)) < 0;
}

}  // namespace pennywren
