/*
 * Tests the notepad kept in the current ledger: saving only changed text after asking, sealing the
 * text under a password, changing and clearing that password, refusing a damaged seal, and
 * upgrading an older notepad when it is first opened. The fixture's unlock helper scripts one
 * password answer and returns the key, or nothing when the notepad stays locked. stored and store
 * read and write the home_texts row directly, so tests can check what was saved or plant old or
 * damaged states. A NotepadKey got from unlocking is passed to every later save or password
 * change.
 */
#include "family/notepad.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "platform/password_hash.h"
#include "platform/sealed_text.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

// Builds on the current-ledger fixture, so the notepad lives in the fixture's open "baby.mdb".
class NotepadTest : public CurrentLedgerTest {
  protected:
    // Unlocks the notepad with the answer; no key when it stays locked.
    std::optional<NotepadKey> unlock(const std::string& answer) {
        prompts.textAnswers = {answer};
        auto key = unlockNotepad(ledger, ledger.path(), prompts);
        // Checks only that unlocking ran without error; a wrong or cancelled password gives an ok
        // status with no key, which is why tests can expect a falsy result.
        EXPECT_TRUE(key) << key.status().message();
        return key ? std::move(*key) : std::nullopt;
    }
    // Reads the notepad as stored, bypassing any key.
    Notepad stored() { return readNotepad(ledger.cursor()).value(); }
    void store(const std::string& text, const std::string& password) {
        // No WHERE clause: every row of home_texts gets the raw text and password.
        ASSERT_TRUE(ledger.cursor().query("UPDATE home_texts SET MyTexts = ?, Mypass = ?",
                                          {text, password}));
    }
};

TEST_F(NotepadTest, TheNotepadSavesOnlyChangedTextAfterAsking) {
    const NotepadKey key = *unlock("");  // no password: no prompt
    EXPECT_TRUE(prompts.inputTitles.empty());
    // With the text unchanged, closing asks nothing.
    ASSERT_TRUE(closeNotepad(ledger, ledger.path(), "", {2010, 5, 19, 8, 5, 9}, key, prompts));
    EXPECT_TRUE(prompts.questions.empty());  // unchanged: nothing asked

    // Answers are used one per question: the first close is declined, the second accepted.
    prompts.yesNoAnswers = {false, true};
    ASSERT_TRUE(
        closeNotepad(ledger, ledger.path(), "不保存", {2010, 5, 19, 8, 5, 9}, key, prompts));
    // Answering No leaves the stored text as it was.
    EXPECT_EQ(stored().text, "");
    ASSERT_TRUE(closeNotepad(ledger, ledger.path(), "第一行\n第二行", {2010, 5, 19, 8, 5, 9}, key,
                             prompts));
    EXPECT_EQ(prompts.questions.back().text, "内容已被改变,是否保存?");
    EXPECT_EQ(stored().text, "第一行\n第二行");
    // The modification time is stored in slash form with padded parts.
    EXPECT_EQ(stored().modifyTime, "2010/05/19 08:05:09");
    prompts.yesNoAnswers = {false};
    EXPECT_EQ(closeNotepad(ledger, ledgers + "other.mdb", "x", {}, key, prompts).code(),
              StatusCode::Ok);  // asked and answered No: nothing written anywhere
}

TEST_F(NotepadTest, APasswordSealsTheTextSoThatOnlyItOpensIt) {
    NotepadKey key = *unlock("");
    ASSERT_TRUE(saveNotepad(ledger, ledger.path(), "存折密码 4711", {2010, 5, 19, 8, 5, 9}, key));
    prompts.textAnswers = {"Secret"};
    // With no password set yet, only a new password is asked for, under the title checked next.
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    EXPECT_EQ(prompts.newPasswordTitles, std::vector<std::string>{"请输入新密码"});
    EXPECT_EQ(prompts.messages.back().text, "密码设置成功,请牢记");
    EXPECT_TRUE(isSealedText(stored().text));
    EXPECT_EQ(stored().text.find("4711"), std::string::npos);
    // The stored password is an argon2id hash, never the typed text.
    EXPECT_EQ(stored().password.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(stored().modifyTime, "2010/05/19 08:05:09");  // the text itself did not change

    // A wrong password never gets as far as the text.
    EXPECT_FALSE(unlock("wrong"));
    EXPECT_EQ(prompts.messages.back().text, "对不起,密码错误");
    // The password prompt hides what is typed.
    EXPECT_TRUE(prompts.lastInputMasked);
    EXPECT_FALSE(unlock(""));              // cancelled
    const auto opened = unlock("SECRET");  // letter case does not count
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened->shown(stored().text), "存折密码 4711");

    // Saving seals again, each time differently.
    const std::string before = stored().text;
    ASSERT_TRUE(
        saveNotepad(ledger, ledger.path(), "存折密码 4712", {2010, 5, 20, 9, 0, 0}, *opened));
    EXPECT_TRUE(isSealedText(stored().text));
    // Saving again seals to a different stored text, but the same password still opens it.
    EXPECT_NE(stored().text, before);
    EXPECT_EQ(*unlock("secret")->shown(stored().text), "存折密码 4712");
}

