/*
 * Tests the ledger catalogue and the current-ledger operations built on it: listing a folder's
 * ledger files with their protection or read problem, merging in old-format rows, saving a
 * ledger's name and password, switching, permission to edit, deletion and reconnecting. Each
 * CurrentLedgerTest starts with a default ledger, baby.mdb, open and without a name. Its scripted
 * prompts hand out their queued answers in order, so the answers in each test must follow the
 * order in which the calls ask.
 */
#include "ledger/ledger_catalogue.h"

#include <gtest/gtest.h>

#include "current_ledger_fixture.h"
#include "ledger/ledger_access.h"
#include "platform/files.h"
#include "platform/password_hash.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

TEST_F(CurrentLedgerTest, ListsEveryLedgerWithItsProtection) {
    // b.mdb has no password and a.mdb has "Abc". The rows are expected in the order a.mdb, b.mdb,
    // baby.mdb, junk.mdb, so the locked ledger comes first here although it was made second.
    const std::string open = makeLedger("b.mdb", "二宝");
    const std::string locked = makeLedger("a.mdb", "大宝", "Abc");
    testing::writeBytes(ledgers + "junk.mdb", "not a ledger");

    const auto rows = listLedgers(ledgers);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "大宝");
    EXPECT_EQ(rows[0].fileName, "a.mdb");
    EXPECT_EQ(rows[0].protection, "已加密");
    EXPECT_EQ(rows[0].path, locked);
    EXPECT_EQ(rows[1].protection, "未加密");
    EXPECT_EQ(rows[1].path, open);
    // Without a name (the default ledger before the child's name is set) the
    // file name stands in, so the ledger stays reachable.
    EXPECT_EQ(rows[2].name, "baby.mdb");
    EXPECT_EQ(rows[2].path, ledger.path());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rows[i].problem, "") << i;
    // A file that is no ledger is listed with the reason, by its file name.
    EXPECT_EQ(rows[3].name, "junk.mdb");
    EXPECT_EQ(rows[3].path, ledgers + "junk.mdb");
    // The reason names the file but not its folder.
    EXPECT_NE(rows[3].problem.find("junk.mdb"), std::string::npos);
    EXPECT_EQ(rows[3].problem.find(ledgers), std::string::npos) << rows[3].problem;
}

// An unreadable row whose file name matches an old-format row is dropped, and the old row is
// listed instead, after the others and flagged oldFormat. c.mdb has no old row, so it stays with
// its problem.
TEST(Catalogue, AnOldLedgersRowStandsInForTheUnreadableFile) {
    const std::vector<CatalogueRow> ledgers = {
        {"大宝", "a.mdb", "未加密", "/d/a.mdb", ""},
        {"b.mdb", "b.mdb", "无法打开", "/d/b.mdb", "b.mdb 不是数据库"},
        {"c.mdb", "c.mdb", "无法打开", "/d/c.mdb", "c.mdb 不是数据库"}};
    const std::vector<CatalogueRow> old = {{"小明", "b.mdb", "已加密", "/d/b.mdb", "", true}};
    const auto rows = withOldLedgers(ledgers, old);
    std::vector<std::string> listed;
    for (const auto& row : rows) listed.push_back(row.name + " " + row.problem);
    EXPECT_EQ(listed, (std::vector<std::string>{"大宝 ", "c.mdb c.mdb 不是数据库", "小明 "}));
    EXPECT_TRUE(rows[2].oldFormat);
}

TEST_F(CurrentLedgerTest, SavingAProfileKeepsClearsOrSetsThePassword) {
    const std::string path = makeLedger("a.mdb", "大宝", "Abc");
    // The stored password is a hash, kept to show that Keep leaves it unchanged.
    const std::string hash = readLedgerProfile(path)->password;

    ASSERT_TRUE(saveLedgerProfile(path, "大宝宝", PasswordChange::Keep));
    EXPECT_EQ(readLedgerProfile(path)->name, "大宝宝");
    EXPECT_EQ(readLedgerProfile(path)->password, hash);

    ASSERT_TRUE(saveLedgerProfile(path, "大宝宝", PasswordChange::Set, "New"));
    // A password set as "New" is accepted as "new", so password checks ignore letter case.
    EXPECT_TRUE(passwordAccepted(readLedgerProfile(path)->password, "new"));

    ASSERT_TRUE(saveLedgerProfile(path, "大宝宝", PasswordChange::Clear));
    EXPECT_EQ(readLedgerProfile(path)->password, "");
}

TEST_F(CurrentLedgerTest, SwitchingAsksForThePasswordAndRemembersTheLedger) {
    const std::string path = makeLedger("a.mdb", "大宝", "Abc");
    // "abc" opens a ledger protected with "Abc". The prompt title names the ledger, and the
    // settings record only the file name.
    prompts.textAnswers = {"abc"};
    ASSERT_TRUE(switchLedger(ledger, settings, path, prompts).value());
    EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{"请输入帐本[大宝]的授权密码"}));
    EXPECT_EQ(ledger.fileName(), "a.mdb");
    EXPECT_EQ(ledger.path(), path);
    EXPECT_EQ(ledger.profile().name, "大宝");
    EXPECT_EQ(settings.readSetting(setting::kLedgerFile), "a.mdb");
    EXPECT_TRUE(ledger.isOpen());
    EXPECT_EQ(ledger.path(), path);
    EXPECT_TRUE(ledger.frequencyCursor().query("SELECT count(*) FROM home_names"));
}

