#pragma once

#include <optional>
#include <string>

#include "ledger/entry.h"
#include "ledger/ledger_store.h"
#include "platform/date_time.h"

namespace pennywren {

// An Entry stamped with the given time, its keys cut from its timestamp text.
Entry makeEntry(const DateTime& when, double income, double expense, std::string note,
                std::string person);

// The calendar day the range queries test, as stored ("我的时间").
std::string storedCalendarDay(const Entry& entry);

// What the user reads when the Entry to change has been deleted meanwhile.
inline constexpr const char* kEntryGone = "要修改的记录已不存在, 可能已被删除。";

// Each call below runs its statement on the cursor and leaves it closed.
// Adds the Entry as a new row; returns the id the database gave it.
Result<int> addEntry(LedgerCursor& cursor, const Entry& entry);
// Writes every column of the Entry with the same id. Fails when it no longer exists.
Status changeEntry(LedgerCursor& cursor, const Entry& entry);
// The Entry with this number; none when there is no such Entry.
Result<std::optional<Entry>> readEntry(LedgerCursor& cursor, int id);
// Adds the Entry again under its own number when that is free, else under a
// new one; returns the number it got.
Result<int> putEntryBack(LedgerCursor& cursor, const Entry& entry);
// Removes the Entry for good.
Status removeEntry(LedgerCursor& cursor, int id);
// The Entry in the row the cursor kept from a select of its columns.
Entry entryAt(const LedgerCursor& cursor);

}  // namespace pennywren
