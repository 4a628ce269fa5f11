/*
 * Tests how a program's sharing state is found from its data root. attachCurrentShare gives no
 * session for a ledger that was never shared and leaves the computer id unset. shareHomeOf places
 * the key folder under the data folder and creates a 32-character computer id once, kept in the
 * settings. A share made with ShareSession::shareInto and then dropped is attached again to the
 * same folder, with this computer as its only member.
 */
#include "app/share_home.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

// A program's data root with its start ledger open.
class ShareHomeTest : public ::testing::Test {
  protected:
    // Each test gets fresh root and home folders inside its own temporary folder, with the start
    // ledger open and an empty folder to share into.
    void SetUp() override {
        Environment env;
        env.pennywrenHome = folder.file("root");
        env.home = folder.file("home");
        ASSERT_TRUE(prepareDataFolders(state, env));
        ASSERT_TRUE(openStartLedger(state).opened);
        ASSERT_TRUE(makeFolders(folder.file("synced")));
    }

    testing::TempFolder folder;
    ProgramState state;
};

TEST_F(ShareHomeTest, ALedgerNeverSharedGetsNoSessionAndTheComputerNoId) {
    const auto attached = attachCurrentShare(state);
    ASSERT_TRUE(attached) << attached.status().message();
    // Success with a null session is how attachCurrentShare reports an unshared ledger, as opposed
    // to a failure status.
    EXPECT_EQ(attached->get(), nullptr);
    EXPECT_EQ(state.settings().readSetting(setting::kComputerId), "");
}

TEST_F(ShareHomeTest, ASharedLedgerAttachesAgainWithTheKeyKeptInTheDataFolder) {
    const ShareHome home = shareHomeOf(state);
    EXPECT_EQ(home.keyFolder, state.dataFolder + "/Sharing/");
    const std::string id = state.settings().readSetting(setting::kComputerId);
    ASSERT_EQ(id.size(), 32u);
    // A second call reads the id that is already stored instead of making a new one.
    EXPECT_EQ(shareHomeOf(state).computerId, id);  // made once

    auto shared = ShareSession::shareInto(state.ledger, state.ledger.path(), folder.file("synced"),
                                          "一家人", home);
    ASSERT_TRUE(shared) << shared.status().message();
    const std::string shareFolder = (*shared)->folder();
    // Dropping the session forces attachCurrentShare to find the share again from the ledger and
    // the key folder alone.
    shared->reset();

    auto attached = attachCurrentShare(state);
    ASSERT_TRUE(attached && *attached) << attached.status().message();
    EXPECT_EQ((*attached)->folder(), shareFolder);
    const auto computers = (*attached)->computers();
    ASSERT_TRUE(computers);
    ASSERT_EQ(computers->size(), 1u);
    EXPECT_EQ(computers->front().id, id);
    EXPECT_TRUE(computers->front().isThisComputer);
}

}  // namespace
}  // namespace pennywren
