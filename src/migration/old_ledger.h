#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_catalogue.h"
#include "migration/jet_file.h"
#include "platform/status.h"

namespace pennywren {

// One table of an old-format ledger and the columns carried over, its
// autonumber first. The new ledger has the same names.
struct OldTable {
    std::string_view name;
    std::vector<std::string_view> columns;
};

// Every table of an old ledger in the order they are carried over: the
// profile, the notepad, the five learned lists, the phones, the entries.
const std::vector<OldTable>& oldLedgerTables();
const OldTable& oldProfileTable();
const OldTable& oldNotepadTable();
// The names, expense notes, income notes, expense amounts, income amounts.
std::span<const OldTable> oldLearnedLists();
const OldTable& oldPhonesTable();
const OldTable& oldEntryTable();

// Opens the file as an old ledger: refused, naming it, unless it is a Jet 3/4
// database holding the entry and profile tables. Tables of an older program
// that are missing otherwise count as empty.
Result<JetFile> openOldLedger(const std::string& path);

// What the old ledger holds that the new one does not take over: its other
// tables and the other columns of the tables taken, in the file's order, as
// "数据表 home_extra" and "数据表 home_phones 的列 email".
Result<std::vector<std::string>> partsNotTakenOver(const JetFile& file);

// What the catalogue shows of an old ledger before it is migrated: the name
// and whether a password guards it, from its first profile row.
struct OldLedgerPeek {
    std::string name;
    bool hasPassword = false;
};
Result<OldLedgerPeek> peekOldLedger(const std::string& path);

// The old-format files in the folder, as the catalogue lists ledgers
// (listLedgers): sorted by file name, one without a name under its file name,
// one that is damaged or no ledger with the reason. Other files are left out.
std::vector<CatalogueRow> listOldLedgers(const std::string& folder);

// Whether the typed password opens the old ledger: it has none, or the typed
// one equals its plain-text password regardless of letter case, folded as
// the migrated ledger's hash will be (foldedPassword).
Result<bool> oldLedgerPasswordOpens(const std::string& path, std::string_view typed);

}  // namespace pennywren
