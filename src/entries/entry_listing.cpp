/*
 * Builds an EntryListing for one list view and serves its rows and cells page by page.
 * queryListing turns the view into a WHERE condition with parameters, then fills in the count and
 * totals. For All and ThisMonth these come from month totals; for the other views they come from
 * sums over the condition. readListedEntries reuses the same condition to fetch a window of rows
 * in date-then-id order. listCell maps a row index to an Entry cell, the empty row or the totals
 * row. listRememberedView picks the view from the settings and falls back to Recent when that view
 * is empty.
 */
#include "entries/entry_listing.h"

#include <algorithm>
#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/month_totals.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace {

const std::string kListedColumns =
    sqlText({"SELECT 我的编号, 我的日期, 我的支出, 我的收入, 我的操作员, 我的备注 FROM ",
             schema::kEntryTable});

// A zero amount shows as an empty cell, so each row displays only its non-zero side.
std::string amountText(double amount) { return isNonZeroAmount(amount) ? numberText(amount) : ""; }

// The day of a range in the form the date column holds.
std::string storedDay(const DateTime& day) { return storedDateTimeText(dateOnly(day)); }

// Each read selects these columns, in this order.
enum ListedColumn {
    // These positions must match the order of kListedColumns' SELECT list. Reordering one without
    // the other reads the wrong column.
    kIdColumn,
    kTimestampColumn,
    kExpenseColumn,
    kIncomeColumn,
    kPersonColumn,
    kNoteColumn
};

std::string whereClause(const EntryListing& listing) {
    // The All view leaves the condition empty, which gives no WHERE clause, so every row is read.
    return listing.condition.empty() ? "" : " WHERE " + listing.condition;
}

// The timestamp of the 100th newest Entry: the recent view keeps every row
// from it on, ties included; "" when there are fewer Entries.
Result<std::string> recentCutOff(LedgerCursor& cursor) {
    std::string cutOff;
    const Status read =
        cursor.forEachRow(sqlText({"SELECT 我的日期 FROM ", schema::kEntryTable,
                                   " ORDER BY 我的日期 DESC LIMIT 1 OFFSET 99"}),
                          {}, [&](const RowReader& row) { cutOff = std::string(row.text(0)); });
    if (!read) return read;
    return cutOff;
}

// Which Entries the view holds.
Status selectView(LedgerCursor& cursor, EntryListing& listing, const ListFilter& filter,
                  const DateTime& now) {
    switch (listing.view) {
        case ListView::Recent: {
            auto cutOff = recentCutOff(cursor);
            if (!cutOff) return cutOff.status();
            // Filtering by the cut-off timestamp instead of taking 100 rows lets the count, the
            // sums and the paging all use the same condition.
            listing.condition = "我的日期 >= ?";
            listing.params = {*cutOff};
            return Status::ok();
        }
        case ListView::ThisMonth:
            // Month keys are always the year, "/" and two digits, so the month
            // matches exactly and the month index serves.
            listing.condition = "我的月 = ?";
            listing.params = {dateKeys(now).month};
            return Status::ok();
        case ListView::All:
            return Status::ok();
        case ListView::ChosenMonth:
            // The chosen month key is compared as given, so it must have the same form as the
            // stored month keys to match.
            listing.condition = "我的月 = ?";
            listing.params = {filter.monthKey};
            return Status::ok();
        case ListView::DateRange:
            // storedDay drops the time of day from both bounds, and BETWEEN includes both ends.
            listing.condition = "我的时间 BETWEEN ? AND ?";
            listing.params = {storedDay(filter.from), storedDay(filter.to)};
            return Status::ok();
    }
    // Reached only for a value outside the enumerators, such as a mode cast from settings. Such a
    // view lists everything.
    return Status::ok();
}

