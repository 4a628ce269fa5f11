#pragma once

#include <gtest/gtest.h>

#include "ledger/ledger_store.h"
#include "ledger/schema_version.h"
#include "ledger/templates.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// A new ledger from the template in a fresh folder, at the current layout,
// connected, with a cursor.
class LedgerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = folder.file("baby.mdb");
        ASSERT_TRUE(writeLedgerTemplate(path));
        ASSERT_TRUE(store.connect(path));
        ASSERT_TRUE(upgradeLedger(store, folder.file("upgrade-backup.mdb")));
        store.bindCursor(cursor);
    }

    TempFolder folder;
    std::string path;
    LedgerStore store;
    LedgerCursor cursor;
};

}  // namespace pennywren::testing
