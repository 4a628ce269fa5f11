#pragma once

#include <string>

#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

// "新建" makes a new ledger from the template; "编辑" changes a ledger's name
// and password.
enum class LedgerEditorMode { Create, Edit };

// "新建帐本" or "编辑帐本".
std::string ledgerEditorCaption(LedgerEditorMode mode);

struct NewLedgerNames {
    std::string fileName;    // 收支帐目N.mdb
    std::string ledgerName;  // 收支帐目N
};
// The first 收支帐目N.mdb (N = 1 ... 100) not in the folder; 收支帐目.mdb when all exist.
NewLedgerNames firstFreeLedgerNames(const std::string& folder);

// Whether the name can only be a file directly in the ledgers' folder.
Status checkLedgerFileName(const std::string& name);
// The file name a typed database name stands for: ".mdb" is appended when it
// holds no ".". Refused when it could leave the folder or cannot be a file name.
Result<std::string> ledgerFileNameFrom(const std::string& typed);

struct LedgerEditorInput {
    std::string ledgerName;
    std::string fileName;        // ignored when editing
    std::string password;        // empty: none when creating, unchanged when editing
    std::string passwordAgain;   // typed again: must be the same
    bool clearPassword = false;  // editing only
};

enum class LedgerEditorOutcome { Saved, StayOpen, FocusFileName, FocusPasswordAgain };

// Saves what the editor holds, telling the user what is wrong when it cannot.
// `folder` is the ledgers' folder; `editedPath` the ledger being edited.
LedgerEditorOutcome saveLedgerEditor(LedgerEditorMode mode, const std::string& folder,
                                     const std::string& editedPath, const LedgerEditorInput& input,
                                     Prompts& prompts);

}  // namespace pennywren