TEST_F(CurrentLedgerTest, AFailedSwitchLeavesThePreviousLedgerCurrent) {
    const std::string before = ledger.path();
    const std::string path = makeLedger("a.mdb", "大宝", "Abc");
    // The first answer is wrong and shows kWrongLedgerPassword. The empty second answer counts as
    // cancelling, and neither outcome remembers a password.
    prompts.textAnswers = {"wrong", ""};
    EXPECT_FALSE(switchLedger(ledger, settings, path, prompts).value());
    EXPECT_EQ(prompts.messages.at(0).text, kWrongLedgerPassword);
    EXPECT_FALSE(switchLedger(ledger, settings, path, prompts).value());  // cancelled
    EXPECT_TRUE(ledger.rememberedPassword().empty());

    testing::writeBytes(ledgers + "junk.mdb", "not a ledger");
    // A file that is no ledger fails as a status rather than as a false value. After all three
    // failures the earlier ledger is still open and no ledger file is recorded.
    EXPECT_FALSE(switchLedger(ledger, settings, ledgers + "junk.mdb", prompts));

    EXPECT_EQ(ledger.path(), before);
    EXPECT_EQ(ledger.path(), before);
    EXPECT_TRUE(ledger.cursor().query("SELECT count(*) FROM home_sz"));
    EXPECT_EQ(settings.readSetting(setting::kLedgerFile), "");
}

TEST_F(CurrentLedgerTest, TheRememberedPasswordOpensWithoutAskingOrHashingAgain) {
    const std::string a = makeLedger("a.mdb", "大宝", "Abc");
    const std::string b = makeLedger("b.mdb", "二宝", "abc");
    // "ABC" matches both "Abc" and "abc", but the two ledgers hold different hashes. Switching to
    // b therefore verifies the remembered password once more without asking, and the ten later
    // switches and checks neither ask nor verify.
    prompts.textAnswers = {"ABC"};
    ASSERT_TRUE(switchLedger(ledger, settings, a, prompts).value());
    const unsigned long verified = passwordVerificationCount();
    ASSERT_TRUE(switchLedger(ledger, settings, b, prompts).value());  // another hash: verified once
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(switchLedger(ledger, settings, i % 2 ? a : b, prompts).value());
        ASSERT_TRUE(ledger.checkAccess(prompts).value());
    }
    EXPECT_EQ(prompts.inputTitles.size(), 1u);
    EXPECT_EQ(passwordVerificationCount(), verified + 1);
}

TEST_F(CurrentLedgerTest, EditingAsksForThePasswordEveryTimeAndForgetsIt) {
    const std::string a = makeLedger("a.mdb", "大宝", "Abc");
    // mayEditLedger asks on each call and remembers nothing: "abc" passes, "x" fails, and the
    // current ledger's remembered password stays empty.
    prompts.textAnswers = {"abc", "x"};
    EXPECT_TRUE(mayEditLedger(a, prompts).value());
    EXPECT_FALSE(mayEditLedger(a, prompts).value());
    EXPECT_EQ(prompts.inputTitles.size(), 2u);
    EXPECT_EQ(ledger.rememberedPassword(), "");
    EXPECT_TRUE(mayEditLedger(makeLedger("b.mdb", "二宝"), prompts).value());
}

TEST_F(CurrentLedgerTest, TheLedgerInUseCannotBeDeleted) {
    // Deleting the ledger in use is refused with an error message before any yes/no question, and
    // the file stays.
    EXPECT_FALSE(deleteLedger(ledger, ledger.path(), prompts).value());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "操作错误");
    EXPECT_EQ(prompts.messages[0].text, "使用中的帐本无法使用!请切换到其他帐本后再删除此帐本");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(fileExists(ledger.path()));
}

TEST_F(CurrentLedgerTest, DeletingAsksFirstAndNeedsThePassword) {
    const std::string a = makeLedger("a.mdb", "大宝", "Abc");
    // The answers run as follows: No stops before the password prompt, Yes with "wrong" keeps the
    // file, and Yes with "abc" deletes it together with its journal.
    prompts.yesNoAnswers = {false, true, true};
    prompts.textAnswers = {"wrong", "abc"};

    EXPECT_FALSE(deleteLedger(ledger, a, prompts).value());  // No
    EXPECT_EQ(prompts.questions.at(0).caption, "询问");
    EXPECT_EQ(prompts.questions.at(0).text, "是否删除 " + a);
    EXPECT_TRUE(prompts.inputTitles.empty());
    EXPECT_FALSE(deleteLedger(ledger, a, prompts).value());  // wrong password
    EXPECT_TRUE(fileExists(a));
    testing::writeBytes(a + "-journal", "what a crash left");  // must not meet a new a.mdb
    EXPECT_TRUE(deleteLedger(ledger, a, prompts).value());
    EXPECT_FALSE(fileExists(a));
    EXPECT_FALSE(fileExists(a + "-journal"));
}

TEST_F(CurrentLedgerTest, ReattachingReconnectsAClosedLedger) {
    // After close, reattach reconnects both the main cursor and the frequency cursor.
    ledger.close();
    ASSERT_TRUE(ledger.reattach());
    EXPECT_TRUE(ledger.cursor().query("SELECT count(*) FROM home_sz"));
    EXPECT_TRUE(ledger.frequencyCursor().query("SELECT count(*) FROM home_cyzc"));
}

}  // namespace
}  // namespace pennywren
