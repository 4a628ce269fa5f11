/*
 * Tests runExitSteps, which closes the ledger, removes the HTML folder, stores the window state in
 * the settings and makes one backup. It returns a list of failure messages, which is empty when
 * every step succeeded.
 */
#include "app/exit_steps.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../ledger/current_ledger_fixture.h"
#include "app/appearance.h"
#include "app/backups.h"

namespace pennywren {
namespace {

// Each test starts with the fixture's open ledger and an HTML folder that holds one file, so the
// removal step has something real to delete.
class ExitStepsTest : public testing::CurrentLedgerTest {
  protected:
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        ASSERT_TRUE(makeFolders(html));
        ASSERT_TRUE(writeFileAtomically(html + "temp.htm", "<html></html>"));
    }
    const std::string data = folder.path();
    const std::string html = htmlFolderOf(folder.path());
    const DateTime now{2010, 5, 19, 9, 0, 0};
};

TEST_F(ExitStepsTest, EveryStepRunsInOrder) {
    EXPECT_TRUE(runExitSteps(ledger, settings, data, 3, now).empty());
    EXPECT_FALSE(ledger.isOpen());
    EXPECT_FALSE(std::filesystem::exists(html));
    EXPECT_EQ(settings.readSetting(setting::kWindowState), "3");
    EXPECT_EQ(listBackups(backupFolderOf(data)).size(), 1u);
}

TEST_F(ExitStepsTest, AFailedStepIsReportedAndTheLaterStepsStillRun) {
    // A folder stands where the settings file should: the window state is
    // lost, the backup is not.
    const std::string blocked = folder.file("blocked.ini");
    ASSERT_TRUE(makeFolders(blocked + "/"));
    const Settings unwritable{blocked, "Pennywren"};

    // The window state cannot be written through a settings path that is a folder, yet the ledger
    // still closes, the HTML folder still goes and the backup is still made.
    const auto failures = runExitSteps(ledger, unwritable, data, 3, now);
    ASSERT_FALSE(failures.empty());
    EXPECT_FALSE(ledger.isOpen());
    EXPECT_FALSE(std::filesystem::exists(html));
    EXPECT_EQ(listBackups(backupFolderOf(data)).size(), 1u);
}

}  // namespace
}  // namespace pennywren
