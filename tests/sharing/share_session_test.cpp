/*
 * Tests ledger sharing between computers of one family through a synced folder. The fixture opens
 * the first computer's ledger, saves a child profile and one expense of 12, and shares the ledger
 * into the synced folder under a passphrase. It then joins that share into the second computer's
 * data folder and attaches a session to the joined ledger. Each test writes on one side, publishes
 * or merges, and checks what the other side then holds. Saving on a ledger with an attached
 * session writes to that computer's log, as the log-size checks show. A last test checks the
 * clock-skew tolerance and its rough wording.
 */
#include "sharing/share_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "entries/entry_editing.h"
#include "family/child_profile.h"
#include "family/notepad.h"
#include "ledger/shared_entries.h"
#include "platform/files.h"
#include "sharing/clock_skew.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

namespace fs = std::filesystem;

// Two computers of one family: the first shares its ledger, the second joins it.
class ShareSessionTest : public ::testing::Test {
  protected:
    // The order matters: the folders must exist before the ledger opens, and the profile and entry
    // are saved before sharing so the join can bring them along. The first test relies on this
    // when it expects one entry and the profile on the second computer. attach can succeed yet
    // hold a null session, so both the status and the pointer are checked.
    void SetUp() override {
        ASSERT_TRUE(makeFolders(firstData));
        ASSERT_TRUE(makeFolders(secondData));
        ASSERT_TRUE(makeFolders(synced));
        ASSERT_TRUE(first.open(firstData, "baby.mdb"));
        ASSERT_TRUE(saveChildProfile(first, first.path(), {"小明", "男", "2008年1月1日15时"}));
        save(first, "12");
        // shareInto takes the ledger, its path, the synced root, the passphrase and this
        // computer's home, and yields the session whose folder() is the share folder that joins
        // use.
        auto shared = ShareSession::shareInto(first, first.path(), synced, "一家人", firstHome);
        ASSERT_TRUE(shared) << shared.status().message();
        firstSession = std::move(shared).value();
        auto joined = joinShare(firstSession->folder(), "一家人", secondData, secondHome);
        ASSERT_TRUE(joined) << joined.status().message();
        // joinShare yields the path of the joined ledger, and the second computer opens it by that
        // file name inside its own data folder.
        ASSERT_TRUE(second.open(secondData, fs::path(*joined).filename().string()));
        auto attached = ShareSession::attach(second, second.path(), secondHome);
        ASSERT_TRUE(attached && *attached);
        secondSession = std::move(attached).value();
    }
    // Saves an expense of the given amount with a fixed date and note, so tests tell entries apart
    // only by amount.
    void save(CurrentLedger& on, const std::string& amount) {
        const EditorContents contents{
            EntryKind::Expense, amount, {2010, 5, 19, 8, 0, 0}, "奶粉", ""};
        ASSERT_TRUE(saveEntry(on, {on.path(), 0}, contents, prompts));
    }
    // Counts every entry the cursor yields with default arguments, whatever its place. amountsOf,
    // by contrast, keeps only Ledger entries.
    static std::size_t entriesOf(CurrentLedger& on) {
        std::size_t count = 0;
        EXPECT_TRUE(forEachSharedEntry(on.cursor(), {}, {}, [&](SharedEntry&&) { ++count; }));
        return count;
    }
    // The amounts are sorted, so comparisons ignore the order in which merges brought the entries
    // in.
    static std::vector<double> amountsOf(CurrentLedger& on) {
        std::vector<double> amounts;
        EXPECT_TRUE(forEachSharedEntry(on.cursor(), {}, {}, [&](SharedEntry&& shared) {
            if (shared.place == EntryPlace::Ledger) amounts.push_back(shared.entry.expense);
        }));
        std::sort(amounts.begin(), amounts.end());
        return amounts;
    }
    // Path of a computer's first log file, inside the share folder under the computer's id. Tests
    // read its bytes or size to see whether anything was sent.
    std::string logOf(const ShareHome& home) const {
        return firstSession->folder() + "/" + home.computerId + "/00000001.log";
    }

