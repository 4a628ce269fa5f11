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

// Reads the profile row through the cursor. Fails when the file holds no
// profile table, i.e. is not a ledger.
Result<LedgerProfile> readProfile(LedgerCursor& cursor);

// Connects the store to the path unless it is connected already, binds the
// cursor and reads the profile.
Result<LedgerProfile> readCurrentProfile(LedgerStore& store, LedgerCursor& cursor,
                                         const std::string& path);

}  // namespace pennywren
