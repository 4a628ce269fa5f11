/*
 * Tests LogWriter and readLog on sound logs. Records keep their sequence across appends,
 * reopenings and segments, and a reader can stop and resume from the LogPosition it was given. A
 * cut record waits until it arrives or a writer has gone on past it. Stray files in a computer's
 * folder are ignored and named, and a share's computers are its id-named folders. A failed or
 * refused append leaves no bytes behind. The expected values treat a LogPosition as segment, byte
 * offset and next sequence.
 */
#include "sharing/share_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "share_log_fixture.h"

namespace pennywren::testing {
namespace {

namespace fs = std::filesystem;

// The bytes a record of the payload takes: length, sequence, nonce, sealed payload, tag.
std::size_t recordBytes(const std::string& payload) { return 4 + 8 + 24 + payload.size() + 16; }

using ShareLog = ShareLogTest;

TEST_F(ShareLog, RecordsComeBackInOrderAcrossSegmentsAndReopenings) {
    // After this payload the writer starts segment 2, as the check below shows.
    const std::string big((16u << 20) + 1, 'x');  // fills the first segment
    // The big payload is named, never printed, in a failure.
    const auto shown = [&](const std::string& payload) {
        return payload == big ? "big" : payload.size() > 100 ? "other big" : payload;
    };
    {
        auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
        ASSERT_TRUE(writer) << writer.status().message();
        EXPECT_EQ(writer->lastSequence(), 0u);
        // append returns the last sequence given, and the empty string is a record of its own,
        // number 2.
        EXPECT_EQ(*writer->append({"一", "", "三"}), 3u);
        // Appending no payloads writes nothing and returns the last number, 3.
        EXPECT_EQ(*writer->append({}), 3u);
        EXPECT_EQ(*writer->append({big}), 4u);
        EXPECT_EQ(*writer->append({"五"}), 5u);
        EXPECT_EQ(writer->lastSequence(), 5u);
    }
    EXPECT_TRUE(fs::exists(segment(kComputerA, 2)));
    const auto firstSegmentSize = fs::file_size(segment(kComputerA, 1));
    {
        auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
        ASSERT_TRUE(writer);
        EXPECT_EQ(writer->lastSequence(), 5u);
        EXPECT_EQ(*writer->append({"六", "七"}), 7u);
    }
    // Reopening goes on in segment 2: segment 1 keeps its size and no segment 3 is made.
    EXPECT_EQ(fs::file_size(segment(kComputerA, 1)), firstSegmentSize);
    EXPECT_FALSE(fs::exists(segment(kComputerA, 3)));

    // Read two at a time, as a reader that stops and comes back would.
    std::vector<std::string> payloads;
    // Starts at the default position, the start of the log. Each read's next is where the
    // following read begins.
    std::vector<LogPosition> positions{{}};
    for (;;) {
        const auto read = this->read(kComputerA, positions.back(), 2);
        ASSERT_TRUE(read) << read.status().message();
        // An empty read means the end of the log.
        if (read->records.empty()) break;
        for (const LogRecord& record : read->records) {
            // Sequences run 1 to 7 with no gap across both segments.
            EXPECT_EQ(record.sequence, payloads.size() + 1);
            payloads.push_back(shown(record.payload));
        }
        EXPECT_TRUE(read->ignored.empty());
        EXPECT_GT(read->next, positions.back());
        positions.push_back(read->next);
    }
    EXPECT_EQ(payloads, (std::vector<std::string>{"一", "", "三", "big", "五", "六", "七"}));
    // The end is segment 2 at its full size, with 8 as the next expected number.
    const LogPosition end{2, fs::file_size(segment(kComputerA, 2)), 8};
    EXPECT_EQ(positions.back(), end);
    // Reading at the end returns that same position.
    EXPECT_EQ(read(kComputerA, end)->next, end);

    // Reading again from an old position gives the same records again.
    const auto again = read(kComputerA, positions[1], 2);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->records.size(), 2u);
    EXPECT_EQ(again->records[0].payload, "三");
    EXPECT_EQ(shown(again->records[1].payload), "big");
    EXPECT_EQ(again->next, positions[2]);
    const auto rest = read(kComputerA, positions[2]);
    ASSERT_TRUE(rest);
    EXPECT_EQ(payloadsOf(*rest), (std::vector<std::string>{"五", "六", "七"}));
    EXPECT_EQ(rest->next, end);
}

TEST_F(ShareLog, ARecordCutShortWaitsUntilItArrivesOrTheWriterHasGoneOnWithoutIt) {
    const std::string third = "第三条记录";
    // Cut in the length, the sequence, the nonce and the tag.
    for (const std::size_t kept :
         {std::size_t{2}, std::size_t{7}, std::size_t{20}, recordBytes(third) - 1}) {
        SCOPED_TRACE(kept);
        // Each cut starts over from an empty folder.
        fs::remove_all(share_ + "/" + kComputerA);
        write(kComputerA, {"一", "二", third});
        const std::string path = segment(kComputerA, 1);
        const std::string whole = readBytes(path);
        // The third record is last in the file, so it starts recordBytes(third) bytes before the
        // end.
        const std::size_t thirdStart = whole.size() - recordBytes(third);
        fs::resize_file(path, thirdStart + kept);

        const auto before = read(kComputerA);
        ASSERT_TRUE(before);
        EXPECT_EQ(payloadsOf(*before), (std::vector<std::string>{"一", "二"}));
        // The reader stops in front of the cut record and expects number 3 there.
        const LogPosition waiting{1, thirdStart, 3};
        EXPECT_EQ(before->next, waiting);
        // Read again while the record is still cut, it gives nothing and ignores nothing.
        EXPECT_TRUE(read(kComputerA, waiting)->records.empty());
        EXPECT_TRUE(read(kComputerA, waiting)->ignored.empty());

        // The rest of the file arrives.
        writeBytes(path, whole);
        EXPECT_EQ(payloadsOf(*read(kComputerA, waiting)), std::vector<std::string>{third});

        // Or the writer crashed there and goes on after the cut bytes, never over them.
        fs::resize_file(path, thirdStart + kept);
        const std::string cut = readBytes(path);
        auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
        ASSERT_TRUE(writer);
        // The cut third is not counted, so the last number is 2.
        EXPECT_EQ(writer->lastSequence(), 2u);
        EXPECT_EQ(*writer->append({"新的第三条"}), 3u);
        // The cut file is left byte for byte; the new record goes to segment 2, as the position
        // below shows.
        EXPECT_EQ(readBytes(path), cut);
        const auto after = read(kComputerA, waiting);
        ASSERT_TRUE(after);
        EXPECT_EQ(payloadsOf(*after), std::vector<std::string>{"新的第三条"});
        // The cut bytes in segment 1 are named once in ignored.
        ASSERT_EQ(after->ignored.size(), 1u);
        EXPECT_NE(after->ignored[0].find(std::string(kComputerA) + "/00000001.log"),
                  std::string::npos);
        // The reader ends in segment 2 after the one new record and expects 4.
        EXPECT_EQ(after->next, (LogPosition{2, recordBytes("新的第三条"), 4}));
    }
}

// A sync engine may bring a new segment before the last version of the one
// before it: what follows in the older file is still to come.
TEST_F(ShareLog, ASegmentThatArrivesBeforeTheEndOfTheOneBeforeItWaits) {
    write(kComputerA, {"1", "2", "3", "4"});
    const std::string path = segment(kComputerA, 1);
    // Taking 3 bytes off the end cuts into the fourth record's tag.
    fs::resize_file(path, fs::file_size(path) - 3);  // the fourth cut by a crash
    // The reopened writer gives "4'" number 4 in a new segment, so segment 1 keeps its cut bytes.
    write(kComputerA, {"4'"});
    const std::string final = readBytes(path);
    const std::size_t endOfSecond = 2 * recordBytes("1");
    const LogPosition waiting{1, endOfSecond, 3};

    // A record with a 1-byte payload is 53 bytes long. The older copies end at byte 106, after
    // record 2, or 30 bytes into record 3, inside its nonce.
    for (const std::size_t older : {endOfSecond, endOfSecond + 30}) {
        SCOPED_TRACE(older);
        writeBytes(path, final.substr(0, older));
        const auto read = this->read(kComputerA);
        ASSERT_TRUE(read) << read.status().message();
        // Segment 2 begins at 4, so 3 is still owed by segment 1, and the reader waits rather than
        // skipping it.
        EXPECT_EQ(payloadsOf(*read), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(read->next, waiting);
        EXPECT_TRUE(this->read(kComputerA, waiting)->records.empty());
    }
    writeBytes(path, final);
    const auto read = this->read(kComputerA, waiting);
    ASSERT_TRUE(read);
    // Once the file is whole, 3 comes from segment 1 and 4' from segment 2.
    EXPECT_EQ(payloadsOf(*read), (std::vector<std::string>{"3", "4'"}));
    EXPECT_EQ(read->ignored.size(), 1u);  // the cut fourth
}

TEST_F(ShareLog, FilesASyncEngineLeavesInTheFolderAreIgnoredAndNamed) {
    write(kComputerA, {"一"});
    const std::string folder = share_ + "/" + kComputerA + "/";
    const std::string segment1 = readBytes(segment(kComputerA, 1));
    const std::pair<std::string, std::string> files[] = {
        {".syncthing.00000002.log.tmp", "临时文件"},
        {"00000002.log.part", "临时文件"},
        {"~00000002.log", "临时文件"},
        {"00000001.sync-conflict-20240101-120000-ABCDEFG.log", "冲突"},
        {"00000001 (conflicted copy 2024-01-01).log", "冲突"},
        {"00000002.LOG", "不是共享记录"},
        {"2.log", "不是共享记录"},
        {"00000000.log", "不是共享记录"},
        {"notes.txt", "不是共享记录"},
    };
    // Every stray file holds segment 1's bytes, so only its name decides that it is not read.
    for (const auto& [name, kind] : files) writeBytes(folder + name, segment1);

    auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
    ASSERT_TRUE(writer);
    EXPECT_EQ(*writer->append({"二"}), 2u);
    // The writer ignores the strays as well and keeps appending to segment 1.
    EXPECT_FALSE(fs::exists(segment(kComputerA, 2)));

    const auto read = this->read(kComputerA);
    ASSERT_TRUE(read) << read.status().message();
    EXPECT_EQ(payloadsOf(*read), (std::vector<std::string>{"一", "二"}));
    // Each stray file gives exactly one note. The note ends with computer/name and holds its kind:
    // temporary file, conflict, or not a share record.
    ASSERT_EQ(read->ignored.size(), std::size(files));
    for (const auto& [name, kind] : files) {
        const std::string shown = std::string(kComputerA) + "/" + name;
        const auto note =
            std::find_if(read->ignored.begin(), read->ignored.end(),
                         [&](const std::string& text) { return text.ends_with(shown); });
        ASSERT_NE(note, read->ignored.end()) << name;
        EXPECT_NE(note->find(kind), std::string::npos) << *note;
    }
}

TEST_F(ShareLog, TheComputersOfAShareAreItsFoldersNamedByAnId) {
    EXPECT_TRUE(listShareComputers(share_).empty());
    // Reading a computer with no folder from any position gives nothing and the default position.
    const auto nothingYet = read(kComputerB, {1, 0, 1});
    ASSERT_TRUE(nothingYet);
    EXPECT_TRUE(nothingYet->records.empty());
    EXPECT_EQ(nothingYet->next, LogPosition{});

    write(kComputerB, {"b"});
    write(kComputerA, {"a"});
    fs::create_directory(share_ + "/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    fs::create_directory(share_ + "/.stversions");
    writeBytes(share_ + "/cccccccccccccccccccccccccccccccc", "");
    writeBytes(share_ + "/pennywren-share.ini", "");
    // Only lowercase 32-character folders count; the upper-case folder, the dot folder and the
    // plain files are left out. A comes before B although B was written first.
    EXPECT_EQ(listShareComputers(share_), (std::vector<std::string>{kComputerA, kComputerB}));
}

// The file size limit makes the write stop part way, as a full disk would.
TEST_F(ShareLog, AnAppendThatFailsPartWayLeavesNoneOfItsRecords) {
    auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->append({"一", "二"}));
    const std::string path = segment(kComputerA, 1);
    const std::string before = readBytes(path);

    // With SIGXFSZ ignored, going over the limit makes the write fail with an error instead of
    // ending the process. The limit and the handler are restored right after.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    limit.rlim_cur = before.size() + recordBytes("三") + 20;  // the third fits, the fourth not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto failed = writer->append({"三", "四"});
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    // The append fails as IoError even though the third record alone would fit. The last number
    // stays 2 and the file keeps its earlier bytes.
    EXPECT_EQ(failed.status().code(), StatusCode::IoError);
    EXPECT_EQ(writer->lastSequence(), 2u);
    EXPECT_EQ(readBytes(path), before);
    // None of the failed append was kept, so number 3 is given again.
    EXPECT_EQ(*writer->append({"三'"}), 3u);
    EXPECT_EQ(payloadsOf(*read(kComputerA)), (std::vector<std::string>{"一", "二", "三'"}));
}

TEST_F(ShareLog, AWriterIsRefusedWhatWouldGoAstray) {
    // A share on a disk that is not there is not made again on this one.
    const auto unplugged = LogWriter::open(temp_.file("gone"), kLedger, kComputerA, key_);
    // A share folder that does not exist gives NotFound and is not created.
    EXPECT_EQ(unplugged.status().code(), StatusCode::NotFound);
    EXPECT_FALSE(fs::exists(temp_.file("gone")));
    // An id with a path step or upper-case letters is refused by both the writer and the reader.
    for (const std::string& computer : {std::string("../aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
                                        std::string("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")}) {
        EXPECT_EQ(LogWriter::open(share_, kLedger, computer, key_).status().code(),
                  StatusCode::Refused);
        EXPECT_EQ(readLog(share_, kLedger, computer, key_, {}, 1).status().code(),
                  StatusCode::Refused);
    }

    auto writer = LogWriter::open(share_, kLedger, kComputerA, key_);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->append({"一"}));
    const auto size = fs::file_size(segment(kComputerA, 1));
    // A batch with one payload over kMaxPayloadBytes is refused whole, so even the valid first
    // payload is not written.
    const auto tooBig = writer->append({"二", std::string(kMaxPayloadBytes + 1, 'x')});
    EXPECT_EQ(tooBig.status().code(), StatusCode::Refused);
    EXPECT_EQ(writer->lastSequence(), 1u);
    EXPECT_EQ(fs::file_size(segment(kComputerA, 1)), size);
}

}  // namespace
}  // namespace pennywren::testing