    // The folder must be declared before the paths below, because members initialise in
    // declaration order and those paths call folder.file().
    testing::TempFolder folder;
    const std::string firstData = folder.file("first/Data/");
    const std::string secondData = folder.file("second/Data/");
    const std::string synced = folder.file("Synced");
    // The ids are 32 repeated letters, so a message that names a computer by the start of its id
    // is easy to match. For example, the clock test expects "aaaaaaaa" for this one.
    const ShareHome firstHome{std::string(32, 'a'), folder.file("first/Sharing/")};
    const ShareHome secondHome{std::string(32, 'b'), folder.file("second/Sharing/")};
    CurrentLedger first;
    CurrentLedger second;
    // The sessions are declared after the ledgers, so they are destroyed before the ledgers they
    // attach to, and the temporary folder goes last.
    std::unique_ptr<ShareSession> firstSession;
    std::unique_ptr<ShareSession> secondSession;
    testing::ScriptedPrompts prompts;
};

TEST_F(ShareSessionTest, TheProfileAndTheNotepadGoBothWaysAndTheLaterChangeWins) {
    // Joining brought the entries and the profile.
    EXPECT_EQ(entriesOf(second), 1u);
    // The join carried the profile saved before sharing, not only the entries.
    EXPECT_EQ(second.profile().name, "小明");
    EXPECT_EQ(second.profile().birth, "2008年1月1日15时");

    ASSERT_TRUE(saveNotepad(first, first.path(), "买尿布", {2010, 5, 19, 8, 0, 0}, {}));
    ASSERT_TRUE(saveChildProfile(first, first.path(), {"小明", "男", "2008年2月2日10时"}));
    ASSERT_TRUE(firstSession->publish());
    const auto merged = secondSession->merge();
    ASSERT_TRUE(merged);
    // One publish carried both the notepad and the profile change, and the merge reports each one.
    EXPECT_TRUE(merged->profileChanged && merged->notepadChanged);
    EXPECT_EQ(second.profile().birth, "2008年2月2日10时");
    EXPECT_EQ(readNotepad(second.cursor())->text, "买尿布");

    // Changed on both, the second later: the second's profile wins on both.
    ASSERT_TRUE(saveChildProfile(first, first.path(), {"小明", "男", "2008年3月3日3时"}));
    ASSERT_TRUE(firstSession->publish());
    ASSERT_TRUE(saveChildProfile(second, second.path(), {"明明", "男", "2008年4月4日4时"}));
    ASSERT_TRUE(secondSession->publish());
    // The second merges first and keeps its own later profile. The first then merges and takes the
    // second's, so both end with the name set last.
    ASSERT_TRUE(secondSession->merge());
    ASSERT_TRUE(firstSession->merge());
    EXPECT_EQ(first.profile().name, "明明");
    EXPECT_EQ(second.profile().name, "明明");
    EXPECT_EQ(second.profile().birth, "2008年4月4日4时");
}

