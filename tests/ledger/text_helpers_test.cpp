/*
 * Exercises the byte-based text and file-name helpers. The cuts and the padding count bytes, not
 * characters, so these cases use multibyte text where a character count would give a different
 * answer. Folder listing is checked against a real temporary folder.
 */
#include "ledger/text_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

// textBefore cuts at the first separator and gives empty text both when the separator is absent
// and when it comes first, so an empty result cannot tell these cases apart.
TEST(TextBefore, EmptyWhenAbsentOrAtTheStart) {
    EXPECT_EQ(textBefore("2010/05/03", "/"), "2010");
    EXPECT_EQ(textBefore("abc", "/"), "");
    EXPECT_EQ(textBefore("/abc", "/"), "");
    EXPECT_EQ(textBefore("早餐/午餐", "/"), "早餐");
}

// textAfter keeps everything after the first separator only, so later separators stay in the
// result: "a--b--c" gives "b--c".
TEST(TextAfter, CutsAfterTheFirstSeparator) {
    EXPECT_EQ(textAfter("2010/05/03", "/"), "05/03");
    EXPECT_EQ(textAfter("a--b--c", "--"), "b--c");
    // Without the separator, as many leading bytes go as the separator is long.
    EXPECT_EQ(textAfter("abcdef", "//"), "cdef");
    EXPECT_EQ(textAfter("奶粉尿布", "//"), "粉尿布");  // one hanzi is two bytes
    // The separator "之乎" is four bytes long, so with no match four bytes, i.e. two characters, are
    // dropped from the front.
    EXPECT_EQ(textAfter("奶粉尿布", "之乎"), "尿布");
}

// padRight appends spaces up to a width in bytes: "支出" is 4 bytes, so width 5 adds one space. Text
// already longer than the width, such as "收入金额" (8 bytes against 6), is returned whole and not
// cut.
TEST(PadRight, CountsWidthsInGbkBytes) {
    EXPECT_EQ(padRight("支出", 5), "支出 ");
    EXPECT_EQ(padRight("ab", 4), "ab  ");
    EXPECT_EQ(padRight("收入金额", 6), "收入金额");
    EXPECT_EQ(padRight("", 2), "  ");
}

// The file name is cut after the last backslash or slash, whichever the path uses. The extension
// starts at the last dot, and extensionOf keeps its letter case.
TEST(FileNames, CutAtEitherSeparator) {
    EXPECT_EQ(fileNamePart("D:\\x\\Data\\baby.mdb"), "baby.mdb");
    EXPECT_EQ(fileNamePart("/home/a/Data/baby.mdb"), "baby.mdb");
    EXPECT_EQ(fileNamePart("baby.mdb"), "baby.mdb");
    EXPECT_EQ(stripExtension("baby.mdb"), "baby");
    EXPECT_EQ(stripExtension("a.b.mdb"), "a.b");
    EXPECT_EQ(stripExtension("收支帐目1.mdb"), "收支帐目1");
    EXPECT_EQ(stripExtension("noext"), "noext");
    EXPECT_EQ(extensionOf("a.b.MDB"), "MDB");
    EXPECT_EQ(extensionOf("noext"), "");
    EXPECT_EQ(withBackslash("/data"), "/data/");
    EXPECT_EQ(withBackslash("/data/"), "/data/");
}

// The pattern "*.mdb" matches regardless of case and only against the last extension, so
// "d.mdb.bak" and the folder "sub.mdb" are left out. Results are full paths in name order. "*.*"
// matches the four files with any extension but not "noext", and a missing folder gives an empty
// list rather than an error.
TEST(ListFilesWithExtension, MatchesExtensionsRegardlessOfCase) {
    testing::TempFolder folder;
    for (const char* name : {"b.mdb", "a.MDB", "c.txt", "noext", "d.mdb.bak"}) {
        testing::writeBytes(folder.file(name), "x");
    }
    std::filesystem::create_directory(folder.file("sub.mdb"));

    const std::string base = folder.path() + "/";
    EXPECT_EQ(listFilesWithExtension(folder.path(), "*.mdb"),
              (std::vector<std::string>{base + "a.MDB", base + "b.mdb"}));
    EXPECT_EQ(listFilesWithExtension(folder.path(), "*.*").size(), 4u);
    EXPECT_TRUE(listFilesWithExtension(folder.file("missing"), "*.mdb").empty());
}

}  // namespace
}  // namespace pennywren
