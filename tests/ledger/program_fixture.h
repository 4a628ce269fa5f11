#pragma once

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "app/startup.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/templates.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// A started program on a fresh data root: the default ledger is current.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Environment env;
        env.pennywrenHome = folder.file("home");
        env.home = folder.path();
        ASSERT_TRUE(prepareDataFolders(state, env));
        ASSERT_TRUE(openCurrentLedger(state));
    }

    // Creates a ledger file in the Data folder with the given name and password.
    std::string makeLedger(const std::string& fileName, const std::string& name,
                           const std::string& password = {}) {
        const std::string path = ledgerFolder(state) + fileName;
        EXPECT_TRUE(writeLedgerTemplate(path));
        EXPECT_TRUE(saveLedgerProfile(
            path, name, password.empty() ? PasswordChange::Keep : PasswordChange::Set, password));
        return path;
    }

    TempFolder folder;
    ProgramState state;
    ScriptedPrompts prompts;
};

}  // namespace pennywren::testing
