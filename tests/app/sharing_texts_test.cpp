/*
 * Tests the texts the sharing screens show: the one-line status, a computer's display name, the
 * last-change time, the merged problem list and the steps for joining from another computer. Times
 * are turned into local clock text, so the fixture sets a fixed zone eight hours ahead for each
 * test and restores the caller's TZ afterwards. shareProblems lists merge problems first, then
 * clock warnings, then a write failure. It folds all ignored files into the first one with a count
 * of the rest, and shows a repeated message only once.
 */
#include "app/sharing_texts.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

namespace pennywren {
namespace {

// 2024-05-03 06:05:09 UTC, which is 14:05:09 on the computers of these tests.
constexpr std::int64_t kMay3 = 1714716309000;

class SharingTexts : public ::testing::Test {
  protected:
    // The old TZ is saved before it is overwritten, so TearDown can put it back, or unset it if
    // there was none.
    void SetUp() override {
        if (const char* tz = getenv("TZ")) oldZone_ = tz;
        setenv("TZ", "CST-8", 1);  // eight hours ahead of UTC, without any zone files
        tzset();
    }
    void TearDown() override {
        if (oldZone_) {
            setenv("TZ", oldZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    // Empty when TZ was unset at the start, which TearDown takes as a reason to unset it again.
    std::optional<std::string> oldZone_;
};

TEST_F(SharingTexts, TheLineIsShortAndCountsTheComputersAndTheProblems) {
    // Ten hours after kMay3, local time passes midnight to 00:05, and only the hour and minute
    // appear. A lastMerge of 0 means no merge yet, and a problem count is added after two spaces.
    const struct {
        std::size_t computers;
        std::int64_t lastMerge;
        bool nothingReceived;
        std::size_t problems;
        const char* line;
    } cases[] = {
        {1, kMay3, false, 0, "已共享: 1 台电脑, 最后合并 14:05"},
        {3, kMay3 + 3600'000 * 10, false, 0, "已共享: 3 台电脑, 最后合并 00:05"},
        {2, 0, false, 0, "已共享: 2 台电脑, 还没有合并"},
        {1, kMay3, true, 0, "已共享: 1 台电脑, 最后合并 14:05, 还没有收到其他电脑的记录"},
        {2, kMay3, false, 3, "已共享: 2 台电脑, 最后合并 14:05  有 3 个问题"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shareLineText(c.computers, c.lastMerge, c.nothingReceived, c.problems), c.line);
    }
    EXPECT_EQ(shareUnreachableText(), "已共享, 但现在无法合并");
}

TEST_F(SharingTexts, ComputersAreNamedAsTheyNamedThemselvesWithTheirLastChange) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const struct {
        // The fields follow ShareComputer's declaration order. A true second field marks this
        // computer and a true fifth a computer that stopped sharing. With an empty name and a
        // false last field, the name falls back to the first eight characters of the id.
        ShareComputer computer;
        const char* shown;
    } cases[] = {
        {{id, true, 0, "厨房的电脑", false, true}, "厨房的电脑 (这台电脑)"},
        {{id, false, 0, "爸爸的笔记本", false, true}, "爸爸的笔记本"},
        {{id, false, 0, "爸爸的笔记本", true, true}, "爸爸的笔记本 (已停止共享)"},
        {{id, false, 0, "", false, false}, "电脑 01234567"},  // before its name arrived
    };
    for (const auto& c : cases) EXPECT_EQ(computerName(c.computer), c.shown);
    // Unlike the status line, lastChangeText shows the full local date with seconds, and 0 gives
    // the no-change-yet text.
    EXPECT_EQ(lastChangeText(kMay3), "2024/05/03 14:05:09");
    EXPECT_EQ(lastChangeText(0), "还没有修改");
}

TEST_F(SharingTexts, ProblemsComeFirstOnceEachAndPassedOverFilesAreCounted) {
    using Problems = std::vector<std::string>;
    MergeReport merged;
    EXPECT_EQ(shareProblems(merged, ""), Problems{});
    merged.ignored = {"同步中的临时文件, 已忽略: b/x.tmp"};
    EXPECT_EQ(shareProblems(merged, ""), Problems{"同步中的临时文件, 已忽略: b/x.tmp"});
    merged.ignored.push_back("同步冲突产生的副本, 已忽略: b/y");
    merged.ignored.push_back("不是共享记录的文件, 已忽略: b/z");
    merged.problems = {"电脑 bbbbbbbb: 第 3 条: 无法打开"};
    merged.clockAhead = {"电脑 cccccccc 的时钟比这台电脑快约 400 天"};
    // The order is merge problems, then clock warnings, then the write failure, and last the first
    // ignored file with "2 more" for the other two.
    EXPECT_EQ(
        shareProblems(merged, "无法写入共享文件夹 /s: 磁盘已满"),
        (Problems{"电脑 bbbbbbbb: 第 3 条: 无法打开", "电脑 cccccccc 的时钟比这台电脑快约 400 天",
                  "无法写入共享文件夹 /s: 磁盘已满",
                  "同步中的临时文件, 已忽略: b/x.tmp (另有 2 个)"}));
    // The merge sends what a write could not and fails alike: told once.
    merged = {};
    // The merge reports the same write failure that is also passed in, and it must appear only
    // once.
    merged.problems = {"无法写入共享文件夹 /s: 磁盘已满"};
    EXPECT_EQ(shareProblems(merged, "无法写入共享文件夹 /s: 磁盘已满"),
              Problems{"无法写入共享文件夹 /s: 磁盘已满"});
}

TEST_F(SharingTexts, TheOtherComputersStepsNameTheFolderToShareAndTheJoinButton) {
    // Only the parent folder is named as the folder to share, but the share folder's own name must
    // still appear in the steps.
    const std::string steps = otherComputerSteps("/home/u/Sync/Pennywren-0a1b");
    EXPECT_NE(steps.find("安装 Syncthing"), std::string::npos) << steps;
    EXPECT_NE(steps.find("共享这个文件夹: /home/u/Sync\n"), std::string::npos) << steps;
    EXPECT_NE(steps.find("Pennywren-0a1b"), std::string::npos) << steps;
    EXPECT_NE(steps.find("\"加入共享帐本...\""), std::string::npos) << steps;
    EXPECT_NE(steps.find("共享密码"), std::string::npos) << steps;
}

}  // namespace
}  // namespace pennywren
