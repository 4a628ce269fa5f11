#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entries/entry_listing.h"
#include "ledger/current_ledger.h"
#include "ledger/entry.h"

namespace pennywren {

inline constexpr std::string_view kCsvHeader = "日期,支出,收入,经手人,备注";

// One field as RFC 4180 writes it: quoted when it holds a comma, a quotation
// mark or a line break, or starts or ends with a blank.
std::string csvField(std::string_view text);

// Writes the Entries of the view (all of them when `listing` is null) to the
// file: UTF-8 with a byte-order mark, the header line, one line per Entry
// ("2010-03-05 09:04:05", amounts in number text), CR LF line ends. Streams:
// no more than one Entry is held at a time. The file appears whole or not at all.
Status exportCsv(LedgerCursor& cursor, const EntryListing* listing, const std::string& path);

// What reading a CSV file gave: the Entries it can add, and every line it
// cannot read, with its number and why.
struct CsvProblem {
    int line = 0;
    std::string reason;
};
// How the dates of another program's file are ordered.
enum class DateOrder { YearMonthDay, DayMonthYear, MonthDayYear };

struct CsvImport {
    std::vector<Entry> entries;
    std::vector<int> entryLines;  // the line each Entry came from
    std::vector<CsvProblem> problems;
    std::vector<std::size_t> duplicates;  // indexes of Entries the ledger holds already
    // A file in the form HomeBank writes: the orders its dates could be read in.
    // More than one means the user must choose (the first is used until then).
    std::vector<DateOrder> dateOrders;
};

// Reads a file in the export's format: UTF-8 (with or without the byte-order
// mark) or GB18030; comma or semicolon; the header's names in any order. Also
// reads the transaction file HomeBank writes ("date;payment;info;payee;memo;
// amount;category;tags", with or without an account column first and a status
// column after the amount): a negative amount is an expense, a positive one an
// income, the payee the person, the memo (else the category) the description;
// its dates in `order`, or in whichever orders fit every date.
Result<CsvImport> readCsv(const std::string& bytes, std::optional<DateOrder> order = {});
// Marks the Entries that repeat one of the ledger's exactly (time, amounts,
// description, person).
Status findDuplicates(LedgerCursor& cursor, CsvImport& import);

// Adds the Entries (leaving out the duplicates when asked) in one transaction,
// with their keys and counts as the editor would store them: all or nothing.
// One undo takes the whole import back. Returns how many were added.
Result<int> importCsv(CurrentLedger& ledger, const CsvImport& import, bool skipDuplicates);

}  // namespace pennywren