// Count and plain sums of a month, or of every month.
Status addMonthTotals(LedgerCursor& cursor, EntryListing& listing, const std::string* month) {
    // With a month key, a single month total supplies the count and the sums. With null, the
    // totals of every month are added up instead of summing the Entry rows.
    if (month) {
        const auto total = monthTotal(cursor, *month);
        if (!total) return total.status();
        listing.entryCount = static_cast<int>(total->count);
        listing.expenseTotal = total->expense;
        listing.incomeTotal = total->income;
        return Status::ok();
    }
    const auto months = monthTotals(cursor);
    if (!months) return months.status();
    for (const MonthTotal& total : *months) {
        listing.entryCount += static_cast<int>(total.count);
        listing.expenseTotal += total.expense;
        listing.incomeTotal += total.income;
    }
    return Status::ok();
}

// Count and totals from the view's own rows; the one-off views show their
// exact sums cut once to whole numbers, as the statistics do.
Status addRowTotals(LedgerCursor& cursor, EntryListing& listing) {
    const std::string sums = sqlText({"SELECT count(*), total(我的支出), total(我的收入) FROM ",
                                      schema::kEntryTable, whereClause(listing)});
    // SQLite's total() gives 0.0 rather than NULL when no rows match, and count(*) always returns
    // one row, so an empty view reads 0 throughout.
    const Status read = cursor.forEachRow(sums, listing.params, [&](const RowReader& row) {
        listing.entryCount = static_cast<int>(row.whole(0));
        listing.expenseTotal = listing.exactExpenseTotal = row.number(1);
        listing.incomeTotal = listing.exactIncomeTotal = row.number(2);
    });
    // Only one-off views cut their shown sums. The exact values stay in the exact fields for the
    // totals cell.
    if (read && listing.isOneOff()) {
        listing.expenseTotal = cutSum(listing.expenseTotal);
        listing.incomeTotal = cutSum(listing.incomeTotal);
    }
    return read;
}

ListCell totalCell(const std::string& caption, double shown, double exact) {
    ListCell cell{caption + numberText(shown)};
    // The exact text is kept only when it prints differently from the shown one. When the cut sum
    // and the exact sum print alike, exact stays unset.
    if (numberText(exact) != numberText(shown)) cell.exact = caption + numberText(exact);
    return cell;
}

}  // namespace

ListCell listCell(const EntryListing& listing, const ListedEntry* entry, int row, int column) {
    // With 3 Entries, rows 0 to 2 are Entries, row 3 is the empty row and row 4 holds the totals.
    if (row < 0 || row >= listing.rowCount()) return {};
    if (row == listing.entryCount) return {};  // the empty row
    if (row == listing.entryCount + 1) {
        switch (column) {
            case 0:
                return {"", ListIcon::NumberedSheet};
            case 1:
                return {"统计信息"};
            case 2:
                // Views that are not one-off pass the shown total as the exact one, so their cells
                // never get an exact text.
                return totalCell(
                    "总支出:", listing.expenseTotal,
                    listing.isOneOff() ? listing.exactExpenseTotal : listing.expenseTotal);
            case 3:
                return totalCell(
                    "总收入:", listing.incomeTotal,
                    listing.isOneOff() ? listing.exactIncomeTotal : listing.incomeTotal);
            default:
                return {};
        }
    }
    // An Entry row whose data has not been read yet shows blank.
    if (!entry) return {};
    switch (column) {
        case 0:
            // The number shown is the row's 1-based position, not the Entry's id; only
            // kEntryIdColumn shows the id.
            return {std::to_string(row + 1), ListIcon::Sheet};
        case 1:
            return {entry->day};
        case 2:
            return {amountText(entry->expense),
                    isNonZeroAmount(entry->expense) ? ListIcon::Expense : ListIcon::None};
        case 3:
            return {amountText(entry->income),
                    isNonZeroAmount(entry->income) ? ListIcon::Income : ListIcon::None};
        case 4:
            return {entry->person, ListIcon::Sheet};
        case 5:
            return {entry->note.empty() ? "无" : entry->note, ListIcon::Sheet};
        case kEntryIdColumn:
            return {std::to_string(entry->id)};
        default:
            return {};
    }
}

