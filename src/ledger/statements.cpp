/*
 * Two helpers for building ledger statements. One makes a LIKE pattern that matches typed text
 * literally. The other runs a parameterised delete and closes the cursor whatever the outcome.
 */
#include "ledger/statements.h"

#include <string>

namespace pennywren {

std::string containsPattern(std::string_view part) {
    std::string pattern = "%";
    for (char c : part) {
        // Each wildcard and the escape character gain a backslash, so "5%" becomes "%5\%%".
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

Status deleteWhere(LedgerCursor& cursor, std::string_view table, std::string_view condition,
                   std::vector<SqlValue> params) {
    Status deleted =
        cursor.query("DELETE FROM " + std::string(table) + " WHERE " + std::string(condition),
                     std::move(params));
    cursor.closeCursor();
    return deleted;
}

}  // namespace pennywren
