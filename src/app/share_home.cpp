/*
 * Links the program state to sharing: where this computer keeps its share data, and the share
 * session of the current ledger when that ledger is shared.
 */
#include "app/share_home.h"

#include "platform/global_ids.h"
#include "sharing/share_state.h"

namespace pennywren {

ShareHome shareHomeOf(const ProgramState& state) {
    return {thisComputerId(state.settings()), state.dataFolder + "/Sharing/",
            thisComputerName(state.settings())};
}

Result<std::unique_ptr<ShareSession>> attachCurrentShare(ProgramState& state) {
    CurrentLedger& ledger = state.ledger;
    // The ledger must be confirmed at its own path before its share state is read through its
    // cursor. An unshared ledger gives a null session rather than an error.
    if (Status current = ledger.confirm(ledger.path()); !current) return current;
    auto shared = readShareState(ledger.cursor());
    if (!shared) return shared.status();
    if (!*shared) return std::unique_ptr<ShareSession>();
    return ShareSession::attach(ledger, ledger.path(), shareHomeOf(state));
}

}  // namespace pennywren
