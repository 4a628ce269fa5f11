// A program killed in the middle of a deletion: the entry must be in the
// ledger or in the bin, never in neither and never in both.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ledger/current_ledger.h"
#include "ledger/entry_records.h"
#include "platform/files.h"
#include "support/temp_folder.h"

extern char** environ;

namespace pennywren {
namespace {

struct Ended {
    int status = 0;
    std::string output;
};

Ended runToTheEnd(const std::string& folder, int entryId) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string id = std::to_string(entryId);
    char* argv[] = {const_cast<char*>(DELETE_AND_DIE_PATH), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(id.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, DELETE_AND_DIE_PATH, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Ended ended;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        ended.output.append(buffer, n);
    ::close(out[0]);
    ::waitpid(pid, &ended.status, 0);
    return ended;
}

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

    const Ended ended = runToTheEnd(ledgers, id);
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
