#include "entries/entry_queries.h"

namespace pennywren {

Status queryRecentEntries(LedgerCursor& cursor, int count) {
    // The cut-off is the timestamp of the count-th newest Entry, so rows tying
    // with it stay in; with fewer Entries every row qualifies.
    return cursor.query(
        "SELECT * FROM home_sz WHERE 我的日期 >= coalesce("
        "(SELECT 我的日期 FROM home_sz ORDER BY 我的日期 DESC LIMIT 1 OFFSET ?), '') "
        "ORDER BY 我的日期, 我的编号",
        {count - 1});
}

}  // namespace pennywren
