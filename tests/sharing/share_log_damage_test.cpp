#include <gtest/gtest.h>

#include <filesystem>

#include "share_log_fixture.h"
#include "sharing/share_log.h"

namespace pennywren::testing {
namespace {

namespace fs = std::filesystem;

using ShareLogDamage = ShareLogTest;

std::size_t recordBytes(const std::string& payload) { return 4 + 8 + 24 + payload.size() + 16; }

std::string damagedMessage(int record) {
    return std::string("共享记录被改动或损坏, 没有合并: ") + kComputerA + "/00000001.log 第 " +
           std::to_string(record) + " 条";
}

TEST_F(ShareLogDamage, OneChangedByteAnywhereInARecordStopsTheReadThere) {
    const std::vector<std::string> payloads{"第一条", "第二条: 支出 12.50", "第三条"};
    write(kComputerA, payloads);
    const std::string path = segment(kComputerA, 1);
    const std::string whole = readBytes(path);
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

        const auto first = read(kComputerA);
        ASSERT_TRUE(first) << first.status().message();
        EXPECT_EQ(payloadsOf(*first), std::vector<std::string>{payloads[0]});
        EXPECT_EQ(first->next, (LogPosition{1, second, 2}));
        const auto stopped = read(kComputerA, first->next);
        EXPECT_EQ(stopped.status().code(), StatusCode::Damaged);
        EXPECT_EQ(stopped.status().message(), damagedMessage(2));
    }

    // The writer does not go on after a last record it cannot open.
    std::string changed = whole;
    changed.back() = static_cast<char>(changed.back() ^ 0x01);
    writeBytes(path, changed);
    EXPECT_EQ(read(kComputerA, {1, secondEnd, 3}).status().message(), damagedMessage(3));
    EXPECT_EQ(LogWriter::open(share_, kLedger, kComputerA, key_).status().code(),
              StatusCode::Damaged);
}

TEST_F(ShareLogDamage, ARecordReadAsAnotherComputersOrLedgersOrWithAnotherKeyIsRefused) {
    write(kComputerA, {"甲的记录"});
    write(kComputerB, {"乙的记录"});
    // A's log copied into B's folder, where B's first record would be.
    fs::copy_file(segment(kComputerA, 1), segment(kComputerB, 1),
                  fs::copy_options::overwrite_existing);
    const auto moved = read(kComputerB);
    EXPECT_EQ(moved.status().code(), StatusCode::Damaged);
    EXPECT_NE(moved.status().message().find(std::string(kComputerB) + "/00000001.log 第 1 条"),
              std::string::npos);

    const auto otherLedger =
        readLog(share_, "fedcba9876543210fedcba9876543210", kComputerA, key_, {}, 10);
    EXPECT_EQ(otherLedger.status().message(), damagedMessage(1));
    const ShareKey otherKey = *ShareKey::fromStored(std::string(32, 'o'));
    const auto wrongKey = readLog(share_, kLedger, kComputerA, otherKey, {}, 10);
    EXPECT_EQ(wrongKey.status().message(), damagedMessage(1));
}

TEST_F(ShareLogDamage, AGapInTheNumbersOrAFileGrownShorterIsDamaged) {
    write(kComputerA, {"一", "二", "三"});
    const std::string path = segment(kComputerA, 1);
    const std::string whole = readBytes(path);
    const std::size_t size = recordBytes("一");

    writeBytes(path, whole.substr(0, size) + whole.substr(2 * size));  // the second taken out
    const auto first = read(kComputerA);
    ASSERT_TRUE(first);
    EXPECT_EQ(payloadsOf(*first), std::vector<std::string>{"一"});
    const auto gap = read(kComputerA, first->next);
    EXPECT_EQ(gap.status().code(), StatusCode::Damaged);
    EXPECT_EQ(gap.status().message(), std::string("共享记录缺少第 2 至 2 号, 没有合并: ") +
                                          kComputerA + "/00000001.log 第 2 条");

    writeBytes(path, whole);
    const auto all = read(kComputerA);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->records.size(), 3u);
    writeBytes(path, whole.substr(0, size));
    EXPECT_EQ(read(kComputerA, all->next).status().code(), StatusCode::Damaged);
}

}  // namespace
}  // namespace pennywren::testing
