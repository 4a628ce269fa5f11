/*
 * Tests the ledger editor: turning a typed name into a file name that stays inside the ledger
 * folder, offering the first free default name, and saving in Create or Edit mode.
 * saveLedgerEditor returns Saved, or tells the dialog where to go back to (StayOpen,
 * FocusFileName, FocusPasswordAgain) and puts the reason in a prompt message. The tests show that
 * a refused save creates and changes no file.
 */
#include "ledger/ledger_editor.h"

#include <gtest/gtest.h>

#include "current_ledger_fixture.h"
#include "ledger/ledger_access.h"
#include "ledger/text_helpers.h"
#include "platform/files.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

// Fills the password and its confirmation with the same text and leaves the clear flag off, so a
// test changes one field to make a mismatch.
LedgerEditorInput typed(std::string name, std::string fileName, std::string password = {}) {
    return {std::move(name), std::move(fileName), password, password, false};
}

// A name without an extension gets ".mdb" and any other extension is kept. A separator, a lone "."
// or "..", an empty name, ':', '*' or a newline is refused, while dots inside a name are allowed.
TEST(LedgerFileName, AppendsTheExtensionAndRefusesPathsOutOfTheFolder) {
    const struct {
        const char* typed;
        const char* fileName;  // nullptr: refused
    } cases[] = {
        {"x", "x.mdb"},    {"x.mdb", "x.mdb"},   {"x.txt", "x.txt"}, {"宝宝 账本", "宝宝 账本.mdb"},
        {"../x", nullptr}, {"a/b", nullptr},     {"a\\b", nullptr},  {"..", nullptr},
        {".", nullptr},    {"", nullptr},        {"a:b", nullptr},   {"a*b", nullptr},
        {"a\nb", nullptr}, {"x..mdb", "x..mdb"}, {"a..b", "a..b"},
    };
    for (const auto& c : cases) {
        const auto fileName = ledgerFileNameFrom(c.typed);
        if (c.fileName) {
            ASSERT_TRUE(fileName) << c.typed;
            EXPECT_EQ(*fileName, c.fileName);
        } else {
            EXPECT_FALSE(fileName) << c.typed;
        }
    }
}

// Only a file's existence counts, so even empty files block a number. Numbers run from 1 to 100,
// and once all are taken the bare name without a number is offered.
TEST_F(CurrentLedgerTest, ANewLedgerIsOfferedTheFirstFreeName) {
    const std::string folder = ledgers;
    EXPECT_EQ(firstFreeLedgerNames(folder).fileName, "收支帐目1.mdb");
    EXPECT_EQ(firstFreeLedgerNames(folder).ledgerName, "收支帐目1");
    testing::writeBytes(folder + "收支帐目1.mdb", "");
    testing::writeBytes(folder + "收支帐目2.mdb", "");
    EXPECT_EQ(firstFreeLedgerNames(folder).fileName, "收支帐目3.mdb");
    for (int i = 3; i <= 100; ++i)
        testing::writeBytes(folder + "收支帐目" + std::to_string(i) + ".mdb", "");
    EXPECT_EQ(firstFreeLedgerNames(folder).fileName, "收支帐目.mdb");
    EXPECT_EQ(firstFreeLedgerNames(folder).ledgerName, "收支帐目");
}

TEST_F(CurrentLedgerTest, CreatingWritesTheTemplateWithNameAndPassword) {
    const std::string folder = ledgers;
    // "Abc" is stored as a hash that "abc" also passes.
    const auto outcome = saveLedgerEditor(LedgerEditorMode::Create, folder, "",
                                          typed("收支帐目1", "收支帐目1", "Abc"), prompts);
    EXPECT_EQ(outcome, LedgerEditorOutcome::Saved);
    EXPECT_TRUE(prompts.messages.empty());
    const auto profile = readLedgerProfile(folder + "收支帐目1.mdb");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "收支帐目1");
    EXPECT_TRUE(passwordAccepted(profile->password, "abc"));
}

