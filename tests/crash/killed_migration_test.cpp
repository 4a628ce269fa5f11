// A migration killed (SIGKILL) at any moment leaves the old ledger untouched,
// at its place or kept whole in Bak/, and either no new ledger or a whole
// one; what it left is cleared at the next start, and migrating again then
// makes one ledger and keeps one original. A diary's migration killed midway
// leaves nothing the next start does not clear.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "app/backups.h"
#include "app/startup.h"
#include "family/diary.h"
#include "ledger/current_ledger.h"
#include "migration/jet_file.h"
#include "migration/ledger_migration.h"
#include "platform/files.h"
#include "support/drill_seed.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kFixtures = std::string(PENNYWREN_TEST_SOURCE_DIR) + "/migration/fixtures/";
const std::string kFixture = kFixtures + "family-ledger.mdb";

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The folders of one drill: the ledger in Data/ and the backup folder.
struct Drill {
    testing::TempFolder folder;
    std::string ledgers = folder.file("Data/");
    std::string ledger = ledgers + "family.mdb";
    std::string bak = folder.file("Bak/");
    std::string kept = bak + "family 旧格式原件.mdb";

    Drill() {
        EXPECT_TRUE(makeFolders(ledgers));
        testing::writeBytes(ledger, testing::readBytes(kFixture));
    }

    // The old ledger untouched at its place or whole in Bak/, and at its
    // place either the old ledger or a whole new one; true when migrated.
    bool check(const std::string& when) {
        SCOPED_TRACE(when);
        const std::string original = testing::readBytes(kFixture);
        const auto backups = namesIn(bak);
        EXPECT_LE(backups.size(), 1u) << ::testing::PrintToString(backups);
        if (!backups.empty()) {
            EXPECT_EQ(testing::readBytes(kept), original);
        }
        if (isOldFormatFile(ledger)) {
            EXPECT_EQ(testing::readBytes(ledger), original);
            return false;
        }
        EXPECT_EQ(backups.size(), 1u);
        CurrentLedger opened;
        const Status open = opened.open(ledgers, "family.mdb");
        EXPECT_TRUE(open) << open.message();
        if (!open) return true;
        EXPECT_TRUE(opened.store().checkIntegrity());
        EXPECT_TRUE(opened.cursor().query("SELECT count(*) AS n FROM home_sz"));
        EXPECT_EQ(opened.cursor().getInt("n"), 296);
        return true;
    }

    // What the next start does, then the migration run again to its end.
    void finish() {
        removeStaleTemporaryFiles(ledgers);
        EXPECT_EQ(namesIn(ledgers), std::vector<std::string>{"family.mdb"});
        if (isOldFormatFile(ledger)) {
            const auto report = migrateLedger(ledger, ledger, bak);
            EXPECT_TRUE(report) << report.status().message();
        }
        EXPECT_TRUE(check("migrated again"));
        EXPECT_EQ(namesIn(bak), std::vector<std::string>{"family 旧格式原件.mdb"});
    }
};

TEST(KilledMigration, KilledWhileCopyingLeavesTheOldLedgerAndNoNewOne) {
    Drill drill;
    const testing::EndedProgram ended =
        testing::runToTheEnd(HELPER_PATH, {drill.ledger, drill.bak, "256"});
    ASSERT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGKILL) << ended.output;
    EXPECT_EQ(ended.output, "killed at row 256\n");
    EXPECT_FALSE(drill.check("killed while copying"));
    EXPECT_GT(namesIn(drill.ledgers).size(), 1u);  // the unfinished file, until the next start
    drill.finish();
}

TEST(KilledMigration, KilledAtRandomMomentsNeverLosesOrHalvesALedger) {
    const testing::DrillSeed seed = testing::drillSeed();
    ASSERT_TRUE(seed.value) << seed.refusal;
    std::cout << "killed migration: " << seed.replay() << std::endl;
    SCOPED_TRACE(seed.replay());

    // How long one whole migration takes here, so the kills spread over it.
    Drill timed;
    const auto started = Clock::now();
    const testing::EndedProgram whole =
        testing::runToTheEnd(HELPER_PATH, {timed.ledger, timed.bak});
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.output;
    ASSERT_TRUE(timed.check("not killed"));

    std::mt19937 random(*seed.value);
    std::uniform_int_distribution<long long> delays(0, span.count() * 6 / 5);
    int migrated = 0;
    constexpr int kKills = 16;
    for (int kill = 0; kill < kKills; ++kill) {
        Drill drill;
        const testing::SpawnedProgram program =
            testing::spawnWithOutput(HELPER_PATH, {drill.ledger, drill.bak});
        ASSERT_NE(program.pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delays(random)));
        ::kill(program.pid, SIGKILL);
        ::waitpid(program.pid, nullptr, 0);
        ::close(program.output);
        migrated += drill.check("kill " + std::to_string(kill));
        drill.finish();
    }
    std::cout << "killed migration: " << kKills << " kills over " << span.count() << " ms, "
              << migrated << " after the new ledger was in place" << std::endl;
}

TEST(KilledMigration, ADiaryMigrationKilledMidwayLeavesNothingAfterTheNextStart) {
    testing::TempFolder folder;
    Environment env;
    env.pennywrenHome = folder.file("root");
    env.home = folder.file("home");
    env.xdgConfigHome = folder.file("config");
    ProgramState state;
    ASSERT_TRUE(prepareDataFolders(state, env));
    const std::string diary = state.dataFolder + "/" + kDiaryFileName;
    const std::string old = testing::readBytes(kFixtures + "BabyDiary.mdb");
    testing::writeBytes(diary, old);
    // Killed once the new diary is begun beside the old one.
    const testing::EndedProgram ended = testing::runToTheEnd(
        HELPER_PATH, {"--diary", diary, backupFolderOf(state.dataFolder), "0"});
    ASSERT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGKILL) << ended.output;
    const auto unfinished = [&] {
        std::vector<std::string> names;
        for (const std::string& name : namesIn(state.dataFolder)) {
            if (name.starts_with(".pennywren-")) names.push_back(name);
        }
        return names;
    };
    ASSERT_FALSE(unfinished().empty());

    ProgramState next;
    ASSERT_TRUE(prepareDataFolders(next, env));
    EXPECT_EQ(unfinished(), std::vector<std::string>{});
    EXPECT_EQ(testing::readBytes(diary), old);
}

}  // namespace
}  // namespace pennywren
