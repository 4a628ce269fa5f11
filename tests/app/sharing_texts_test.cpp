#include "app/sharing_texts.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace pennywren {
namespace {

// 2024-05-03 06:05:09 UTC, which is 14:05:09 on the computers of these tests.
constexpr std::int64_t kMay3 = 1714716309000;

class SharingTexts : public ::testing::Test {
  protected:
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
    std::optional<std::string> oldZone_;
};

TEST_F(SharingTexts, TheLineCountsTheComputersAndTellsTheLastMergeInLocalTime) {
    const struct {
        std::size_t computers;
        std::int64_t lastMerge;
        const char* problem;
        const char* line;
    } cases[] = {
        {1, kMay3, "", "已共享: 1 台电脑, 最后合并 14:05"},
        {3, kMay3 + 3600'000 * 10, "", "已共享: 3 台电脑, 最后合并 00:05"},
        {2, 0, "", "已共享: 2 台电脑, 还没有合并"},
        {2, kMay3, "找不到共享文件夹 /media/u",
         "已共享: 2 台电脑, 最后合并 14:05  找不到共享文件夹 /media/u"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shareLineText(c.computers, c.lastMerge, c.problem), c.line);
    }
    EXPECT_EQ(shareUnreachableText("共享密钥无法使用"), "已共享, 但现在无法合并: 共享密钥无法使用");
}

TEST_F(SharingTexts, ComputersAreNamedWithTheirLastChange) {
    EXPECT_EQ(computerName({"0123456789abcdef0123456789abcdef", true, 0}), "这台电脑");
    EXPECT_EQ(computerName({"0123456789abcdef0123456789abcdef", false, 0}), "电脑 01234567");
    EXPECT_EQ(lastChangeText(kMay3), "2024/05/03 14:05:09");
    EXPECT_EQ(lastChangeText(0), "还没有修改");
}

TEST_F(SharingTexts, ProblemsComeFirstOnceEachAndPassedOverFilesAreCounted) {
    MergeReport merged;
    EXPECT_EQ(shareProblemText(merged, ""), "");
    merged.ignored = {"同步中的临时文件, 已忽略: b/x.tmp"};
    EXPECT_EQ(shareProblemText(merged, ""), "同步中的临时文件, 已忽略: b/x.tmp");
    merged.ignored.push_back("同步冲突产生的副本, 已忽略: b/y");
    merged.ignored.push_back("不是共享记录的文件, 已忽略: b/z");
    merged.problems = {"电脑 bbbbbbbb: 第 3 条: 无法打开"};
    merged.clockAhead = {"电脑 cccccccc 的时钟比这台电脑快约 400 天"};
    EXPECT_EQ(shareProblemText(merged, "无法写入共享文件夹 /s: 磁盘已满"),
              "电脑 bbbbbbbb: 第 3 条: 无法打开; 电脑 cccccccc 的时钟比这台电脑快约 400 天; "
              "无法写入共享文件夹 /s: 磁盘已满; 同步中的临时文件, 已忽略: b/x.tmp (另有 2 个)");
    // The merge sends what a write could not and fails alike: told once.
    merged = {};
    merged.problems = {"无法写入共享文件夹 /s: 磁盘已满"};
    EXPECT_EQ(shareProblemText(merged, "无法写入共享文件夹 /s: 磁盘已满"),
              "无法写入共享文件夹 /s: 磁盘已满");
}

}  // namespace
}  // namespace pennywren
