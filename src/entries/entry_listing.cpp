#include "entries/entry_listing.h"

#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"

namespace pennywren {

namespace col = schema::entry;

namespace {

constexpr const char* kListedColumns =
    "SELECT 我的编号, 我的日期, 我的支出, 我的收入, 我的操作员, 我的备注 FROM home_sz ";

std::string amountText(double amount) { return isNonZeroAmount(amount) ? numberText(amount) : ""; }

// The day of a range in the form the date column holds.
std::string storedDay(const DateTime& day) { return storedDateTimeText(dateOnly(day)); }

Status runViewQuery(LedgerCursor& cursor, ListView view, const ListFilter& filter,
                    const DateTime& now) {
    const std::string select = kListedColumns;
    switch (view) {
        case ListView::Recent:
            return cursor.query(select +
                                "WHERE 我的日期 >= coalesce((SELECT 我的日期 FROM home_sz "
                                "ORDER BY 我的日期 DESC LIMIT 1 OFFSET 99), '') "
                                "ORDER BY 我的日期, 我的编号");
        case ListView::ThisMonth:
            return cursor.query(select + "WHERE 我的月 LIKE ? ORDER BY 我的日期, 我的编号",
                                {"%" + dateKeys(now).month + "%"});
        case ListView::All:
            return cursor.query(select + "ORDER BY 我的日期, 我的编号");
        case ListView::ChosenMonth:
            return cursor.query(select + "WHERE 我的月 = ? ORDER BY 我的日期, 我的编号",
                                {filter.monthKey});
        case ListView::DateRange:
            return cursor.query(
                select + "WHERE 我的时间 BETWEEN ? AND ? ORDER BY 我的日期, 我的编号",
                {storedDay(filter.from), storedDay(filter.to)});
    }
    return Status::error("未知的显示方式");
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
    const Status queried = runViewQuery(cursor, view, filter, now);
    if (!queried) {
        cursor.closeCursor();
        return queried;
    }
    EntryListing listing;
    listing.view = view;
    listing.entries.reserve(static_cast<std::size_t>(cursor.recordCount()));
    for (; !cursor.atEnd(); cursor.moveNext()) {
        ListedEntry entry;
        entry.id = cursor.getInt(col::kId);
        entry.day = cursor.getText(col::kTimestamp);
        entry.day.resize(std::min(entry.day.size(), entry.day.find(' ')));
        entry.expense = cursor.getNumber(col::kExpense);
        entry.income = cursor.getNumber(col::kIncome);
        entry.person = cursor.getText(col::kPerson);
        entry.note = cursor.getText(col::kNote);
        if (listing.isOneOff()) {
            // The one-off views keep whole-number totals, cut after every row.
            listing.expenseTotal = std::trunc(listing.expenseTotal + entry.expense);
            listing.incomeTotal = std::trunc(listing.incomeTotal + entry.income);
        } else {
            listing.expenseTotal += entry.expense;
            listing.incomeTotal += entry.income;
        }
        listing.entries.push_back(std::move(entry));
    }
    cursor.closeCursor();
    return listing;
}

std::optional<int> rememberedListMode(const Settings& settings) {
    const long long mode = textToWholeNumber(settings.readSetting(setting::kListMode));
    if (mode < 0 || mode > 2) return std::nullopt;
    return static_cast<int>(mode);
}

Result<RememberedListing> listRememberedView(LedgerCursor& cursor, const Settings& settings,
                                             int checkedMode, const DateTime& now) {
    RememberedListing result;
    result.mode = rememberedListMode(settings).value_or(checkedMode);
    auto listing = queryListing(cursor, static_cast<ListView>(result.mode), {}, now);
    if (!listing) return listing.status();
    if (result.mode != 0 && listing->entries.empty()) {
        result.mode = 0;
        if (Status saved = settings.writeSetting(setting::kListMode, "0"); !saved) return saved;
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
