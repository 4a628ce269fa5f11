#pragma once

#include <string>

#include "app/data_places.h"
#include "app/program_state.h"

namespace pennywren {

inline constexpr const char* kDefaultLedgerFile = "baby.mdb";

// Chooses the settings file and the data root, creates the data folder and
// its Data folder, and clears what a crash left there. Fails only when there
// is no place to save data.
Status prepareDataFolders(ProgramState& state, const Environment& env);

// What opening the ledger of the last session gave.
struct StartLedger {
    Status opened = Status::ok();
    std::string notice;  // something the user should know even when it opened
};

// The ledger the settings name ("数据库文件名"), or "baby.mdb" when they name
// none or one outside the Data folder (then `notice` says so): its path.
std::string startLedgerPath(const ProgramState& state, std::string* notice = nullptr);

// Opens the ledger of startLedgerPath (the user is told in the notice).
// The notice also tells, once, why the last exit could not delete old backups
// (takeRotationFailure): the backup made after it stands, so it is no
// backup failure.
StartLedger openStartLedger(ProgramState& state);

// "Pennywren v6.0 - <path>", then " - [<name>]" when the ledger has a name,
// or " (未打开)" when it could not be opened.
std::string titleText(const ProgramState& state);

}  // namespace pennywren
