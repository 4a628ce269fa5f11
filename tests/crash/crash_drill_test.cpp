// Kills a program that saves entries at random moments, again and again, and
// checks that the ledger stays whole, keeps every save that had returned, and
// that the learned counts match the entries.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "ledger/current_ledger.h"
#include "platform/files.h"
#include "support/drill_seed.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the save loop, kills it after the delay, and adds the saves it reported.
void runAndKill(const std::string& folder, int run, std::chrono::milliseconds delay,
                std::set<std::string>& saved) {
    const testing::SpawnedProgram program =
        testing::spawnWithOutput(HELPER_PATH, {folder, std::to_string(run)});
    ASSERT_NE(program.pid, 0);
    const int output = program.output;
    ::fcntl(output, F_SETFL, O_NONBLOCK);
    std::string text;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    };
    const auto until = Clock::now() + delay;
    while (Clock::now() < until) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(program.pid, SIGKILL);
    ::waitpid(program.pid, nullptr, 0);
    drain();
    ::close(output);
    // Only whole lines: a line is printed after its save returned.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (line.rfind("saved ", 0) == 0) saved.insert(line.substr(6));
    }
}

long long countOf(LedgerCursor& cursor, const std::string& sql, const std::string& value = {}) {
    std::vector<SqlValue> params;
    if (!value.empty()) params.push_back(value);
    EXPECT_TRUE(cursor.query(sql, params));
    return cursor.getNumber("n");
}

TEST(CrashDrill, KilledSavesLoseNothingThatWasReportedSaved) {
    // The seed replays the delays; where in a save each kill lands still
    // depends on the machine's timing.
    const testing::DrillSeed seed = testing::drillSeed();
    ASSERT_TRUE(seed.value) << seed.refusal;
    std::cout << "crash drill: " << seed.replay() << std::endl;
    SCOPED_TRACE(seed.replay());
    testing::TempFolder folder;
    const std::string ledgers = folder.file("Data/");
    ASSERT_TRUE(makeFolders(ledgers));
    std::mt19937 random(*seed.value);
    std::uniform_int_distribution<int> delays(20, 300);
    std::set<std::string> saved;
    int kills = 0;
    const auto started = Clock::now();
    while (kills < 50 || (kills < 80 && Clock::now() - started < std::chrono::seconds(20))) {
        runAndKill(ledgers, kills, std::chrono::milliseconds(delays(random)), saved);
        ++kills;
        if (Clock::now() - started > std::chrono::seconds(30)) break;
    }
    ASSERT_GE(kills, 50);

    CurrentLedger ledger;
    ASSERT_TRUE(ledger.open(ledgers, "baby.mdb"));
    ASSERT_TRUE(ledger.confirm(ledger.path()));
    LedgerCursor& cursor = ledger.cursor();
    ASSERT_TRUE(cursor.query("PRAGMA integrity_check"));
    EXPECT_EQ(cursor.getText("integrity_check"), "ok");
    std::set<std::string> present;
    ASSERT_TRUE(cursor.forEachRow("SELECT 我的日期 FROM home_sz", {}, [&](const RowReader& row) {
        present.insert(std::string(row.text(0)));
    }));
    long long lost = 0;
    for (const std::string& moment : saved) lost += present.count(moment) == 0;
    EXPECT_EQ(lost, 0);
    const long long entries = static_cast<long long>(present.size());
    EXPECT_GE(entries, static_cast<long long>(saved.size()));

    // Every entry was counted with it, in the same transaction.
    for (const char* note : {"奶粉", "尿不湿", "玩具"}) {
        EXPECT_EQ(countOf(cursor, "SELECT count(*) AS n FROM home_sz WHERE 我的备注 = ?", note),
                  countOf(cursor,
                          "SELECT coalesce(sum(支出事件点击数), 0) AS n FROM home_cyzc WHERE "
                          "常用支出事件 = ?",
                          note))
            << note;
    }
    EXPECT_EQ(
        countOf(cursor,
                "SELECT coalesce(sum(操作员点击数), 0) AS n FROM home_names WHERE 操作员名字 = ?",
                "妈妈"),
        entries);
    EXPECT_EQ(countOf(cursor, "SELECT coalesce(sum(金额点击数), 0) AS n FROM home_cyjezc"),
              entries);

    std::cout << "crash drill: " << kills << " kills, " << saved.size() << " saves reported, "
              << entries << " entries in the ledger, lost " << lost << std::endl;
}

}  // namespace
}  // namespace pennywren
