// A backup of the program's end killed midway leaves its unfinished copy and
// the copy's journal in Bak/; the next start removes them and nothing else.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/backups.h"
#include "app/startup.h"
#include "support/spawned_program.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

// Collects the bare names of the folder's entries and sorts them, so the comparisons below do not
// depend on the order the directory lists them in.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Starts with one finished backup, a file of the family's own and two ".part" leftovers, then
// kills the backup helper twice mid-copy; the next start must leave only the finished backup and
// notes.txt, so the ".part" leftovers go too.
TEST(KilledBackup, WhatItLeftIsRemovedAtTheNextStart) {
    testing::TempFolder folder;
    Environment env;
    env.pennywrenHome = folder.file("root");
    env.home = folder.file("home");
    env.xdgConfigHome = folder.file("config");
    ProgramState state;
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openStartLedger(state).opened);
    const std::string ledger = state.ledger.path();
    state.ledger.close();
    const std::string bak = backupFolderOf(state.dataFolder);
    // This backup is expected to survive the clean-up as "2010年5月18日20时.mdb".
    ASSERT_TRUE(backupLedger(ledger, bak, {2010, 5, 18, 20, 0, 0}));
    testing::writeBytes(bak + "notes.txt", "the family's own");
    // As earlier versions named what a killed backup left.
    testing::writeBytes(bak + "2010年5月17日.mdb.part", "half a copy");
    testing::writeBytes(bak + "2010年5月17日.mdb.part-journal", "its journal");

    // Two kills, so the checks below expect two files of each ending: the second run's copy must
    // not take the first one's name.
    for (int kill = 0; kill < 2; ++kill) {
        const testing::EndedProgram ended =
            testing::runToTheEnd(HELPER_PATH, {state.settingsFilePath, state.dataFolder, ledger});
        ASSERT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGKILL) << ended.output;
        // The helper prints this only from its third write into a ".tmp" file, so the output shows
        // the kill came during copying and not elsewhere.
        EXPECT_EQ(ended.output, "killed while copying\n");
    }
    const auto left = namesIn(bak);
    for (const std::string_view end : {".tmp", ".tmp-journal"}) {
        EXPECT_EQ(std::count_if(left.begin(), left.end(),
                                [end](const std::string& name) { return name.ends_with(end); }),
                  2)
            << end << " in " << ::testing::PrintToString(left);
    }

    // Preparing the data folders again stands for the next start and does the clean-up.
    ASSERT_TRUE(prepareDataFolders(state, env));
    EXPECT_EQ(namesIn(bak), (std::vector<std::string>{"2010年5月18日20时.mdb", "notes.txt"}));
}

}  // namespace
}  // namespace pennywren
