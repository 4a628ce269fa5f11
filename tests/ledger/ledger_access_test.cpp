/*
 * Tests stored ledger passwords and access checks: passwords are stored as argon2id hashes of a
 * case-folded form, hashes made when only A-Z were folded still open, an empty stored password
 * lets anyone in, and checkAccess asks for the password once and remembers the typed answer.
 */
#include "ledger/ledger_access.h"

#include <gtest/gtest.h>

#include "current_ledger_fixture.h"
#include "platform/password_hash.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

TEST(StoredPassword, IsAHashAndLetterCaseDoesNotCount) {
    const auto stored = storedPasswordFor("Abc");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rfind("$argon2id$", 0), 0u) << *stored;
    EXPECT_EQ(stored->find("Abc"), std::string::npos);
    EXPECT_TRUE(passwordAccepted(*stored, "abc"));
    EXPECT_TRUE(passwordAccepted(*stored, "ABC"));
    EXPECT_FALSE(passwordAccepted(*stored, "abd"));
    EXPECT_FALSE(passwordAccepted(*stored, ""));
    // An empty password is stored as empty text, and an empty stored password accepts any answer.
    EXPECT_EQ(storedPasswordFor("").value(), "");
    EXPECT_TRUE(passwordAccepted("", "anything"));
    EXPECT_FALSE(passwordAccepted("plain", "plain"));  // only hashes open a ledger
}

TEST(StoredPassword, EveryLetterIsFoldedAndEarlierHashesStillOpen) {
    const struct {
        const char* password;
        std::vector<const char*> opening;
        std::vector<const char*> refused;
    } cases[] = {
        {"ÉCOLE", {"école", "École"}, {"ecole"}},
        {"ＡＢＣ１２３", {"ａｂｃ１２３", "ＡｂＣ１２３"}, {"abc123"}},
        {"ΣΟΦΙΑ ДОМ", {"σοφια дом"}, {}},
        {"STRASSE", {"straße"}, {}},
    };
    // Folding covers every letter: accented, full-width, Greek and Cyrillic, and "ß" matches "SS".
    for (const auto& c : cases) {
        const auto stored = storedPasswordFor(c.password);
        ASSERT_TRUE(stored);
        for (const char* typed : c.opening) {
            EXPECT_TRUE(passwordAccepted(*stored, typed)) << c.password << " / " << typed;
        }
        for (const char* typed : c.refused) {
            EXPECT_FALSE(passwordAccepted(*stored, typed)) << c.password << " / " << typed;
        }
    }

    // A hash made when only A-Z were folded opens as it did then: "ÉCOLE" was
    // hashed as "École", which a lower-case É never opened.
    EXPECT_EQ(asciiFoldedPassword("ÉCOLE"), "École");
    // Hashes the ASCII-folded form, as stored passwords were made before every letter was folded.
    const auto earlier = hashPassword("École");
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(passwordAccepted(*earlier, "ÉCOLE"));
    EXPECT_TRUE(passwordAccepted(*earlier, "École"));
    // A lower-case é folds to "école" under either rule, so the earlier hash refuses it.
    EXPECT_FALSE(passwordAccepted(*earlier, "école"));
    EXPECT_FALSE(passwordAccepted(*earlier, "ÉCOLF"));
}

TEST_F(CurrentLedgerTest, ALedgerWithoutPasswordOpensWithoutAsking) {
    const auto access = ledger.checkAccess(prompts);
    ASSERT_TRUE(access);
    EXPECT_TRUE(*access);
    EXPECT_TRUE(prompts.inputTitles.empty());
}

TEST_F(CurrentLedgerTest, ThePasswordIsAskedOnceAndRemembered) {
    ASSERT_TRUE(saveLedgerProfile(ledger.path(), "小明", PasswordChange::Set, "Abc"));
    prompts.textAnswers = {"aBC"};
    // The answer differs in case from the password and is still accepted.
    ASSERT_TRUE(ledger.checkAccess(prompts).value());
    EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{"请输入帐本[小明]的授权密码"}));
    EXPECT_TRUE(prompts.lastInputMasked);
    // The typed answer is remembered as typed, not folded.
    EXPECT_EQ(ledger.rememberedPassword(), "aBC");
    EXPECT_EQ(ledger.profile().name, "小明");

    ASSERT_TRUE(ledger.checkAccess(prompts).value());
    // With access granted once, a second check asks nothing and shows no message.
    EXPECT_EQ(prompts.inputTitles.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CurrentLedgerTest, AWrongOrCancelledAnswerRefusesAccess) {
    ASSERT_TRUE(saveLedgerProfile(ledger.path(), "小明", PasswordChange::Set, "Abc"));
    prompts.textAnswers = {"wrong", ""};
    EXPECT_FALSE(ledger.checkAccess(prompts).value());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "认证结果");
    EXPECT_EQ(prompts.messages[0].text, kWrongLedgerPassword);
    // A wrong answer is remembered too.
    EXPECT_EQ(ledger.rememberedPassword(), "wrong");

    EXPECT_FALSE(ledger.checkAccess(prompts).value());  // cancelled: no message
    EXPECT_EQ(prompts.messages.size(), 1u);
    // The cancelled check still asked, making two prompts.
    EXPECT_EQ(prompts.inputTitles.size(), 2u);
}

}  // namespace
}  // namespace pennywren
