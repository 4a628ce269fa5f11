#pragma once

#include <memory>

#include "app/program_state.h"
#include "sharing/share_session.h"

namespace pennywren {

// Where this computer keeps what sharing needs: its id (made and kept in the
// settings on first use) and the kept keys, in "<data folder>/Sharing/".
ShareHome shareHomeOf(const ProgramState& state);

// The sharing of the current ledger; none when it is not shared, and then no
// computer id is made: a program that never shares never gets one.
Result<std::unique_ptr<ShareSession>> attachCurrentShare(ProgramState& state);

}  // namespace pennywren
