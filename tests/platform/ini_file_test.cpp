#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

std::string gb(const std::string& utf8) { return utf8ToGb18030(utf8).value(); }

TEST(IniFile, ReadingAMissingFileGivesTheFallbackAndCreatesNothing) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    EXPECT_EQ(readIniValue(path, "Pennywren", "显示记录", "0"), "0");
    EXPECT_FALSE(fileExists(path));
}

TEST(IniFile, WritingCreatesFileAndSectionInGb18030) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    ASSERT_TRUE(writeIniValue(path, "Pennywren", "显示记录", "1"));
    EXPECT_EQ(readBytes(path), gb("[Pennywren]\n显示记录=1\n"));
    EXPECT_EQ(readIniValue(path, "Pennywren", "显示记录", ""), "1");
}

TEST(IniFile, ReplacesOnlyTheKeysLineAndKeepsEverythingElse) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    const std::string before =
        "; kept comment\r\n"
        "[Update]\r\n"
        "显示记录=other section\r\n"
        "\r\n"
        "[Pennywren]\r\n"
        "  显示记录 = 0 \r\n"
        "位置=3\r\n"
        "\r\n"
        "[Tail]\r\n"
        "x=y";
    writeBytes(path, gb(before));

    ASSERT_TRUE(writeIniValue(path, "pennywren", "显示记录", "2"));
    ASSERT_TRUE(writeIniValue(path, "Pennywren", "切换外观", "真"));
    ASSERT_TRUE(writeIniValue(path, "Tail", "z", "w"));

    EXPECT_EQ(readBytes(path), gb("; kept comment\r\n"
                                  "[Update]\r\n"
                                  "显示记录=other section\r\n"
                                  "\r\n"
                                  "[Pennywren]\r\n"
                                  "显示记录=2\r\n"
                                  "位置=3\r\n"
                                  "切换外观=真\r\n"
                                  "\r\n"
                                  "[Tail]\r\n"
                                  "x=y\r\n"
                                  "z=w\r\n"));
    EXPECT_EQ(readIniValue(path, "Update", "显示记录", ""), "other section");
    EXPECT_EQ(readIniValue(path, "Pennywren", "位置", ""), "3");
}

TEST(IniFile, ValuesOutsideGbkRoundTrip) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    ASSERT_TRUE(writeIniValue(path, "Pennywren", "数据库文件名", "宝宝😀𪚥.mdb"));
    EXPECT_EQ(readIniValue(path, "Pennywren", "数据库文件名", ""), "宝宝😀𪚥.mdb");
}

TEST(IniFile, RefusesLineBreaksAndReportsFailedWrites) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    EXPECT_FALSE(writeIniValue(path, "Pennywren", "k", "a\nb"));
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(writeIniValue(folder.file("missing/settings.ini"), "Pennywren", "k", "v"));
}

}  // namespace
}  // namespace pennywren
