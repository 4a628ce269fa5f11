#pragma once

#include <string_view>
#include <vector>

#include "ledger/ledger_store.h"

namespace pennywren {

// The LIKE pattern (used with ESCAPE '\\') of text that holds `part` as typed:
// "%", "_" and "\\" in it match themselves.
std::string containsPattern(std::string_view part);
// "delete from <table> where <condition>", then the cursor is closed.
Status deleteWhere(LedgerCursor& cursor, std::string_view table, std::string_view condition,
                   std::vector<SqlValue> params = {});

}  // namespace pennywren