TEST_F(CurrentLedgerTest, CreatingRefusesEmptyExistingAndUnsafeNames) {
    const std::string folder = ledgers;
    EXPECT_EQ(saveLedgerEditor(LedgerEditorMode::Create, folder, "", typed("", "x"), prompts),
              LedgerEditorOutcome::StayOpen);
    EXPECT_EQ(prompts.messages.back().text, "内容不可为空");
    EXPECT_EQ(prompts.messages.back().caption, "提示");

    // The fixture's baby.mdb already exists, so "baby" clashes and the message gives the full
    // path.
    EXPECT_EQ(saveLedgerEditor(LedgerEditorMode::Create, folder, "", typed("宝", "baby"), prompts),
              LedgerEditorOutcome::FocusFileName);
    EXPECT_EQ(prompts.messages.back().caption, "请改个数据库名称");
    EXPECT_EQ(prompts.messages.back().text, folder + "baby.mdb已经存在,");

    for (const char* unsafe : {"../x", "a/b"}) {
        EXPECT_EQ(
            saveLedgerEditor(LedgerEditorMode::Create, folder, "", typed("宝", unsafe), prompts),
            LedgerEditorOutcome::FocusFileName);
        EXPECT_EQ(prompts.messages.back().caption, "提示");
    }
    // The local folder string hides the fixture's TempFolder member, hence this->folder.
    EXPECT_FALSE(fileExists(this->folder.file("x.mdb")));
    EXPECT_FALSE(fileExists(folder + "a"));
    EXPECT_EQ(listFilesWithExtension(folder, "*.*").size(), 1u);  // only baby.mdb
}

TEST_F(CurrentLedgerTest, ATemplateThatCannotBeWrittenIsReported) {
    // Writing the template into a folder that does not exist fails, and the dialog stays open with
    // the reason.
    const std::string missingFolder = this->folder.file("NoSuchFolder/");
    EXPECT_EQ(
        saveLedgerEditor(LedgerEditorMode::Create, missingFolder, "", typed("宝", "x"), prompts),
        LedgerEditorOutcome::StayOpen);
    EXPECT_EQ(prompts.messages.back().text, "生成失败");
}

TEST_F(CurrentLedgerTest, EditingKeepsAnEmptyPasswordAndClearsOnRequest) {
    const std::string path = ledger.path();
    ASSERT_TRUE(saveLedgerProfile(path, "小明", PasswordChange::Set, "Abc"));
    const std::string hash = readLedgerProfile(path)->password;

    // In Edit mode an empty password with the clear flag off keeps the old hash; turning the flag
    // on empties it.
    EXPECT_EQ(saveLedgerEditor(LedgerEditorMode::Edit, "", path, typed("小明明", "", ""), prompts),
              LedgerEditorOutcome::Saved);
    EXPECT_EQ(readLedgerProfile(path)->name, "小明明");
    EXPECT_EQ(readLedgerProfile(path)->password, hash);

    LedgerEditorInput clear{"小明明", "", "", "", true};
    EXPECT_EQ(saveLedgerEditor(LedgerEditorMode::Edit, "", path, clear, prompts),
              LedgerEditorOutcome::Saved);
    EXPECT_EQ(readLedgerProfile(path)->password, "");
}

TEST_F(CurrentLedgerTest, APasswordTypedTwiceDifferentlyChangesNothing) {
    const std::string path = ledger.path();
    ASSERT_TRUE(saveLedgerProfile(path, "小明", PasswordChange::Set, "Abc"));
    const std::string hash = readLedgerProfile(path)->password;
    const struct {
        LedgerEditorMode mode;
        const char* password;
        const char* again;
    } cases[] = {
        {LedgerEditorMode::Create, "Abc", "Abd"},
        {LedgerEditorMode::Create, "Abc", ""},
        {LedgerEditorMode::Edit, "new", "New"},
        {LedgerEditorMode::Edit, "", "new"},
    };
    // The confirmation is compared exactly, so "new" and "New" differ although password checks
    // ignore case. An empty confirmation, or an empty first field against a typed second one, also
    // differs in either mode. Neither the new file nor the existing profile changes.
    for (const auto& c : cases) {
        LedgerEditorInput input = typed("大宝", "second", c.password);
        input.passwordAgain = c.again;
        EXPECT_EQ(saveLedgerEditor(c.mode, ledgers, path, input, prompts),
                  LedgerEditorOutcome::FocusPasswordAgain)
            << c.password << " / " << c.again;
        EXPECT_EQ(prompts.messages.back().text, kPasswordsDiffer);
    }
    EXPECT_FALSE(fileExists(ledgers + "second.mdb"));
    EXPECT_EQ(readLedgerProfile(path)->name, "小明");
    EXPECT_EQ(readLedgerProfile(path)->password, hash);
}

}  // namespace
}  // namespace pennywren
