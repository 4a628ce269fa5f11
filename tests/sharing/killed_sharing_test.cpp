// Kills a computer of a shared ledger while it appends to its log and while
// it merges another computer's log: afterwards every change is in both
// ledgers, none was taken in twice, and both ledgers are whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "ledger/ledger_store.h"
#include "support/drill_seed.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

namespace fs = std::filesystem;

std::string run(const std::vector<std::string>& arguments) {
    const testing::EndedProgram ended = testing::runToTheEnd(HELPER_PATH, arguments);
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0)
        << arguments[0] << ": " << ended.output;
    return ended.output;
}

void runAndKill(const std::vector<std::string>& arguments, std::chrono::milliseconds delay) {
    const testing::SpawnedProgram program = testing::spawnWithOutput(HELPER_PATH, arguments);
    ASSERT_NE(program.pid, 0);
    std::this_thread::sleep_for(delay);
    ::kill(program.pid, SIGKILL);
    ::waitpid(program.pid, nullptr, 0);
    ::close(program.output);
}

std::string ledgerOf(const std::string& root) {
    for (const auto& file : fs::directory_iterator(root + "/Data")) {
        if (file.path().extension() == ".mdb") return file.path().string();
    }
    return {};
}

// The ledger is whole, and no learned description was counted twice: each
// description the drill types is new, so a merged addition counts it once.
void expectWholeAndCountedOnce(const std::string& root) {
    LedgerStore store;
    ASSERT_TRUE(store.connect(ledgerOf(root)));
    EXPECT_TRUE(store.checkIntegrity());
    LedgerCursor cursor;
    store.bindCursor(cursor);
    ASSERT_TRUE(cursor.query("SELECT coalesce(max(支出事件点击数), 1) AS n FROM home_cyzc"));
    EXPECT_EQ(cursor.getInt("n"), 1) << root;
}

class KilledSharing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(seed.value) << seed.refusal;
        std::cout << "killed sharing: " << seed.replay() << std::endl;
        random.seed(*seed.value);
        fs::create_directories(synced);
        const std::string shared = run({"share", first, synced, "一家人"});
        folder = shared.substr(0, shared.find('\n'));
        run({"join", second, folder, "一家人"});
    }

    const testing::DrillSeed seed = testing::drillSeed();
    std::mt19937 random;
    testing::TempFolder temp;
    const std::string synced = temp.file("Synced");
    const std::string first = temp.file("first");
    const std::string second = temp.file("second");
    std::string folder;
};

TEST_F(KilledSharing, KilledWhileAppendingNothingIsLostOrSentTwice) {
    SCOPED_TRACE(seed.replay());
    std::uniform_int_distribution<int> delays(20, 250);
    for (int kill = 0; kill < 25; ++kill) {
        runAndKill({"churn", first, "100000", std::to_string(*seed.value + kill)},
                   std::chrono::milliseconds(delays(random)));
        // The other computer merges what has arrived so far, torn tails included.
        run({"merge", second});
    }
    run({"merge", first});  // sends what a kill left unsent
    run({"merge", second});
    const std::string sent = run({"dump", first});
    EXPECT_GT(std::count(sent.begin(), sent.end(), '\n'), 25);
    EXPECT_EQ(run({"dump", second}), sent);
    expectWholeAndCountedOnce(first);
    expectWholeAndCountedOnce(second);
}

TEST_F(KilledSharing, KilledWhileMergingNothingIsLostOrTakenInTwice) {
    SCOPED_TRACE(seed.replay());
    run({"churn", first, "600", std::to_string(*seed.value)});
    std::uniform_int_distribution<int> delays(10, 300);
    for (int kill = 0; kill < 25; ++kill) {
        runAndKill({"merge-loop", second}, std::chrono::milliseconds(delays(random)));
    }
    run({"merge", second});
    EXPECT_EQ(run({"dump", second}), run({"dump", first}));
    expectWholeAndCountedOnce(second);
}

}  // namespace
}  // namespace pennywren
