#pragma once

#include <string>
#include <vector>

#include "ledger/current_ledger.h"
#include "ledger/ledger_profile.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/status.h"

namespace pennywren {

// One listed ledger.
struct CatalogueRow {
    std::string name;
    std::string fileName;
    std::string protection;  // "已加密" or "未加密"
    std::string path;
    std::string problem;     // why the file cannot be opened, naming it; empty when it can
    bool oldFormat = false;  // opened only once migrated
};

// Every ledger file (".mdb") in the folder, sorted by file name. A ledger
// without a name is listed under its file name, so none becomes unreachable;
// a file that cannot be read as a ledger is listed under its file name with
// the reason.
std::vector<CatalogueRow> listLedgers(const std::string& folder);

// The catalogue: the ledgers, then the old ones, each file once; an old
// ledger's row stands in for the row of the file the ledger store could not read.
std::vector<CatalogueRow> withOldLedgers(std::vector<CatalogueRow> ledgers,
                                         std::vector<CatalogueRow> old);

// The reason for a file's row: the failure's message, naming the file by its
// name alone since the row shows the folder.
std::string catalogueProblem(const Status& failure, const std::string& path);

// Makes the ledger at the path current (see CurrentLedger::switchTo) and
// remembers the choice in the settings for the next start.
Result<bool> switchLedger(CurrentLedger& ledger, const Settings& settings, const std::string& path,
                          Prompts& prompts);

// Asks for the ledger's password when it has one (whatever was remembered)
// before its name and password may be edited. True when editing may go on.
Result<bool> mayEditLedger(const std::string& path, Prompts& prompts);

// Deletes a ledger that is not the current one, after the question and its
// password, with the journal a crash may have left beside it. True when the
// file was deleted.
Result<bool> deleteLedger(const CurrentLedger& ledger, const std::string& path, Prompts& prompts);

}  // namespace pennywren
