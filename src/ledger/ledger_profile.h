#pragma once

#include <string>

#include "ledger/ledger_store.h"

namespace pennywren {

// The single profile row of a ledger: its name (also the child's name), its
// access password, and the child's birth and sex.
struct LedgerProfile {
    std::string name;
    std::string password;
    std::string birth;
    std::string sex;
};

// The condition that picks the profile row from its table: the one with the
// lowest id.
std::string profileRowCondition();

// Reads the profile row through the cursor, without the child's photo, which
// has a read of its own. Fails when the file holds no profile table, i.e. is not a
// ledger; a table without rows gives an empty profile.
Result<LedgerProfile> readProfile(LedgerCursor& cursor);

// Name and password of any ledger, through a connection of its own.
Result<LedgerProfile> readLedgerProfile(const std::string& path);

// What saving does to a ledger's password.
enum class PasswordChange { Keep, Clear, Set };

// Writes the ledger's name, and its password as the change says (Set stores
// the hash of `password`).
Status saveLedgerProfile(const std::string& path, const std::string& name, PasswordChange change,
                         const std::string& password = {});

}  // namespace pennywren