TEST_F(ShareSessionTest, ADamagedRecordIsNamedAndItsWriterSendsItsEntriesAgainWhenAsked) {
    save(first, "30");
    save(first, "31");
    const std::string log = logOf(firstHome);
    const std::string whole = testing::readBytes(log);
    // The records' starts, from their length fields.
    std::vector<std::size_t> starts;
    // Each record starts with a 4-byte little-endian length, followed by that many bytes. For
    // example, the bytes 10 00 00 00 give a length of 16, so the next record starts 20 bytes
    // later.
    for (std::size_t at = 0; at < whole.size();) {
        starts.push_back(at);
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | static_cast<unsigned char>(whole[at + i]);
        at += 4 + length;
    }
    // Inside the record of "30": the one of "31" after it still comes in.
    std::string bytes = whole;
    // Records run 12, 30, 31, so the second-to-last start is the record of "30". Offset 30 lies
    // past its 4-byte length, inside its body.
    bytes[starts[starts.size() - 2] + 30] ^= 0x01;
    testing::writeBytes(log, bytes);
    const auto merged = secondSession->merge();
    ASSERT_TRUE(merged) << merged.status().message();
    // A damaged record goes into lost, not into problems, and the merge still succeeds. The entry
    // of 31 after it still arrives, which gives 12 and 31, or 2 entries.
    EXPECT_TRUE(merged->problems.empty());
    ASSERT_EQ(merged->lost.size(), 1u);
    EXPECT_NE(merged->lost[0].find("共享记录被改动或损坏, 已跳过: " + firstHome.computerId +
                                   "/00000001.log"),
              std::string::npos)
        << merged->lost[0];
    EXPECT_NE(merged->lost[0].find("已请它重新发送"), std::string::npos);
    EXPECT_EQ(entriesOf(second), 2u);
    // Told again until the writer sent its Entries again.
    const auto waiting = secondSession->merge();
    ASSERT_TRUE(waiting);
    // Until the writer answers, each merge reports the same lost message again.
    EXPECT_EQ(waiting->lost, merged->lost);

    // The writer reads the request in the second's log and sends its Entries again.
    ASSERT_TRUE(firstSession->merge());
    const auto mended = secondSession->merge();
    ASSERT_TRUE(mended) << mended.status().message();
    EXPECT_TRUE(mended->lost.empty());
    EXPECT_EQ(entriesOf(second), 3u);
    // Asked once, sent once: a later merge asks and sends nothing.
    const auto size = fs::file_size(log);
    ASSERT_TRUE(firstSession->merge());
    EXPECT_EQ(fs::file_size(log), size);
}

TEST_F(ShareSessionTest, TheWritersKeptNumberingIsOnlyItsOwn) {
    save(first, "30");
    firstSession.reset();  // keeps how far its log got
    // The same ledger under another computer id (a data folder copied): its
    // log begins at the beginning, not where the other id's log got.
    const ShareHome copied{std::string(32, 'c'), firstHome.keyFolder};
    auto attached = ShareSession::attach(first, first.path(), copied);
    ASSERT_TRUE(attached && *attached) << attached.status().message();
    firstSession = std::move(attached).value();
    save(first, "31");
    EXPECT_TRUE(fs::exists(logOf(copied)));
    const auto merged = secondSession->merge();
    ASSERT_TRUE(merged) << merged.status().message();
    EXPECT_TRUE(merged->lost.empty());
    // All three amounts, 12, 30 and 31, arrive with nothing lost, because 'c' is numbered apart
    // from 'a'.
    EXPECT_EQ(entriesOf(second), 3u);
}

TEST_F(ShareSessionTest, AJoinerAfterAComputersFolderWasRemovedIsToldWhatItWaitsFor) {
    fs::remove_all(firstSession->folder() + "/" + firstHome.computerId);
    save(first, "30");  // the writer goes on in a new segment, with its own numbers
    const auto merged = secondSession->merge();
    ASSERT_TRUE(merged) << merged.status().message();
    // The second had already read the removed records, so the new segment brings 30 with nothing
    // ignored or lost.
    EXPECT_TRUE(merged->ignored.empty() && merged->lost.empty());
    EXPECT_EQ(entriesOf(second), 2u);

    const std::string thirdData = folder.file("third/Data/");
    const ShareHome thirdHome{std::string(32, 'c'), folder.file("third/Sharing/")};
    ASSERT_TRUE(makeFolders(thirdData));
    const auto joined = joinShare(firstSession->folder(), "一家人", thirdData, thirdHome);
    ASSERT_TRUE(joined) << joined.status().message();
    CurrentLedger third;
    ASSERT_TRUE(third.open(thirdData, fs::path(*joined).filename().string()));
    auto attached = ShareSession::attach(third, third.path(), thirdHome);
    ASSERT_TRUE(attached && *attached);
    const auto waiting = (*attached)->merge();
    ASSERT_TRUE(waiting) << waiting.status().message();
    // The third never saw the removed log, so its merge reports exactly one ignored message,
    // naming that log and the range from record 1 that it waits for.
    ASSERT_EQ(waiting->ignored.size(), 1u);
    EXPECT_NE(waiting->ignored[0].find("等待 " + firstHome.computerId + "/00000001.log 中第 1 至"),
              std::string::npos)
        << waiting->ignored[0];
}