std::string listedViewCaption(const EntryListing& listing, const ListFilter& filter) {
    // The first ten characters of the stored timestamp form its date part.
    const auto day = [](const DateTime& t) { return storedDateTimeText(t).substr(0, 10); };
    std::string what;
    if (listing.view == ListView::ChosenMonth) {
        what = filter.monthKey;
    } else if (listing.view == ListView::DateRange) {
        what = day(filter.from) + " 至 " + day(filter.to);
    } else {
        return {};
    }
    return "正在显示 " + what + " 的记录, 共 " + std::to_string(listing.entryCount) + " 条";
}

Result<EntryListing> queryListing(LedgerCursor& cursor, ListView view, const ListFilter& filter,
                                  const DateTime& now) {
    EntryListing listing;
    listing.view = view;
    if (Status selected = selectView(cursor, listing, filter, now); !selected) return selected;
    Status counted = Status::ok();
    if (view == ListView::All) {
        counted = addMonthTotals(cursor, listing, nullptr);
    } else if (view == ListView::ThisMonth) {
        counted =
            addMonthTotals(cursor, listing, &std::get<std::string>(listing.params[0].variant()));
    } else {
        counted = addRowTotals(cursor, listing);
    }
    if (!counted) return counted;
    return listing;
}

Result<std::vector<ListedEntry>> readListedEntries(LedgerCursor& cursor,
                                                   const EntryListing& listing, int first,
                                                   int count) {
    std::vector<ListedEntry> entries;
    // first is clamped to 0 and count to the rows left. For example, entryCount 250, first 240 and
    // count 50 read 10 rows.
    first = std::max(first, 0);
    count = std::min(count, listing.entryCount - first);
    if (count <= 0) return entries;
    entries.reserve(static_cast<std::size_t>(count));
    // Skipping rows costs their number: skip from the nearer end.
    const int fromEnd = listing.entryCount - first - count;
    // With 1000 Entries, first 900 and count 50, fromEnd is 50, which is less than 900. The query
    // therefore sorts descending and skips 50 rows instead of 900, and the reverse below restores
    // ascending order.
    const bool backwards = fromEnd < first;
    // LIMIT and OFFSET take the last two parameters, after the view's own.
    std::vector<SqlValue> params = listing.params;
    params.emplace_back(count);
    params.emplace_back(backwards ? fromEnd : first);
    const Status read =
        cursor.forEachRow(kListedColumns + whereClause(listing) +
                              (backwards ? " ORDER BY 我的日期 DESC, 我的编号 DESC"
                                         : " ORDER BY 我的日期, 我的编号") +
                              " LIMIT ? OFFSET ?",
                          params, [&](const RowReader& row) {
                              ListedEntry entry;
                              entry.id = static_cast<int>(row.whole(kIdColumn));
                              const std::string_view timestamp = row.text(kTimestampColumn);
                              // day keeps the text before the first space. A timestamp with no
                              // space stays whole, because npos takes the rest of the string.
                              entry.day = std::string(timestamp.substr(0, timestamp.find(' ')));
                              entry.expense = row.number(kExpenseColumn);
                              entry.income = row.number(kIncomeColumn);
                              entry.person = std::string(row.text(kPersonColumn));
                              entry.note = std::string(row.text(kNoteColumn));
                              entries.push_back(std::move(entry));
                          });
    if (!read) return read;
    if (backwards) std::reverse(entries.begin(), entries.end());
    return entries;
}

std::optional<int> rememberedListMode(const Settings& settings) {
    const long long mode = textToWholeNumber(settings.readSetting(setting::kListMode));
    // Values outside 0 to 2 count as not remembered, and the caller's checkedMode is used instead.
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
    // A view other than Recent that has no Entries falls back to Recent and writes 0 back to the
    // settings. A failed write is kept in remembered rather than returned as an error, so the
    // listing still shows.
    if (result.mode != 0 && listing->entryCount == 0) {
        result.mode = 0;
        result.remembered = rememberListMode(settings, 0);
        listing = queryListing(cursor, ListView::Recent, {}, now);
        if (!listing) return listing.status();
    }
    result.listing = std::move(listing).value();
    return result;
}

}  // namespace pennywren
