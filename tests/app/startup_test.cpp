#include "app/startup.h"

#include <gtest/gtest.h>

#include "ledger/templates.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        env.pennywrenHome = folder.file("root");
        env.home = folder.file("home");
        env.xdgConfigHome = folder.file("config");
    }
    // A path no one can create: one of its parents is a plain file.
    std::string unwritable(const std::string& name) {
        writeBytes(folder.file("plain-file"), "");
        return folder.file("plain-file") + "/" + name;
    }

    TempFolder folder;
    Environment env;
    ProgramState state;
};

TEST_F(StartUp, WritesTheNoticeAndLaysOutTheDataFolder) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    const std::string root = env.pennywrenHome + "/";
    EXPECT_EQ(state.dataRoot, root);
    EXPECT_EQ(state.settingsFilePath, root + "Velmorasoft.p");
    EXPECT_EQ(state.dataFolder, root + "Pennywren");
    EXPECT_EQ(state.currentLedgerFile, "baby.mdb");
    EXPECT_EQ(state.currentLedgerPath, root + "Pennywren/Data/baby.mdb");
    EXPECT_TRUE(fileExists(root + "Pennywren/Data"));

    // Exactly the GB18030 bytes of the notice, ending in CR LF.
    const std::string notice = readBytes(root + "用户注意.txt");
    EXPECT_EQ(notice, utf8ToGb18030(kNoticeText).value());
    EXPECT_EQ(notice.substr(notice.size() - 2), "\r\n");
    EXPECT_EQ(notice.substr(0, 4), "\xB1\xBE\xC4\xBF");  // 本目
}

TEST_F(StartUp, CreatesTheDefaultLedgerAndCaptionsIt) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openCurrentLedger(state));
    EXPECT_EQ(readBytes(state.currentLedgerPath), std::string(ledgerTemplate()));
    EXPECT_TRUE(state.ledger.isConnected());
    EXPECT_TRUE(state.cursor.openTable("home_sz"));
    EXPECT_TRUE(state.frequencyCursor.openTable("home_names"));
    EXPECT_EQ(state.currentProfile.name, "");
    EXPECT_EQ(titleText(state),
              "Pennywren v6.0 - " + env.pennywrenHome + "/Pennywren/Data/baby.mdb");

    state.currentProfile.name = "小明";
    EXPECT_EQ(titleText(state),
              "Pennywren v6.0 - " + env.pennywrenHome + "/Pennywren/Data/baby.mdb - [小明]");
}

TEST_F(StartUp, ARememberedLedgerThatIsGoneStartsNewUnderItsName) {
    ASSERT_TRUE(makeFolders(env.pennywrenHome));
    ASSERT_TRUE(Settings(env.pennywrenHome + "/Velmorasoft.p", "Pennywren")
                    .writeSetting(setting::kLedgerFile, "二宝.mdb"));
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openCurrentLedger(state));
    EXPECT_EQ(state.currentLedgerPath, env.pennywrenHome + "/Pennywren/Data/二宝.mdb");
    EXPECT_TRUE(fileExists(state.currentLedgerPath));
}

TEST_F(StartUp, ALedgerThatIsNotADatabaseIsNamedAndLeftAlone) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    const std::string bytes(3000, 'z');
    writeBytes(state.currentLedgerPath, bytes);
    const Status opened = openCurrentLedger(state);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.message().find(state.currentLedgerPath), std::string::npos);
    EXPECT_FALSE(state.ledger.isConnected());
    EXPECT_EQ(readBytes(state.currentLedgerPath), bytes);
}

TEST_F(StartUp, ADatabaseWithoutLedgerTablesIsRefused) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(writeDiaryTemplate(state.currentLedgerPath));
    const std::string bytes = readBytes(state.currentLedgerPath);
    EXPECT_FALSE(openCurrentLedger(state));
    EXPECT_EQ(readBytes(state.currentLedgerPath), bytes);
}

TEST_F(StartUp, FallsBackToTheHomeFolderWhenTheRootCannotBeWritten) {
    env.pennywrenHome = unwritable("root");
    ASSERT_TRUE(prepareDataFolders(state, env));
    EXPECT_EQ(state.settingsFilePath, env.xdgConfigHome + "/Tarnwell.txt");
    EXPECT_EQ(state.dataRoot, env.home + "/.velmora/");
    EXPECT_TRUE(fileExists(env.home + "/.velmora/Pennywren/Data"));
    EXPECT_FALSE(fileExists(env.home + "/.velmora/用户注意.txt"));
}

TEST_F(StartUp, FailsWhenNothingCanBeWritten) {
    env.pennywrenHome = unwritable("root");
    env.home = unwritable("home");
    const Status prepared = prepareDataFolders(state, env);
    ASSERT_FALSE(prepared);
    EXPECT_NE(prepared.message().find(env.pennywrenHome), std::string::npos);
}

TEST(DataPlaces, MapTheSystemFoldersOntoTheDesktop) {
    Environment env;
    env.home = "/home/ann";
    EXPECT_EQ(specialFolder(10, env), "/home/ann/.config/");
    EXPECT_EQ(specialFolder(11, env), "/tmp/");
    EXPECT_EQ(specialFolder(9, env), "/home/ann/");
    EXPECT_EQ(specialFolder(3, env), "/home/ann/Desktop/");
    EXPECT_EQ(preferredDataRoot(env), "/home/ann/.local/share/Velmora/");
    env.xdgConfigHome = "/cfg";
    env.tmpDir = "/scratch/";
    env.xdgDataHome = "/data";
    EXPECT_EQ(specialFolder(10, env), "/cfg/");
    EXPECT_EQ(specialFolder(11, env), "/scratch/");
    EXPECT_EQ(preferredDataRoot(env), "/data/Velmora/");
    env.pennywrenHome = "/portable";
    EXPECT_EQ(preferredDataRoot(env), "/portable/");
}

}  // namespace
}  // namespace pennywren