TEST_F(ShareSessionTest, AWrongPassphraseJoinsNothing) {
    const std::string third = folder.file("third/Data/");
    ASSERT_TRUE(makeFolders(third));
    // The passphrase lacks its last character. The key folder sits inside third, so the empty
    // check below also shows that no key was written.
    const auto joined =
        joinShare(firstSession->folder(), "一家", third, {std::string(32, 'c'), third + "K/"});
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.status().message(), "共享密码不对, 无法打开共享帐本。");
    EXPECT_TRUE(fs::is_empty(third));
    // Joining the same share twice into one folder is refused, naming the ledger.
    const auto again = joinShare(firstSession->folder(), "一家人", secondData, secondHome);
    ASSERT_FALSE(again);
    EXPECT_NE(again.status().message().find(second.path()), std::string::npos);
}

TEST_F(ShareSessionTest, StoppingKeepsTheLedgerWholeAndSendsNothingMore) {
    ASSERT_TRUE(firstSession->stop());
    const auto logSize = fs::file_size(logOf(firstHome));
    save(first, "40");
    EXPECT_EQ(fs::file_size(logOf(firstHome)), logSize);
    EXPECT_EQ(entriesOf(first), 2u);
    // The key file is named after the share folder's name minus its first ten characters, and
    // stopping removes it.
    EXPECT_FALSE(fs::exists(firstHome.keyFolder +
                            fs::path(firstSession->folder()).filename().string().substr(10) +
                            ".key"));
    firstSession.reset();
    // After stopping, attach succeeds but yields a null session.
    EXPECT_FALSE(ShareSession::attach(first, first.path(), firstHome).value());
}

TEST_F(ShareSessionTest, AWriteMadeBeforeTheSharingStartedIsSentAllTheSame) {
    // The ledger opens again without this computer's id, as when the bin's
    // expiry ran before the sharing attached.
    const std::string log = logOf(firstHome);
    firstSession.reset();
    first.close();
    CurrentLedger reopened;
    ASSERT_TRUE(reopened.open(firstData, "baby.mdb"));
    // With no session attached, the reopened ledger has no computer id, so the save of 77 happens
    // before any id exists.
    ASSERT_EQ(reopened.computerId(), "");
    save(reopened, "77");
    auto attached = ShareSession::attach(reopened, reopened.path(), firstHome);
    ASSERT_TRUE(attached && *attached);
    // Attaching sends the earlier write at once: no problem is reported and the second receives
    // 77.
    EXPECT_EQ((*attached)->publishProblem(), "");
    ASSERT_TRUE(secondSession->merge());
    EXPECT_EQ(amountsOf(second), (std::vector<double>{12, 77}));
    // Sent once: the next send has nothing more.
    const auto logSize = fs::file_size(log);
    ASSERT_TRUE((*attached)->publish());
    EXPECT_EQ(fs::file_size(log), logSize);
}

TEST_F(ShareSessionTest, TheProblemOfAFailedSendClearsWithTheNextMergeThatSends) {
    const std::string away = synced + "-unplugged";
    // Renaming the synced root away makes the share folder vanish, so the send that follows the
    // save fails.
    fs::rename(synced, away);
    save(first, "30");  // sent after the write: fails
    EXPECT_NE(firstSession->publishProblem(), "");
    // Merging fails as well while the share folder is missing.
    EXPECT_FALSE(firstSession->merge());
    fs::rename(away, synced);
    const auto merged = firstSession->merge();
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->problems.empty());
    // The merge that succeeds also sends the pending 30 and clears the recorded send problem.
    EXPECT_EQ(firstSession->publishProblem(), "");
    ASSERT_TRUE(secondSession->merge());
    EXPECT_EQ(amountsOf(second), (std::vector<double>{12, 30}));
}