TEST_F(NotepadTest, EveryLetterOfThePasswordIsFoldedAndEarlierSealsStillOpen) {
    NotepadKey key = *unlock("");
    ASSERT_TRUE(saveNotepad(ledger, ledger.path(), "疫苗本", {2010, 5, 19, 8, 5, 9}, key));
    // Full-width letters are folded too, so the full-width lower-case answer below opens what was
    // sealed under upper case.
    prompts.textAnswers = {"ＡＢＣ１２３"};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    const auto opened = unlock("ａｂｃ１２３");
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened->shown(stored().text), "疫苗本");

    // Sealed and hashed when only A-Z were folded: "ÉCOLE" as "École".
    auto earlier = SealingKey::derive("École");
    ASSERT_TRUE(earlier);
    // Plants a text and hash made from the ASCII-folded form, as an older program stored them.
    store(earlier->seal("旧的记事").value(), hashPassword("École").value());
    const auto old = unlock("ÉCOLE");
    ASSERT_TRUE(old);
    EXPECT_EQ(*old->shown(stored().text), "旧的记事");
}

TEST_F(NotepadTest, ChangingThePasswordSealsAgainAndClearingItStoresPlainText) {
    NotepadKey key = *unlock("");
    ASSERT_TRUE(saveNotepad(ledger, ledger.path(), "日记", {2010, 5, 19, 8, 5, 9}, key));
    prompts.textAnswers = {"first"};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));

    prompts.textAnswers = {"nope"};
    // A wrong old password still gives an ok status; it is reported to the user and nothing is
    // changed.
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    EXPECT_EQ(prompts.messages.back().text, "旧密码错误");
    EXPECT_EQ(prompts.inputTitles.back(), "请输入旧密码");
    EXPECT_TRUE(prompts.lastInputMasked);

    prompts.textAnswers = {"First", "Second"};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    // Once a password exists, the new-password prompt offers clearing by leaving it empty.
    EXPECT_EQ(prompts.newPasswordTitles,
              (std::vector<std::string>{"请输入新密码", "请输入新密码,留空为清空密码"}));
    EXPECT_EQ(prompts.messages.back().text, "新密码设置成功,请牢记");
    EXPECT_EQ(*key.shown(stored().text), "日记");  // the window's key follows
    // The old password no longer opens the notepad, while the new one opens it regardless of case.
    EXPECT_FALSE(unlock("first"));
    EXPECT_EQ(*unlock("second")->shown(stored().text), "日记");

    prompts.textAnswers = {"second", ""};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    EXPECT_EQ(prompts.newPasswordTitles.back(), "请输入新密码,留空为清空密码");
    EXPECT_EQ(prompts.messages.back().text, "密码已被成功清空");
    // Clearing the password unseals the text and stores it plain.
    EXPECT_EQ(stored().text, "日记");
    EXPECT_EQ(stored().password, "");
    ASSERT_TRUE(saveNotepad(ledger, ledger.path(), "日记二", {2010, 5, 19, 8, 5, 9}, key));
    EXPECT_EQ(stored().text, "日记二");
}

TEST_F(NotepadTest, ADamagedSealIsReportedAndLeftAsItIs) {
    NotepadKey key = *unlock("");
    ASSERT_TRUE(saveNotepad(ledger, ledger.path(), "秘密", {2010, 5, 19, 8, 5, 9}, key));
    prompts.textAnswers = {"pw"};
    ASSERT_TRUE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    std::string damaged = stored().text;
    // Changes one character near the end of the sealed text so that it no longer opens.
    damaged[damaged.size() - 6] = damaged[damaged.size() - 6] == 'A' ? 'B' : 'A';
    store(damaged, stored().password);

    prompts.textAnswers = {"pw"};
    const auto refused = unlockNotepad(ledger, ledger.path(), prompts);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().code(), StatusCode::Damaged);
    EXPECT_EQ(refused.status().message(), "记事本的内容已损坏, 无法解密。已保存的内容保持不变。");
    // A key from before cannot save over it either.
    EXPECT_FALSE(saveNotepad(ledger, ledger.path(), "新内容", {2010, 5, 19, 8, 5, 9}, key));
    EXPECT_FALSE(changeNotepadPassword(ledger, ledger.path(), key, prompts));
    // The damaged seal stays exactly as it was stored.
    EXPECT_EQ(stored().text, damaged);
}

TEST_F(NotepadTest, AnOlderNotepadIsHashedAndSealedOnItsFirstOpening) {
    const auto hash = hashPassword("abc");
    ASSERT_TRUE(hash);
    // Runs once with a plain stored password and once with an existing hash of the same password.
    for (const std::string& password : {std::string("abc"), *hash}) {
        store("旧的记事", password);
        const auto key = unlock("ABC");
        ASSERT_TRUE(key) << password;
        // Opening upgrades the stored password to an argon2id hash and seals the plain text.
        EXPECT_EQ(stored().password.rfind("$argon2id$", 0), 0u);
        EXPECT_TRUE(isSealedText(stored().text));
        EXPECT_EQ(*key->shown(stored().text), "旧的记事");
    }
}

}  // namespace
}  // namespace pennywren
