// A program killed in the middle of a deletion: the entry must be in the
// ledger or in the bin, never in neither and never in both.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ledger/current_ledger.h"
#include "ledger/entry_records.h"
#include "platform/files.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

long long count(LedgerCursor& cursor, const std::string& sql) {
    EXPECT_TRUE(cursor.query(sql));
    return cursor.getInt("n");
}

TEST(KilledDeletion, TheEntryStaysInTheLedgerAndTheBinStaysEmpty) {
    testing::TempFolder folder;
    const std::string ledgers = folder.file("Data/");
    ASSERT_TRUE(makeFolders(ledgers));
    int id = 0;
    {
        CurrentLedger ledger;
        ASSERT_TRUE(ledger.open(ledgers, "baby.mdb"));
        for (int day = 1; day <= 3; ++day) {
            id = addEntry(ledger.cursor(),
                          makeEntry({2010, 5, day, 9, 0, 0}, 0, day, "奶粉", "妈妈"))
                     .value();
        }
    }

    const testing::EndedProgram ended =
        testing::runToTheEnd(HELPER_PATH, {ledgers, std::to_string(id)});
    ASSERT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGKILL) << ended.output;
    // It died after the copy into the bin had been written.
    EXPECT_EQ(ended.output, "bin holds 1\n");

    CurrentLedger ledger;
    ASSERT_TRUE(ledger.open(ledgers, "baby.mdb"));
    ASSERT_TRUE(ledger.confirm(ledger.path()));
    LedgerCursor& cursor = ledger.cursor();
    ASSERT_TRUE(cursor.query("PRAGMA integrity_check"));
    EXPECT_EQ(cursor.getText("integrity_check"), "ok");
    EXPECT_EQ(
        count(cursor, "SELECT count(*) AS n FROM home_sz WHERE 我的编号 = " + std::to_string(id)),
        1);
    EXPECT_EQ(count(cursor, "SELECT count(*) AS n FROM home_sz_bin"), 0);
    EXPECT_EQ(count(cursor, "SELECT count(*) AS n FROM sqlite_master WHERE name = 'die_on_delete'"),
              0);
}

}  // namespace
}  // namespace pennywren
