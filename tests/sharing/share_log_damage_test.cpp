/*
 * Tests readLog and LogWriter when a computer's segment files are changed, cut, moved, replaced,
 * or written by a second writer under the same id. A reader passes over a record that fails to
 * open and lists it in lost, together with a note for the missing sequence number. For a cut
 * record it reports in waiting, until a later segment shows the writer went on or readLog is
 * called with its last argument true. A writer never hands out a number again and goes on in a new
 * segment after damage. It refuses to append once it finds records it did not write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "share_log_fixture.h"
#include "sharing/share_log.h"

namespace pennywren::testing {
namespace {

namespace fs = std::filesystem;

using ShareLogDamage = ShareLogTest;

// A record is a 4-byte length, an 8-byte sequence, a 24-byte nonce, the payload and a 16-byte tag.
// For "一" (3 UTF-8 bytes) that is 4 + 8 + 24 + 3 + 16 = 55 bytes.
std::size_t recordBytes(const std::string& payload) { return 4 + 8 + 24 + payload.size() + 16; }

// Builds the lost note the reader gives for a record that failed to open. It always names the
// computer's 00000001.log and the given record number.
std::string damagedNote(int record, const char* computer = kComputerA) {
    return std::string("共享记录被改动或损坏, 已跳过: ") + computer + "/00000001.log 第 " +
           std::to_string(record) + " 条";
}

// Builds the note for sequence numbers from..to that never came. It names the segment where the
// next number was found, zero-padded to eight digits as segment() does.
std::string missingNote(int from, int to, int segment = 1) {
    char name[16];
    std::snprintf(name, sizeof name, "%08d.log", segment);
    return "共享记录缺少第 " + std::to_string(from) + " 至 " + std::to_string(to) +
           " 号: " + kComputerA + "/" + name;
}

TEST_F(ShareLogDamage, OneChangedByteAnywhereInARecordPassesOverThatRecordOnly) {
    const std::vector<std::string> payloads{"第一条", "第二条: 支出 12.50", "第三条"};
    write(kComputerA, payloads);
    const std::string path = segment(kComputerA, 1);
    const std::string whole = readBytes(path);
    // The second record starts right after the first record's bytes. Each entry below flips one
    // byte in one field of that record, at offsets laid out as in recordBytes.
    const std::size_t second = recordBytes(payloads[0]);
    const std::size_t secondEnd = second + recordBytes(payloads[1]);
    const struct {
        const char* field;
        std::size_t at;
        unsigned char flip;
    } changes[] = {
        {"length, one more or less", second, 0x01},
        {"length, far too long", second + 3, 0x80},
        {"sequence", second + 4, 0x01},
        {"sequence, high byte", second + 11, 0x80},
        {"nonce", second + 12, 0x01},
        {"ciphertext", second + 12 + 24, 0x01},
        {"tag", secondEnd - 1, 0x80},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.field);
        std::string changed = whole;
        changed[change.at] = static_cast<char>(changed[change.at] ^ change.flip);
        writeBytes(path, changed);

        const auto read = this->read(kComputerA);
        ASSERT_TRUE(read) << read.status().message();
        // Whatever field changed, only the second record is lost. The first and third still come
        // back, and record 2 is named both as damaged and as missing.
        EXPECT_EQ(payloadsOf(*read), (std::vector<std::string>{payloads[0], payloads[2]}));
        EXPECT_EQ(read->lost, (std::vector<std::string>{damagedNote(2), missingNote(2, 2)}));
        // The reader still ends at the file's end and expects sequence 4 next.
        EXPECT_EQ(read->next, (LogPosition{1, whole.size(), 4}));
    }
}

TEST_F(ShareLogDamage, AWriterWhoseLastRecordIsDamagedGoesOnInANewSegmentWithNewNumbers) {
    write(kComputerA, {"一", "二", "三"});
    const std::string path = segment(kComputerA, 1);
    std::string changed = readBytes(path);
    // The last byte of the file lies in the third record's tag.
    changed.back() = static_cast<char>(changed.back() ^ 0x01);
    writeBytes(path, changed);
    auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
    ASSERT_TRUE(writer) << writer.status().message();
    // The damaged record's number is not given again: a reader may have read it.
    EXPECT_EQ(*writer->append({"四"}), 4u);
    // The new record goes into segment 2, and the damaged file is left as it is.
    EXPECT_TRUE(fs::exists(segment(kComputerA, 2)));

    // A reader waits a while for the third to come whole, then passes it by.
    const auto waiting = this->read(kComputerA);
    ASSERT_TRUE(waiting) << waiting.status().message();
    EXPECT_EQ(payloadsOf(*waiting), (std::vector<std::string>{"一", "二"}));
    EXPECT_EQ(waiting->waiting,
              std::string("等待 ") + kComputerA + "/00000001.log 中第 3 至 3 号记录");
    // With its last argument true, the reader passes over what it was waiting for. Record 4 then
    // follows from segment 2, and 3 is listed as damaged and as missing.
    const auto passed = readLog(share_, kLedger, kComputerA, key_, {}, 10, true);
    ASSERT_TRUE(passed) << passed.status().message();
    EXPECT_EQ(payloadsOf(*passed), (std::vector<std::string>{"一", "二", "四"}));
    EXPECT_EQ(passed->lost, (std::vector<std::string>{damagedNote(3), missingNote(3, 3, 2)}));
}

TEST_F(ShareLogDamage, ARecordReadAsAnotherComputersOrLedgersOrWithAnotherKeyIsPassedOver) {
    write(kComputerA, {"甲的记录"});
    write(kComputerB, {"乙的记录"});
    // A's log copied into B's folder, where B's first record would be.
    fs::copy_file(segment(kComputerA, 1), segment(kComputerB, 1),
                  fs::copy_options::overwrite_existing);
    // Read as B's log, A's record fails to open and is only named as damaged.
    const auto moved = read(kComputerB);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->records.empty());
    EXPECT_EQ(moved->lost, std::vector<std::string>{damagedNote(1, kComputerB)});

    // The same file read under another ledger id, or with another key, also fails to open.
    const auto otherLedger =
        readLog(share_, "fedcba9876543210fedcba9876543210", kComputerA, key_, {}, 10);
    ASSERT_TRUE(otherLedger);
    EXPECT_TRUE(otherLedger->records.empty());
    EXPECT_EQ(otherLedger->lost, std::vector<std::string>{damagedNote(1)});
    const ShareKey otherKey = *ShareKey::fromStored(std::string(32, 'o'));
    const auto wrongKey = readLog(share_, kLedger, kComputerA, otherKey, {}, 10);
    ASSERT_TRUE(wrongKey);
    EXPECT_EQ(wrongKey->lost, std::vector<std::string>{damagedNote(1)});
}

TEST_F(ShareLogDamage, AGapInTheNumbersIsNamedAndAFileGrownShorterWaitsForTheWriter) {
    write(kComputerA, {"一", "二", "三"});
    const std::string path = segment(kComputerA, 1);
    const std::string whole = readBytes(path);
    const std::size_t size = recordBytes("一");

    // The three payloads are 3 bytes each, so every record is `size` long. Dropping the second
    // leaves 1 and 3; both open, so 2 is only named missing, not damaged.
    writeBytes(path, whole.substr(0, size) + whole.substr(2 * size));  // the second taken out
    const auto gap = read(kComputerA);
    ASSERT_TRUE(gap);
    EXPECT_EQ(payloadsOf(*gap), (std::vector<std::string>{"一", "三"}));
    EXPECT_EQ(gap->lost, std::vector<std::string>{missingNote(2, 2)});

    writeBytes(path, whole);
    const auto all = read(kComputerA);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->records.size(), 3u);
    writeBytes(path, whole.substr(0, size));
    // Reading from a position past the end of a file that has grown shorter is Damaged, not an
    // empty read.
    EXPECT_EQ(read(kComputerA, all->next).status().code(), StatusCode::Damaged);
}

TEST_F(ShareLogDamage, ASegmentWhoseFirstRecordWasCutIsPassedOnceALaterOneIsThere) {
    write(kComputerA, {"一"});
    // Segment 2 holds only 10 bytes of a record, so it is cut inside the sequence field, which
    // spans bytes 4 to 11.
    writeBytes(segment(kComputerA, 2), readBytes(segment(kComputerA, 1)).substr(0, 10));
    const auto waiting = read(kComputerA);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(payloadsOf(*waiting), std::vector<std::string>{"一"});
    // With no later segment yet, the reader waits on segment 2 rather than passing it.
    EXPECT_NE(waiting->waiting.find("00000002.log"), std::string::npos) << waiting->waiting;

    write(kComputerA, {"二"});  // the writer goes on after the cut file
    // The writer does not append after the cut bytes; it opens segment 3.
    EXPECT_TRUE(fs::exists(segment(kComputerA, 3)));
    const auto read = this->read(kComputerA);
    ASSERT_TRUE(read) << read.status().message();
    EXPECT_EQ(payloadsOf(*read), (std::vector<std::string>{"一", "二"}));
    // Once segment 3 exists, the cut segment is passed without any note, because no number is
    // missing.
    EXPECT_TRUE(read->waiting.empty() && read->lost.empty());
}

// What a writer does when its folder changed under it, and what its readers then get.
TEST_F(ShareLogDamage, AWriterKeepsItsOwnNumbersWhateverHappensToItsFolder) {
    const std::string first = segment(kComputerA, 1);
    const struct {
        const char* what;
        std::function<void(const std::string& whole)> harm;
        std::vector<std::string> read;  // by a reader that starts after the harm
        std::vector<std::string> lost;
    } cases[] = {
        {"the log cut inside its second record",
         [&](const std::string& whole) {
             // Keeps record 1 and the first 10 bytes of record 2.
             writeBytes(first, whole.substr(0, recordBytes("一") + 10));
         },
         {"一", "四"},
         {missingNote(2, 3, 2)}},
        {"the log replaced by an older copy",
         [&](const std::string& whole) { writeBytes(first, whole.substr(0, recordBytes("一"))); },
         {"一", "四"},
         {missingNote(2, 3, 2)}},
        {"an older copy added under a new name",
         [&](const std::string& whole) {
             // Segment 5 holds a copy of record 1 only. Each number is given once, so nothing is
             // lost.
             writeBytes(segment(kComputerA, 5), whole.substr(0, recordBytes("一")));
         },
         {"一", "二", "三", "四"},
         {}},
        {"two empty segments added",
         [&](const std::string&) {
             writeBytes(segment(kComputerA, 2), "");
             writeBytes(segment(kComputerA, 3), "");
         },
         {"一", "二", "三", "四"},
         {}},
        {"the computer's folder removed",
         [&](const std::string&) { fs::remove_all(share_ + "/" + kComputerA); },
         {"四"},
         {missingNote(1, 3, 2)}},
    };
    for (const auto& harmed : cases) {
        SCOPED_TRACE(harmed.what);
        // Each case starts from an empty folder for the computer.
        fs::remove_all(share_ + "/" + kComputerA);
        LogMark mark;
        {
            auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
            ASSERT_TRUE(writer);
            for (const char* payload : {"一", "二", "三"}) ASSERT_TRUE(writer->append({payload}));
            // The mark holds what this writer wrote, so a writer opened again with it goes on at
            // the same numbers whatever the folder holds.
            mark = writer->written();
            // A reader that had read everything before the harm.
            const auto before = read(kComputerA);
            ASSERT_TRUE(before);
            harmed.harm(readBytes(first));
            EXPECT_FALSE(writer->foundAnotherWriter());  // nothing here it did not write
            // The same writer, and one opened again with the kept mark, go on at 4.
            EXPECT_EQ(*writer->append({"四"}), 4u);
            // A reader going on from where it stopped sees only the new record.
            const auto after = read(kComputerA, before->next);
            ASSERT_TRUE(after) << after.status().message();
            EXPECT_EQ(payloadsOf(*after), std::vector<std::string>{"四"});
        }
        auto reopened = LogWriter::open(share_, kLedger, kComputerA, key_, mark);
        ASSERT_TRUE(reopened) << reopened.status().message();
        // Even when the harm removed or cut records, the reopened writer's last number stays 4,
        // taken from the mark.
        EXPECT_EQ(reopened->lastSequence(), 4u);

        // A new reader waits for what a gap skips, then names it and goes on.
        const auto fresh = read(kComputerA);
        ASSERT_TRUE(fresh) << fresh.status().message();
        // A fresh reader reports waiting in exactly those cases where numbers are lost.
        EXPECT_EQ(fresh->waiting.empty(), harmed.lost.empty()) << fresh->waiting;
        const auto passed = readLog(share_, kLedger, kComputerA, key_, {}, 10, true);
        ASSERT_TRUE(passed) << passed.status().message();
        EXPECT_EQ(payloadsOf(*passed), harmed.read);
        EXPECT_EQ(passed->lost, harmed.lost);
    }
}

// A copy of this computer's data folder writes under the same id: records this
// writer did not write turn up in its log, which a harmed log never shows.
TEST_F(ShareLogDamage, RecordsAnotherComputerWroteUnderThisIdAreFound) {
    const std::string first = segment(kComputerA, 1);
    write(kComputerA, {"一"});
    const std::string atOne = readBytes(first);
    const struct {
        const char* what;
        std::function<void(LogWriter& here, LogWriter& copy)> meanwhile;
        bool hereFinds;  // else the copy finds it
    } cases[] = {
        {"the log grew by a record the copy did not write",
         [](LogWriter& here, LogWriter&) { ASSERT_TRUE(here.append({"二"})); }, false},
        {"the same number holds other bytes",
         [&](LogWriter& here, LogWriter& copy) {
             ASSERT_TRUE(here.append({"二"}));
             writeBytes(first, atOne);  // a sync engine carried the copy's version over
             ASSERT_TRUE(copy.append({"另一个二"}));
         },
         true},
        {"more records than this computer wrote",
         [&](LogWriter& here, LogWriter& copy) {
             ASSERT_TRUE(here.append({"二"}));
             writeBytes(first, atOne);
             ASSERT_TRUE(copy.append({"贰", "叁"}));
         },
         true},
    };
    for (const auto& written : cases) {
        SCOPED_TRACE(written.what);
        // Each case starts with the log holding only record 1. Both writers open on it as the same
        // computer, each believing 1 is its last.
        writeBytes(first, atOne);
        auto here = LogWriter::open(share_, kLedger, kComputerA, key_);
        auto copy = LogWriter::open(share_, kLedger, kComputerA, key_);
        ASSERT_TRUE(here && copy);
        // In the first case the copy later finds a record 2 it did not write. In the second, the
        // same number 2 holds bytes that here did not write. In the third, the log holds more
        // records than here wrote.
        written.meanwhile(*here, *copy);
        LogWriter& finder = written.hereFinds ? *here : *copy;
        // Whichever writer finds the other's records is refused its next append.
        const auto refused = finder.append({"三"});
        EXPECT_EQ(refused.status().code(), StatusCode::Refused);
        EXPECT_TRUE(finder.foundAnotherWriter());
        // The other writer has found nothing, since its last append matched what it saw.
        EXPECT_FALSE((written.hereFinds ? *copy : *here).foundAnotherWriter());
    }
}

}  // namespace
}  // namespace pennywren::testing
