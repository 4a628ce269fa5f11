#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ledger/ledger_store.h"
#include "platform/hybrid_clock.h"
#include "sharing/share_log.h"
#include "sharing/share_records.h"

namespace pennywren {

// What a ledger keeps about its sharing, in its own tables.
struct ShareState {
    std::string ledgerId;
    std::string folder;  // the share's folder, "…/Pennywren-<ledger id>"
    HybridTime sent;     // this computer's changes up to this time are in its log
    LogMark written;     // how far the log of...
    std::string writer;  // ...this computer got; another one's mark is no use here
};

// None when the ledger is not shared.
Result<std::optional<ShareState>> readShareState(LedgerCursor& cursor);
Status keepShareState(LedgerCursor& cursor, const ShareState& state);
// Forgets the sharing but remembers the share's id, so that joining it again
// goes on with this ledger.
Status forgetShareState(LedgerCursor& cursor);
// The share the ledger took part in until its sharing stopped; empty when none.
Result<std::string> readStoppedShareId(LedgerCursor& cursor);

// When this computer last sent every Entry whose last change it made again
// (ms since 1970); 0 when never.
Result<std::int64_t> readResentMillis(LedgerCursor& cursor);
Status keepResentMillis(LedgerCursor& cursor, std::int64_t millis);

// How far each other computer's log was taken in, and its latest change.
struct MergedLog {
    LogPosition position;
    std::int64_t lastChangeMillis = 0;
};
Result<std::map<std::string, MergedLog>> readMergedLogs(LedgerCursor& cursor);
Status keepMergedLog(LedgerCursor& cursor, const std::string& computer, const MergedLog& merged);

// What the other computers last said of themselves, by computer.
Result<std::map<std::string, ComputerNote>> readComputerNotes(LedgerCursor& cursor);
Status keepComputerNote(LedgerCursor& cursor, const std::string& computer,
                        const ComputerNote& note);
// The name this computer last sent into the share; empty before it sent one.
Result<std::string> readSentComputerName(LedgerCursor& cursor);
Status keepSentComputerName(LedgerCursor& cursor, const std::string& name);

}  // namespace pennywren