TEST_F(ShareSessionTest, JoiningAgainGoesOnWithTheLedgerAndTakesThisComputersOwnRecords) {
    save(second, "20");
    ASSERT_TRUE(secondSession->stop());
    secondSession.reset();
    save(second, "21");  // while not shared
    const std::string path = second.path();
    second.close();

    // Joining again goes on with the ledger it had, and sends what changed meanwhile.
    auto again = joinShare(firstSession->folder(), "一家人", secondData, secondHome);
    ASSERT_TRUE(again) << again.status().message();
    EXPECT_EQ(*again, path);
    // The data folder still holds exactly one entry, so rejoining reused the ledger instead of
    // making a new file.
    EXPECT_EQ(std::distance(fs::directory_iterator(secondData), fs::directory_iterator()), 1);
    ASSERT_TRUE(firstSession->merge());
    // The 21 written while unshared reached the first, so rejoining sent what changed in the
    // meantime.
    EXPECT_EQ(amountsOf(first), (std::vector<double>{12, 20, 21}));

    // A ledger that is gone: a new join takes this computer's own earlier records too.
    fs::remove(path);
    auto fresh = joinShare(firstSession->folder(), "一家人", secondData, secondHome);
    ASSERT_TRUE(fresh) << fresh.status().message();
    ASSERT_TRUE(second.open(secondData, fs::path(*fresh).filename().string()));
    // After the ledger file is removed, a fresh join rebuilds it from the share, including 20 and
    // 21 from this computer's own log.
    EXPECT_EQ(amountsOf(second), (std::vector<double>{12, 20, 21}));
}

TEST_F(ShareSessionTest, JoiningAgainWithTheOpenLedgerGoesOnThroughIt) {
    ASSERT_TRUE(secondSession->stop());
    secondSession.reset();
    save(first, "50");
    ASSERT_TRUE(firstSession->publish());
    int announced = 0;
    const auto listening = second.onEntriesChanged([&](const EntryChanges&) { ++announced; });
    auto again =
        joinShare(firstSession->folder(), "一家人", secondData, secondHome, nullptr, &second);
    ASSERT_TRUE(again) << again.status().message();
    EXPECT_EQ(*again, second.path());
    EXPECT_TRUE(second.isOpen());
    EXPECT_GT(announced, 0);  // the windows follow
    EXPECT_EQ(amountsOf(second), (std::vector<double>{12, 50}));
    // After the join, attaching yields a live session again.
    EXPECT_TRUE(ShareSession::attach(second, second.path(), secondHome).value());
}

TEST_F(ShareSessionTest, ADataFolderCopiedToAnotherComputerIsFoundAndOneTakesANewId) {
    // The second computer's data folder copied: the same ledger, key and id.
    secondSession.reset();
    second.close();
    // The copy includes the Sharing folder, so the copy has the same key and the same computer id
    // 'b' as the second.
    fs::copy(folder.file("second"), folder.file("copy"), fs::copy_options::recursive);
    const ShareHome copyHome{secondHome.computerId, folder.file("copy/Sharing/")};
    CurrentLedger copy;
    ASSERT_TRUE(copy.open(folder.file("copy/Data/"), fs::path(second.path()).filename()));
    ASSERT_TRUE(second.open(secondData, fs::path(second.path()).filename()));
    secondSession = ShareSession::attach(second, second.path(), secondHome).value();
    auto copySession = ShareSession::attach(copy, copy.path(), copyHome).value();

    save(second, "60");
    EXPECT_FALSE(secondSession->foundAnotherWriter());
    // The copy's log, shared with the second under id 'b', now holds the record of 60 that the
    // copy did not write. The copy notices this and stops sending.
    save(copy, "61");  // its log grew by a record it did not write: not sent
    EXPECT_TRUE(copySession->foundAnotherWriter());
    EXPECT_NE(copySession->publishProblem(), "");
    save(copy, "62");  // nor anything after

    const ShareHome renewed{std::string(32, 'd'), copyHome.keyFolder};
    // takeNewId consumes the old session and yields one under id 'd'. It sets the ledger's id and
    // clears the other-writer flag.
    auto moved = ShareSession::takeNewId(std::move(copySession), renewed);
    ASSERT_TRUE(moved) << moved.status().message();
    copySession = std::move(moved).value();
    EXPECT_EQ(copy.computerId(), renewed.computerId);
    EXPECT_FALSE(copySession->foundAnotherWriter());
    // Two rounds are needed because, in the first round, a session merging early misses what later
    // sessions send during that same round.
    for (int round = 0; round < 2; ++round) {
        for (ShareSession* session : {firstSession.get(), secondSession.get(), copySession.get()}) {
            const auto merged = session->merge();
            ASSERT_TRUE(merged);
            EXPECT_TRUE(merged->problems.empty()) << merged->problems.front();
        }
    }
    const std::vector<double> all{12, 60, 61, 62};
    EXPECT_EQ(amountsOf(first), all);
    EXPECT_EQ(amountsOf(second), all);
    EXPECT_EQ(amountsOf(copy), all);
}

