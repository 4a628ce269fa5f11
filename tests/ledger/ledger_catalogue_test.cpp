#include "ledger/ledger_catalogue.h"

#include <gtest/gtest.h>

#include "ledger/ledger_access.h"
#include "platform/files.h"
#include "program_fixture.h"

namespace pennywren {
namespace {

using testing::ProgramTest;

TEST_F(ProgramTest, ListsOnlyNamedLedgersWithTheirProtection) {
    EXPECT_TRUE(listLedgers(ledgerFolder(state)).empty());  // baby.mdb has no name yet
    const std::string open = makeLedger("b.mdb", "二宝");
    const std::string locked = makeLedger("a.mdb", "大宝", "Abc");
    testing::writeBytes(ledgerFolder(state) + "junk.mdb", "not a ledger");

    const auto rows = listLedgers(ledgerFolder(state));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "大宝");
    EXPECT_EQ(rows[0].fileName, "a.mdb");
    EXPECT_EQ(rows[0].protection, "已加密");
    EXPECT_EQ(rows[0].path, locked);
    EXPECT_EQ(rows[1].protection, "未加密");
    EXPECT_EQ(rows[1].path, open);
}

TEST_F(ProgramTest, SavingAProfileKeepsClearsOrSetsThePassword) {
    const std::string path = makeLedger("a.mdb", "大宝", "Abc");
    const std::string hash = readLedgerProfile(path)->password;

    ASSERT_TRUE(saveLedgerProfile(path, "大宝宝", PasswordChange::Keep));
    EXPECT_EQ(readLedgerProfile(path)->name, "大宝宝");
    EXPECT_EQ(readLedgerProfile(path)->password, hash);

    ASSERT_TRUE(saveLedgerProfile(path, "大宝宝", PasswordChange::Set, "New"));
    EXPECT_TRUE(passwordAccepted(readLedgerProfile(path)->password, "new"));

    ASSERT_TRUE(saveLedgerProfile(path, "大宝宝", PasswordChange::Clear));
    EXPECT_EQ(readLedgerProfile(path)->password, "");
}

TEST_F(ProgramTest, SwitchingAsksForThePasswordAndRemembersTheLedger) {
    const std::string path = makeLedger("a.mdb", "大宝", "Abc");
    prompts.textAnswers = {"abc"};
    ASSERT_TRUE(switchLedger(state, path, prompts).value());
    EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{"请输入帐本[大宝]的授权密码"}));
    EXPECT_EQ(state.currentLedgerFile, "a.mdb");
    EXPECT_EQ(state.currentLedgerPath, path);
    EXPECT_EQ(state.currentProfile.name, "大宝");
    EXPECT_EQ(titleText(state), "Pennywren v6.0 - " + path + " - [大宝]");
    EXPECT_EQ(state.settings().readSetting(setting::kLedgerFile), "a.mdb");
    EXPECT_TRUE(state.ledger.isConnected());
    EXPECT_EQ(state.ledger.path(), path);
    EXPECT_TRUE(state.frequencyCursor.openTable("home_names"));
}

TEST_F(ProgramTest, AFailedSwitchLeavesThePreviousLedgerCurrent) {
    const std::string before = state.currentLedgerPath;
    const std::string path = makeLedger("a.mdb", "大宝", "Abc");
    prompts.textAnswers = {"wrong", ""};
    EXPECT_FALSE(switchLedger(state, path, prompts).value());
    EXPECT_EQ(prompts.messages.at(0).text, "授权密码错误");
    EXPECT_FALSE(switchLedger(state, path, prompts).value());  // cancelled
    EXPECT_TRUE(state.rememberedPassword.empty());

    testing::writeBytes(ledgerFolder(state) + "junk.mdb", "not a ledger");
    EXPECT_FALSE(switchLedger(state, ledgerFolder(state) + "junk.mdb", prompts));

    EXPECT_EQ(state.currentLedgerPath, before);
    EXPECT_EQ(state.ledger.path(), before);
    EXPECT_TRUE(state.cursor.openTable("home_sz"));
    EXPECT_EQ(state.settings().readSetting(setting::kLedgerFile), "");
}

TEST_F(ProgramTest, TheRememberedPasswordOpensWithoutAsking) {
    const std::string a = makeLedger("a.mdb", "大宝", "Abc");
    state.rememberedPassword = "ABC";
    EXPECT_TRUE(switchLedger(state, a, prompts).value());
    EXPECT_TRUE(prompts.inputTitles.empty());
}

TEST_F(ProgramTest, EditingAsksForThePasswordEveryTimeAndForgetsIt) {
    const std::string a = makeLedger("a.mdb", "大宝", "Abc");
    state.rememberedPassword = "abc";
    prompts.textAnswers = {"abc", "x"};
    EXPECT_TRUE(mayEditLedger(a, prompts).value());
    EXPECT_FALSE(mayEditLedger(a, prompts).value());
    EXPECT_EQ(prompts.inputTitles.size(), 2u);
    EXPECT_EQ(state.rememberedPassword, "abc");
    EXPECT_TRUE(mayEditLedger(makeLedger("b.mdb", "二宝"), prompts).value());
}

TEST_F(ProgramTest, TheLedgerInUseCannotBeDeleted) {
    EXPECT_FALSE(deleteLedger(state, state.currentLedgerPath, prompts).value());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "操作错误");
    EXPECT_EQ(prompts.messages[0].text, "使用中的帐本无法使用!请切换到其他帐本后再删除此帐本");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(fileExists(state.currentLedgerPath));
}

TEST_F(ProgramTest, DeletingAsksFirstAndNeedsThePassword) {
    const std::string a = makeLedger("a.mdb", "大宝", "Abc");
    prompts.yesNoAnswers = {false, true, true};
    prompts.textAnswers = {"wrong", "abc"};

    EXPECT_FALSE(deleteLedger(state, a, prompts).value());  // No
    EXPECT_EQ(prompts.questions.at(0).caption, "询问");
    EXPECT_EQ(prompts.questions.at(0).text, "是否删除 " + a);
    EXPECT_TRUE(prompts.inputTitles.empty());
    EXPECT_FALSE(deleteLedger(state, a, prompts).value());  // wrong password
    EXPECT_TRUE(fileExists(a));
    EXPECT_TRUE(deleteLedger(state, a, prompts).value());
    EXPECT_FALSE(fileExists(a));
}

TEST_F(ProgramTest, ReattachingReconnectsAClosedLedger) {
    state.ledger.disconnect();
    ASSERT_TRUE(reattachCurrentLedger(state));
    EXPECT_TRUE(state.cursor.openTable("home_sz"));
    EXPECT_TRUE(state.frequencyCursor.openTable("home_cyzc"));
}

}  // namespace
}  // namespace pennywren
