#pragma once

#include <string>
#include <vector>

#include "ledger/current_ledger.h"
#include "platform/https_fetch.h"
#include "platform/settings.h"

namespace pennywren {

// Where the program keeps its data and settings, and the current ledger: made
// by the program entry and alive until the program ends. Everything else
// belongs to the window that works with it.
struct ProgramState {
    std::string productName = "Pennywren";
    std::string version = "6.0";
    std::string settingsFilePath;
    std::string dataRoot;    // ends with "/"
    std::string dataFolder;  // dataRoot + productName, no trailing "/"
    std::string htmlFolder;  // report pages; set when the appearance is restored
    std::string homePageUrl = "https://pennywren.example/";
    std::string autostartEntry;     // the desktop's autostart entry for the program
    std::string autostartDataRoot;  // the data root that entry names; empty for the default
    std::string updateHandOver;  // the file the updater reads: "Tarnwell.txt" in the config folder
    std::string updaterPath;     // the updater program, beside this one
    std::string downloadFolder;  // where the updater saves what it fetched
    FetchLimits updateLimits;    // tests trust their own server's certificate here
    std::string userHome;        // the user's home folder
    // Where this user's Syncthing may keep its configuration, in the order it looks.
    std::vector<std::string> syncthingConfigs;

    CurrentLedger ledger;

    Settings settings() const { return Settings(settingsFilePath, productName); }
    // The folder that holds the ledgers: dataFolder + "/Data/".
    std::string ledgerFolder() const { return dataFolder + "/Data/"; }
};

}  // namespace pennywren