TEST_F(ShareSessionTest, ATimeFarAheadOfThisComputersClockWaitsAndTheComputerIsNamed) {
    // The second computer's clock is 400 days behind the first's.
    constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
    // The second computer's clock is set 400 days behind wall time, so the first's records look
    // far ahead of it.
    testing::FixedClock behind(localDateTimeOfMillis(wallClockMillis() - 400 * kDay));
    ShareHome slowHome = secondHome;
    slowHome.clock = &behind;
    secondSession = ShareSession::attach(second, second.path(), slowHome).value();
    save(first, "30");
    // Both merges hold the record of 30 without calling it a problem, and report the first
    // computer by the start of its id.
    for (int again = 0; again < 2; ++again) {
        const auto merged = secondSession->merge();
        ASSERT_TRUE(merged);
        EXPECT_TRUE(merged->problems.empty());
        ASSERT_EQ(merged->clockAhead.size(), 1u);
        EXPECT_EQ(merged->clockAhead[0].rfind("电脑 aaaaaaaa 的时钟比这台电脑快约 400 天", 0), 0u)
            << merged->clockAhead[0];
        EXPECT_EQ(amountsOf(second), (std::vector<double>{12}));
    }
    // The clocks agree: it goes on.
    behind.set(localDateTimeOfMillis(wallClockMillis()));
    const auto merged = secondSession->merge();
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->clockAhead.empty());
    // Once the clocks agree, the held record of 30 comes in.
    EXPECT_EQ(amountsOf(second), (std::vector<double>{12, 30}));

    // A join takes what it may and tells the rest afterwards, as a merge does.
    behind.set(localDateTimeOfMillis(wallClockMillis() - 400 * kDay));
    save(first, "31");
    const std::string third = folder.file("third/Data/");
    ASSERT_TRUE(makeFolders(third));
    ShareHome thirdHome{std::string(32, 'c'), folder.file("third/Sharing/")};
    thirdHome.clock = &behind;
    // With the clock behind again, the join still succeeds even though the record of 31 is held.
    auto joined = joinShare(firstSession->folder(), "一家人", third, thirdHome);
    ASSERT_TRUE(joined) << joined.status().message();
}

TEST(ClockSkew, OnlyATimeBeyondTheToleranceIsHeldAndItIsToldRoughly) {
    constexpr std::int64_t kNowMillis = 1'800'000'000'000;
    constexpr std::int64_t kMinute = 60 * 1000;
    const struct {
        std::int64_t ahead;
        const char* told;  // empty: taken in
    } cases[] = {{-400 * 24 * 60 * kMinute, ""},
                 {0, ""},
                 {10 * kMinute, ""},
                 {25 * kMinute, "约 25 分钟"},
                 {3 * 60 * kMinute, "约 3 小时"},
                 {400 * 24 * 60 * kMinute, "约 400 天"}};
    for (const auto& c : cases) {
        const auto held = farAheadBy({kNowMillis + c.ahead, 0, "b"}, kNowMillis);
        // A non-empty told marks a case that farAheadBy must hold.
        EXPECT_EQ(held.has_value(), *c.told != 0) << c.ahead;
        if (held) {
            // The held amount is worded roughly, in minutes, hours or days depending on its size.
            EXPECT_NE(clockAheadText("bbbbbbbbbbbbbbbb", *held).find(c.told), std::string::npos)
                << c.told;
        }
    }
}

}  // namespace
}  // namespace pennywren
