#pragma once

#include <string>
#include <vector>

#include "ledger/ledger_store.h"

namespace pennywren {

enum class EntryKind { Expense, Income };

// Counts a saved Entry's amount and (when not empty) its description in the
// tables of its kind. Runs on the cursor kept for the frequency tables.
// Texts are learned and compared without trailing blanks and line breaks, and
// regardless of letter case.
Status learnFrequentInputs(LedgerCursor& cursor, EntryKind kind, double amount,
                           const std::string& description);
// The same counts, `times` at once (an import counts each value once).
Status learnAmount(LedgerCursor& cursor, EntryKind kind, double amount, int times = 1);
Status learnDescription(LedgerCursor& cursor, EntryKind kind, const std::string& description,
                        int times = 1);
// Counts a person name: a known name gets one more, a new one starts at 1.
Status learnPersonName(LedgerCursor& cursor, const std::string& name, int times = 1);
// Every counted person, most counted first; "自己" alone when none is counted.
Result<std::vector<std::string>> listPersonNames(LedgerCursor& cursor);
// Up to `limit` descriptions of the kind, most counted first.
Result<std::vector<std::string>> frequentDescriptions(LedgerCursor& cursor, EntryKind kind,
                                                      int limit);
// Deletes every row of the description in the tables of its kind, so that it
// is offered no more (a typo once saved).
Status forgetDescription(LedgerCursor& cursor, EntryKind kind, const std::string& description);
// Deletes every row of the person name.
Status deletePersonName(LedgerCursor& cursor, const std::string& name);

}  // namespace pennywren
