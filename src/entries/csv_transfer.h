#pragma once

#include <string>
#include <string_view>

#include "entries/entry_listing.h"
#include "ledger/ledger_store.h"

namespace pennywren {

inline constexpr std::string_view kCsvHeader = "日期,支出,收入,经手人,备注";

// One field as RFC 4180 writes it: quoted when it holds a comma, a quotation
// mark or a line break, or starts or ends with a blank.
std::string csvField(std::string_view text);

// A spreadsheet that opens the file runs a text beginning with "=", "+", "-",
// "@", a tab or a carriage return as a formula. The export writes such a text
// with a "'" before it (also when it already begins with "'" and then one of
// those), and the import takes exactly that "'" off again.
std::string formulaGuarded(std::string_view text);
std::string formulaUnguarded(std::string_view text);

// Writes the Entries of the view (all of them when `listing` is null) to the
// file: UTF-8 with a byte-order mark, the header line, one line per Entry
// ("2010-03-05 09:04:05", amounts in number text, descriptions and persons
// guarded against formulas), CR LF line ends. Streams: no more than one Entry
// is held at a time. The file appears whole or not at all.
Status exportCsv(LedgerCursor& cursor, const EntryListing* listing, const std::string& path);

}  // namespace pennywren
