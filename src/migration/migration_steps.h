#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ledger/ledger_store.h"
#include "platform/status.h"

namespace pennywren {

// Where a migrated file went.
struct PlacedFile {
    std::string path;          // the new file
    std::string originalPath;  // where the old file's bytes are kept; empty: left where it was
};

// The steps every migration takes around its copying: the new file is the
// template's bytes in a temporary file beside the target, filled by `fill`,
// found whole by SQLite's quick check, closed; then the old file's bytes are
// kept in `bakFolder` (keepOriginal) and the new file is renamed to the target.
// The target may be the old file itself, which the new one then replaces
// (a backup folder is needed then); any other file there is never
// overwritten. A failure or a cancel leaves the old file and the target as
// they were and no new file.
Result<PlacedFile> buildAndPlace(const std::string& oldPath, const std::string& targetPath,
                                 const std::string& bakFolder, std::string_view templateBytes,
                                 const std::function<Status(LedgerStore&)>& fill);

// New rows of the table get numbers above `last`, the highest number the old
// file's autonumber gave, so no number of a deleted row comes back.
Status continueAutonumber(LedgerCursor& cursor, std::string_view table, long long last);

}  // namespace pennywren
