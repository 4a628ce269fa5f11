#pragma once

#include <string>

#include "app/data_places.h"
#include "app/program_state.h"

namespace pennywren {

inline constexpr const char* kDefaultLedgerFile = "baby.mdb";

// Chooses the settings file and the data root, creates the data folder and
// its Data folder, and works out the current ledger's file and path. Fails
// only when there is no place to save data.
Status prepareDataFolders(ProgramState& state, const Environment& env);

// Writes the ledger template when the current ledger is missing, connects,
// reads the profile into the cache and binds both cursors. On failure the
// ledger stays disconnected and the file stays as it was.
Status openCurrentLedger(ProgramState& state);

// "Pennywren v6.0 - <path>", then " - [<name>]" when the ledger has a name.
std::string titleText(const ProgramState& state);

}  // namespace pennywren
