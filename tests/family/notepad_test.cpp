#include "family/notepad.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

TEST_F(CurrentLedgerTest, TheNotepadSavesOnlyChangedTextAfterAsking) {
    EXPECT_TRUE(mayOpenNotepad(ledger, prompts).value());  // no password: no prompt
    EXPECT_TRUE(prompts.inputTitles.empty());
    ASSERT_TRUE(closeNotepad(ledger, ledger.path(), "", {2010, 5, 19, 8, 5, 9}, prompts));
    EXPECT_TRUE(prompts.questions.empty());  // unchanged: nothing asked

    prompts.yesNoAnswers = {false, true};
    ASSERT_TRUE(closeNotepad(ledger, ledger.path(), "不保存", {2010, 5, 19, 8, 5, 9}, prompts));
    EXPECT_EQ(readNotepad(ledger.cursor())->text, "");
    ASSERT_TRUE(
        closeNotepad(ledger, ledger.path(), "第一行\n第二行", {2010, 5, 19, 8, 5, 9}, prompts));
    EXPECT_EQ(prompts.questions.back().text, "内容已被改变,是否保存?");
    EXPECT_EQ(readNotepad(ledger.cursor())->text, "第一行\n第二行");
    EXPECT_EQ(readNotepad(ledger.cursor())->modifyTime, "2010/05/19 08:05:09");
    prompts.yesNoAnswers = {false};
    EXPECT_EQ(closeNotepad(ledger, ledgers + "other.mdb", "x", {}, prompts).code(),
              StatusCode::Ok);  // asked and answered No: nothing written anywhere
}

TEST_F(CurrentLedgerTest, ThePasswordIsHashedIgnoresLetterCaseAndCanBeCleared) {
    prompts.textAnswers = {"Secret"};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), prompts));
    EXPECT_EQ(prompts.messages.back().text, "密码设置成功,请牢记");
    const std::string stored = readNotepad(ledger.cursor())->password;
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);

    prompts.textAnswers = {"wrong", "SECRET"};
    EXPECT_FALSE(mayOpenNotepad(ledger, prompts).value());
    EXPECT_EQ(prompts.messages.back().text, "对不起,密码错误");
    EXPECT_TRUE(prompts.lastInputMasked);
    EXPECT_TRUE(mayOpenNotepad(ledger, prompts).value());

    prompts.textAnswers = {"nope"};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), prompts));
    EXPECT_EQ(prompts.messages.back().text, "旧密码错误");
    prompts.textAnswers = {"secret", ""};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), prompts));
    EXPECT_EQ(prompts.messages.back().text, "密码已被成功清空");
    EXPECT_EQ(readNotepad(ledger.cursor())->password, "");
}

TEST_F(CurrentLedgerTest, AnOldPlainPasswordOpensOnceAndIsHashed) {
    ASSERT_TRUE(ledger.cursor().query("UPDATE home_texts SET Mypass = 'abc'"));
    prompts.textAnswers = {"ABC"};
    EXPECT_TRUE(mayOpenNotepad(ledger, prompts).value());
    EXPECT_EQ(readNotepad(ledger.cursor())->password.rfind("$argon2id$", 0), 0u);
}

}  // namespace
}  // namespace pennywren
