#pragma once

#include <string>
#include <vector>

#include "ledger/ledger_profile.h"
#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

struct ProgramState;

// One listed ledger.
struct CatalogueRow {
    std::string name;
    std::string fileName;
    std::string protection;  // "已加密" or "未加密"
    std::string path;
};

// The folder that holds the ledgers: DataFolder + "/Data/".
std::string ledgerFolder(const ProgramState& state);

// Name and password of any ledger, through a connection of its own.
Result<LedgerProfile> readLedgerProfile(const std::string& path);

// What saving does to a ledger's password.
enum class PasswordChange { Keep, Clear, Set };

// Writes the ledger's name, and its password as the change says (Set stores
// the hash of `password`).
Status saveLedgerProfile(const std::string& path, const std::string& name, PasswordChange change,
                         const std::string& password = {});

// The ledgers in the folder that have a name, sorted by file name. Files that
// are no ledger are left out.
std::vector<CatalogueRow> listLedgers(const std::string& folder);

// Makes the ledger at the path current: checks its password unless the
// remembered one opens it, reconnects, and remembers the choice in the
// settings. True when switched; false when the user cancelled or the password
// was wrong. On any failure the previous ledger stays current and connected.
Result<bool> switchLedger(ProgramState& state, const std::string& path, Prompts& prompts);

// Asks for the ledger's password when it has one (whatever was remembered)
// before its name and password may be edited. True when editing may go on.
Result<bool> mayEditLedger(const std::string& path, Prompts& prompts);

// Deletes a ledger that is not in use, after the question and its password.
// True when the file was deleted.
Result<bool> deleteLedger(const ProgramState& state, const std::string& path, Prompts& prompts);

// Connects the current ledger again when it is closed and binds both cursors.
Status reattachCurrentLedger(ProgramState& state);

}  // namespace pennywren
