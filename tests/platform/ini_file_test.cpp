/*
 * Tests readIniValue and writeIniValue on files kept in GB18030. Reads never create a file; writes
 * change only the key's own line or add it at the end of its section. Lines that are not valid
 * GB18030 are neither matched nor changed. The gb helper turns UTF-8 literals into the file's
 * bytes, so whole files can be compared byte for byte.
 */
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
    // A new file gets LF line endings, with the section header on the first line and the key after
    // it.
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

    // Section names match regardless of case, so pennywren finds [Pennywren], and the padded line
    // '  显示记录 = 0 ' is found and rewritten as '显示记录=2'.
    ASSERT_TRUE(writeIniValue(path, "pennywren", "显示记录", "2"));
    // A new key goes after the section's last key, before the blank line, and takes the file's
    // CRLF ending.
    ASSERT_TRUE(writeIniValue(path, "Pennywren", "切换外观", "真"));
    // The last line of [Tail] had no line break, so CRLF is added to it before z=w.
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
    // The key of the same name in [Update] is left untouched.
    EXPECT_EQ(readIniValue(path, "Update", "显示记录", ""), "other section");
    EXPECT_EQ(readIniValue(path, "Pennywren", "位置", ""), "3");
}

TEST(IniFile, ValuesOutsideGbkRoundTrip) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    ASSERT_TRUE(writeIniValue(path, "Pennywren", "数据库文件名", "宝宝😀𪚥.mdb"));
    EXPECT_EQ(readIniValue(path, "Pennywren", "数据库文件名", ""), "宝宝😀𪚥.mdb");
}

TEST(IniFile, ALineThatIsNoGb18030HidesNothingAndIsKeptByteForByte) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    const struct {
        const char* what;
        std::string before;
    } cases[] = {
        {"another program's section", gb("[Other]\r\n") + "name=\xFF\xFE\x80 junk\r\n" +
                                          gb("[Pennywren]\r\n数据库文件名=a.mdb\r\n")},
        {"a value cut inside a character",
         gb("[Pennywren]\r\n") + "备注=\xC4\r\n" + gb("数据库文件名=a.mdb\r\n")},
        {"a UTF-16 byte-order mark", "\xFF\xFE\r\n" + gb("[Pennywren]\r\n数据库文件名=a.mdb\r\n")},
        {"a broken section name",
         "[\xC4\xFF]\r\nx=1\r\n" + gb("[Pennywren]\r\n数据库文件名=a.mdb\r\n")},
    };
    // In each case the read still finds a.mdb, the rewrite changes only those five bytes, and an
    // added key goes after them, while the bytes that do not decode stay as they were.
    for (const auto& c : cases) {
        writeBytes(path, c.before);
        EXPECT_EQ(readIniValue(path, "Pennywren", "数据库文件名", ""), "a.mdb") << c.what;
        ASSERT_TRUE(writeIniValue(path, "Pennywren", "数据库文件名", "b.mdb")) << c.what;
        std::string expected = c.before;
        // expected swaps the five bytes of a.mdb for b.mdb and keeps the rest of before exactly.
        expected.replace(expected.find("a.mdb"), 5, "b.mdb");
        EXPECT_EQ(readBytes(path), expected) << c.what;
        ASSERT_TRUE(writeIniValue(path, "Pennywren", "显示记录", "1")) << c.what;
        // [Pennywren] is the last section in every case, so the new key ends up at the very end of
        // the file.
        EXPECT_EQ(readBytes(path), expected + gb("显示记录=1\r\n")) << c.what;
    }
    // The last case's x=1 sits under a header that does not decode, and it must not turn up under
    // [Pennywren].
    EXPECT_EQ(readIniValue(path, "Pennywren", "x", "none"), "none");  // the broken section's key
}

TEST(IniFile, ALastLineEndingInALoneCarriageReturnStaysAsItWas) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // The file ends in a lone CR after x=y, and reading still takes x as y.
    writeBytes(path, gb("[Pennywren]\r\n显示记录=0\r\n[Tail]\r\nx=y\r"));
    EXPECT_EQ(readIniValue(path, "Tail", "x", ""), "y");
    ASSERT_TRUE(writeIniValue(path, "Pennywren", "显示记录", "2"));
    // Changing a key in another section leaves that final CR as it was.
    EXPECT_EQ(readBytes(path), gb("[Pennywren]\r\n显示记录=2\r\n[Tail]\r\nx=y\r"));
    ASSERT_TRUE(writeIniValue(path, "Tail", "z", "w"));  // now it needs a whole line break
    EXPECT_EQ(readBytes(path), gb("[Pennywren]\r\n显示记录=2\r\n[Tail]\r\nx=y\r\nz=w\r\n"));
}

TEST(IniFile, RefusesKeysTheFileCannotHold) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // Keys containing '=', keys that start with '[' (even after spaces), empty keys and keys with
    // line breaks are Refused, and the file is not created.
    for (const char* key : {"a=b", "[Other]", " [x", "", "a\nb"}) {
        EXPECT_EQ(writeIniValue(path, "Pennywren", key, "v").code(), StatusCode::Refused) << key;
    }
    EXPECT_FALSE(fileExists(path));
    writeBytes(path, gb("[Pennywren]\na=b=c\n[Other]=1\n"));
    EXPECT_EQ(readIniValue(path, "Pennywren", "[Other]", "none"), "none");
    EXPECT_EQ(readIniValue(path, "Pennywren", "a=b", "none"), "none");
    // A line splits at its first '=', so 'a=b=c' reads as key a with value b=c, and keys that
    // cannot be written are not found either.
    EXPECT_EQ(readIniValue(path, "Pennywren", "a", "none"), "b=c");
}

TEST(IniFile, RefusesLineBreaksAndReportsFailedWrites) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // A value with a line break is refused before any file is made.
    EXPECT_FALSE(writeIniValue(path, "Pennywren", "k", "a\nb"));
    EXPECT_FALSE(fileExists(path));
    // A missing parent folder is reported as a failure; it is not created.
    EXPECT_FALSE(writeIniValue(folder.file("missing/settings.ini"), "Pennywren", "k", "v"));
}

}  // namespace
}  // namespace pennywren
