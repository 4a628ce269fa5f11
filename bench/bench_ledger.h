#pragma once

#include <string>

#include "ledger/ledger_store.h"

namespace pennywren::bench {

// Entries over years, a few per day, with varied amounts, notes and persons.
Status insertEntries(LedgerStore& store, LedgerCursor& cursor, int count);

// A new ledger file in a scratch folder, connected.
struct Ledger {
    Ledger();
    std::string path;
    LedgerStore store;
    LedgerCursor cursor;
};

// A ledger of 100,000 Entries, made once per run.
Ledger& filledLedger();

// A fresh scratch folder for this run.
std::string scratchFolder(const std::string& name);

}  // namespace pennywren::bench
