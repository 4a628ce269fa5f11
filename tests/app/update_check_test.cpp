/*
 * Tests the update check. parseUpdateInfo reads the latest version, download link, forced versions
 * and announcement from the product's own section of a GB18030 INI text, and gives empty fields
 * for anything else. Versions compare as decimal numbers, and a check is due at most once per
 * calendar day. The info is fetched only over HTTPS against the given CA file, and
 * writeUpdateHandOver stores the window title, save folder and remote file in a section of an INI
 * file.
 */
#include "app/update_check.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/ini_file.h"
#include "support/https_server.h"

namespace pennywren {
namespace {

using testing::LocalHttpsServer;
using testing::TempFolder;

// Another product's section comes first, to show that only the named section is read.
const std::string kText =
    "[其他]\r\n最新版本号=9.9\r\n"
    "[Pennywren]\r\n最新版本号=6.1\r\n最新版下载地址=https://example.org/p.deb\r\n"
    "强制升级的版本号=/5.0/6.0/\r\n公告=[升级提示] 新版本 "
    "6.1\r\n公告地址=https://example.org/n\r\n";

TEST(UpdateInfo, IsReadFromTheProductsSectionInGbk) {
    const UpdateInfo info = parseUpdateInfo(utf8ToGb18030(kText).value(), "Pennywren");
    EXPECT_EQ(info.latestVersion, "6.1");
    EXPECT_EQ(info.downloadUrl, "https://example.org/p.deb");
    EXPECT_EQ(info.forcedVersions, "/5.0/6.0/");
    EXPECT_EQ(info.announcement, "[升级提示] 新版本 6.1");
    EXPECT_EQ(info.announcementUrl, "https://example.org/n");
    // The current version must match a whole slash-delimited item of the forced list, so "6" does
    // not match "/6.0/".
    EXPECT_TRUE(mustUpdate(info, "6.0"));
    EXPECT_FALSE(mustUpdate(info, "6"));
    // The announcement carrying the bracketed upgrade tag counts as an update notice, while an
    // ordinary greeting does not.
    EXPECT_TRUE(isUpdateNotice(info.announcement));
    EXPECT_FALSE(isUpdateNotice("六一快乐"));
    // An error page parsed as update info gives an empty version, which is never newer.
    const UpdateInfo nothing = parseUpdateInfo("<html>502 Bad Gateway</html>", "Pennywren");
    EXPECT_EQ(nothing.latestVersion, "");
    EXPECT_FALSE(isNewerVersion(nothing.latestVersion, "6.0"));
}

TEST(UpdateInfo, VersionsCompareAsDecimalNumbers) {
    // As decimals 6.10 equals 6.1 and so is not newer than 6.9. A non-number is never newer, and a
    // difference past the compared precision is ignored.
    const struct {
        const char* latest;
        const char* current;
        bool newer;
    } cases[] = {
        {"6.1", "6.0", true}, {"6.0", "6.0", false}, {"6.10", "6.9", false},
        {"7", "6.9", true},   {"abc", "6.0", false}, {"6.0000000001", "6.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNewerVersion(c.latest, c.current), c.newer) << c.latest << " " << c.current;
    }
    EXPECT_EQ(updateQuestion("6.1", "6.0"),
              "网上最新的版本号为:V6.1\r\n您正使用的版本号为:V6.0\r\n\r\n是否更新?");
}

TEST(UpdateInfo, IsCheckedOnceADay) {
    TempFolder folder;
    const Settings settings(folder.file("settings.ini"), "Pennywren");
    // A check is due before any is recorded, not due later the same day, and due again from
    // midnight of the next day.
    EXPECT_TRUE(updateCheckDue(settings, {2010, 5, 19, 8, 0, 0}));
    recordUpdateCheck(settings, {2010, 5, 19, 8, 0, 0});
    EXPECT_FALSE(updateCheckDue(settings, {2010, 5, 19, 23, 0, 0}));
    EXPECT_TRUE(updateCheckDue(settings, {2010, 5, 20, 0, 0, 0}));
}

TEST(UpdateInfo, IsFetchedOverHttpsAndTheHandOverWritten) {
    LocalHttpsServer server;
    server.serve("homever.txt", utf8ToGb18030(kText).value());
    FetchLimits limits;
    limits.caFile = server.caFile();
    EXPECT_EQ(fetchUpdateInfo(server.url("homever.txt"), "Pennywren", limits)->latestVersion,
              "6.1");
    // A plain http URL is refused even though the limits are otherwise the same.
    EXPECT_FALSE(fetchUpdateInfo("http://127.0.0.1/homever.txt", "Pennywren", limits));

    TempFolder folder;
    const std::string handOver = folder.file("Tarnwell.txt");
    // Each value is read back from the section and key it was written under.
    ASSERT_TRUE(writeUpdateHandOver(handOver, "Pennywren", "/home/a/下载/", "https://e.org/p.deb"));
    EXPECT_EQ(readIniValue(handOver, "软件升级", "窗口标题", ""), "Pennywren");
    EXPECT_EQ(readIniValue(handOver, "软件升级", "文件保存", ""), "/home/a/下载/");
    EXPECT_EQ(readIniValue(handOver, "软件升级", "远程文件", ""), "https://e.org/p.deb");
}

}  // namespace
}  // namespace pennywren
