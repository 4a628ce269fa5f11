/*
 * Tests opening, checking and switching the current ledger. Damaged files must be reported with
 * their path and never written; open may succeed and leave the damage for confirm to find.
 * switchLedger must fall back to the previous ledger when the new one fails, and report both paths
 * when the previous one fails as well. Subscribers registered with onSwitch are told before a
 * switch, and confirm refuses the old path afterwards.
 */
#include "ledger/current_ledger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "current_ledger_fixture.h"
#include "ledger/entry_records.h"
#include "ledger/ledger_catalogue.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;
using testing::readBytes;
using testing::writeBytes;

// A ledger with enough Entries to span many pages, closed again.
std::string filledLedger(const std::string& path) {
    // Starts from the ledger template, then fills it through a raw connection.
    EXPECT_TRUE(writeLedgerTemplate(path));
    LedgerStore store;
    EXPECT_TRUE(store.connect(path));
    LedgerCursor cursor;
    store.bindCursor(cursor);
    // All 500 entries are committed in one transaction, so the file is complete before its bytes
    // are read back.
    EXPECT_TRUE(store.beginTransaction());
    for (int i = 0; i < 500; ++i) {
        // Days run 1 to 28, always valid in January; the long text makes the file span many pages.
        EXPECT_TRUE(addEntry(
            cursor, makeEntry({2010, 1, 1 + i % 28, 9, 0, 0}, 0, i, std::string(40, 'n'), "妈妈")));
    }
    EXPECT_TRUE(store.commit());
    return readBytes(path);
}

TEST_F(CurrentLedgerTest, AFileThatIsNoWholeLedgerIsNamedAndNeverWritten) {
    const std::string whole = filledLedger(ledgers + "whole.mdb");
    const struct {
        const char* name;
        std::string bytes;
        StatusCode code;
    } cases[] = {
        {"not-a-database.mdb", std::string(3000, 'z'), StatusCode::Damaged},
        {"cut-by-one.mdb", whole.substr(0, whole.size() - 1), StatusCode::Damaged},
        {"cut-by-a-page.mdb", whole.substr(0, whole.size() - 4095), StatusCode::Damaged},
        {"scribbled.mdb", whole.substr(0, 8192) + std::string(whole.size() - 8192, 'x'),
         StatusCode::Damaged},
        // Whole in length and readable where the profile is: only reading every
        // page finds it, on the check's own thread, before anything is written.
        {"torn-page.mdb",
         whole.substr(0, whole.size() - 8192) + std::string(4096, 'x') +
             whole.substr(whole.size() - 4096),
         StatusCode::Damaged},
    };
    // Each case writes the damaged bytes under its own name and opens it as the current ledger.
    for (const auto& c : cases) {
        const std::string path = ledgers + c.name;
        writeBytes(path, c.bytes);
        const Status opened = ledger.open(ledgers, c.name);
        // Opening may succeed for a file whose damage only a full read finds; then confirm must
        // fail instead.
        const Status verdict = opened ? ledger.confirm(path) : opened;
        ASSERT_FALSE(verdict) << c.name;
        EXPECT_EQ(verdict.code(), c.code) << c.name << ": " << verdict.message();
        EXPECT_NE(verdict.message().find(path), std::string::npos) << verdict.message();
        // A second confirm on the same path is refused too.
        EXPECT_FALSE(ledger.confirm(path));
        // Neither opening nor confirming may change the file.
        EXPECT_TRUE(readBytes(path) == c.bytes) << c.name;
    }

    // A whole diary file is a valid database but not a ledger, and is refused as Damaged.
    ASSERT_TRUE(writeDiaryTemplate(ledgers + "diary.mdb"));
    const Status diary = ledger.open(ledgers, "diary.mdb");
    EXPECT_EQ(diary.code(), StatusCode::Damaged) << diary.message();
    EXPECT_TRUE(ledger.open(ledgers, "whole.mdb"));
}

TEST_F(CurrentLedgerTest, ADanglingLinkIsReportedNotReplaced) {
    const std::string link = ledgers + "linked.mdb";
    // Creates a link whose target does not exist.
    ASSERT_EQ(::symlink((ledgers + "gone.mdb").c_str(), link.c_str()), 0);
    const Status opened = ledger.open(ledgers, "linked.mdb");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.code(), StatusCode::NotFound);
    EXPECT_NE(opened.message().find(link), std::string::npos);
    // The link is kept and no file is created at its target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(fileExists(ledgers + "gone.mdb"));
}

TEST_F(CurrentLedgerTest, ASwitchThatCannotOpenGoesBackAndSaysSoWhenThatFailsToo) {
    const std::string before = ledger.path();
    writeBytes(ledgers + "junk.mdb", "not a ledger");
    const auto failed = switchLedger(ledger, settings, ledgers + "junk.mdb", prompts);
    ASSERT_FALSE(failed);
    // A failed switch leaves the previous ledger open, at its old path and usable for queries.
    EXPECT_EQ(ledger.path(), before);
    EXPECT_TRUE(ledger.isOpen());
    EXPECT_TRUE(ledger.frequencyCursor().query("SELECT count(*) FROM home_names"));

    // The previous ledger is damaged meanwhile: nothing is open, and the user hears of both.
    const std::string other = ledgers + "other.mdb";
    const std::string whole = filledLedger(other);
    // Cutting one byte from each file damages both the target and the ledger the switch would fall
    // back to.
    writeBytes(other, whole.substr(0, whole.size() - 1));
    const std::string previous = readBytes(before);
    writeBytes(before, previous.substr(0, previous.size() - 1));
    const auto lost = switchLedger(ledger, settings, other, prompts);
    ASSERT_FALSE(lost);
    EXPECT_NE(lost.status().message().find(before), std::string::npos);
    EXPECT_NE(lost.status().message().find(other), std::string::npos);
    // With both unusable, nothing is left open, though the path still names the previous ledger.
    EXPECT_FALSE(ledger.isOpen());
    EXPECT_EQ(ledger.path(), before);
}

TEST_F(CurrentLedgerTest, SubscribersHearOfASwitchBeforeItAndWritesToTheOldLedgerAreRefused) {
    const std::string before = ledger.path();
    const std::string other = makeLedger("other.mdb", "二宝");
    std::vector<std::string> heard;
    // The first listener records the path at the moment it is told, showing it runs before the
    // switch.
    auto first = ledger.onSwitch([&] { heard.push_back("first:" + ledger.path()); });
    auto second = std::make_unique<CurrentLedger::Subscription>(
        ledger.onSwitch([&] { heard.push_back("second"); }));
    // A listener may drop another's subscription (a window closing its children).
    auto dropper = ledger.onSwitch([&] { second.reset(); });
    ASSERT_TRUE(ledger.confirm(before));

    ASSERT_TRUE(switchLedger(ledger, settings, other, prompts).value());
    // Listeners run in the order they subscribed here, so "second" is recorded before the dropper
    // resets its subscription.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:" + before, "second"}));
    const Status refused = ledger.confirm(before);
    // After the switch, confirming the old path is refused with a message naming it.
    EXPECT_EQ(refused.code(), StatusCode::Refused);
    EXPECT_NE(refused.message().find(before), std::string::npos);
    EXPECT_TRUE(ledger.confirm(other));

    {
        CurrentLedger shortLived;
        // Assigning a new subscription ends the old one on ledger; this one outlives shortLived.
        first = shortLived.onSwitch([] {});
    }
    first = {};  // unsubscribing after the ledger is gone is safe
}

}  // namespace
}  // namespace pennywren
