/*
 * Tests Settings over an INI file at a given path and section. Keys that are not set read as their
 * defaults without creating the file, only 真 counts as yes, and failed writes are reported with
 * the key's name.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::TempFolder;

TEST(Settings, MissingFileGivesEveryDefault) {
    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    const struct {
        SettingKey key;
        const char* value;
    } cases[] = {
        {setting::kLedgerFile, ""},         {setting::kListMode, ""},
        {setting::kHideToTray, "假"},       {setting::kDeleteWithoutAsking, "假"},
        {setting::kKeepEditorOpen, "假"},   {setting::kBackupOnExit, "真"},
        {setting::kBackupOncePerDay, "真"}, {setting::kDeleteOldBackups, "真"},
        {setting::kLastBackupDate, ""},     {setting::kSummaryPanelShown, "假"},
        {setting::kComputerId, ""},
    };
    // Each key carries its own default: the yes/no keys give 真 or 假 and the others give empty
    // text.
    for (const auto& c : cases) EXPECT_EQ(settings.readSetting(c.key), c.value) << c.key.name;
    // Reading by name takes the fallback given, here "2".
    EXPECT_EQ(settings.readSetting(setting::kWindowState.name, "2"), "2");
    EXPECT_FALSE(fileExists(settings.path()));
}

TEST(Settings, OnlyTheWordForYesCountsAsYes) {
    EXPECT_TRUE(isYes("真"));
    // Only the exact word 真 is yes; 'true', '1', empty text and 真 with padding or extra characters
    // are all no.
    for (const char* no : {"假", "true", "1", "", " 真x"}) EXPECT_FALSE(isYes(no)) << no;

    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    EXPECT_TRUE(settings.readYes(setting::kBackupOnExit));  // default
    ASSERT_TRUE(settings.writeSetting(setting::kBackupOnExit, "true"));
    // A stored 'true' overrides the 真 default and reads as no.
    EXPECT_FALSE(settings.readYes(setting::kBackupOnExit));
}

TEST(Settings, WrittenValuesAreReadBackAndFailuresReported) {
    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    ASSERT_TRUE(settings.writeSetting(setting::kLedgerFile, "收支帐目1.mdb"));
    EXPECT_EQ(settings.readSetting(setting::kLedgerFile), "收支帐目1.mdb");

    testing::writeBytes(folder.file("a-file"), "");
    // The parent of this path is a regular file, so no settings file can be written there.
    const Settings unwritable(folder.file("a-file") + "/Velmorasoft.p", "Pennywren");
    const Status failed = unwritable.writeSetting(setting::kListMode, "1");
    EXPECT_FALSE(failed);
    // For kListMode, the message names the key's name in the file, 显示记录.
    EXPECT_NE(failed.message().find("显示记录"), std::string::npos);
}

}  // namespace
}  // namespace pennywren
