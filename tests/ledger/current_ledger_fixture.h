#pragma once

#include <gtest/gtest.h>

#include "ledger/current_ledger.h"
#include "ledger/ledger_profile.h"
#include "ledger/templates.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// A fresh ledgers' folder whose "baby.mdb" is the current ledger, with settings
// and scripted answers.
class CurrentLedgerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(makeFolders(ledgers));
        ASSERT_TRUE(ledger.open(ledgers, "baby.mdb"));
    }

    // Creates a ledger file in the folder with the given name and password.
    std::string makeLedger(const std::string& fileName, const std::string& name,
                           const std::string& password = {}) {
        const std::string path = ledgers + fileName;
        EXPECT_TRUE(writeLedgerTemplate(path));
        EXPECT_TRUE(saveLedgerProfile(
            path, name, password.empty() ? PasswordChange::Keep : PasswordChange::Set, password));
        return path;
    }

    TempFolder folder;
    const std::string ledgers = folder.file("Data/");
    CurrentLedger ledger;
    Settings settings{folder.file("settings.ini"), "Pennywren"};
    ScriptedPrompts prompts;
};

}  // namespace pennywren::testing
