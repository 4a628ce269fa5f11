#pragma once

#include <string>

#include "app/settings.h"
#include "ledger/entry.h"
#include "ledger/ledger_profile.h"
#include "ledger/ledger_store.h"
#include "reports/summary.h"

namespace pennywren {

// The program-wide state: made by the program entry, handed to whoever needs
// it, and alive until the program ends.
struct ProgramState {
    std::string productName = "Pennywren";
    std::string version = "6.0";
    std::string settingsFilePath;
    std::string dataRoot;            // ends with "/"
    std::string dataFolder;          // dataRoot + productName, no trailing "/"
    std::string htmlFolder;          // report pages; set when the appearance is restored
    std::string currentLedgerFile;   // e.g. "baby.mdb"
    std::string currentLedgerPath;   // dataFolder + "/Data/" + currentLedgerFile
    LedgerProfile currentProfile;    // cached profile of the current ledger
    std::string rememberedPassword;  // last password typed at a prompt; memory only
    std::string entryTable = "home_sz";
    std::string homePageUrl = "https://pennywren.example/";

    Entry currentEntry;
    int selectedEntryId = 0;  // 0 or less: none
    std::string editorMode;   // kEditorModeAdd or kEditorModeChange

    LedgerTotals ledgerTotals;  // all-time totals, recomputed with the summary

    // The current ledger: one connection, a general cursor and one for the
    // frequent-item tables.
    LedgerStore ledger;
    LedgerCursor cursor;
    LedgerCursor frequencyCursor;

    Settings settings() const { return Settings(settingsFilePath, productName); }
};

}  // namespace pennywren
