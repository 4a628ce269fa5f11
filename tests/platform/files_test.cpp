#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

TEST(Files, AnAtomicWriteReplacesTheFileThroughALinkAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string real = folder.file("real.ini");
    const std::string link = folder.file("link.ini");
    writeBytes(real, "old");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));  // the link stays a link
    EXPECT_EQ(readBytes(real), "new");

    const std::string dangling = folder.file("dangling.ini");
    ASSERT_EQ(::symlink(folder.file("gone.ini").c_str(), dangling.c_str()), 0);
    EXPECT_EQ(writeFileAtomically(dangling, "x").code(), StatusCode::NotFound);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));

    // A name of 250 bytes still leaves room for the temporary file's name.
    const std::string longName = folder.file(std::string(246, 'n') + ".mdb");
    ASSERT_TRUE(writeFileAtomically(longName, "long"));
    EXPECT_EQ(readBytes(longName), "long");
    ASSERT_TRUE(createFileWith(longName + "x", "new"));

    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 5u);  // real, link, dangling and the two long names
}

TEST(Files, CreatingNeverReplacesWhatIsThere) {
    TempFolder folder;
    const std::string existing = folder.file("a.mdb");
    writeBytes(existing, "mine");
    EXPECT_EQ(createFileWith(existing, "template").code(), StatusCode::Refused);
    EXPECT_EQ(readBytes(existing), "mine");

    const std::string dangling = folder.file("b.mdb");
    ASSERT_EQ(::symlink(folder.file("gone.mdb").c_str(), dangling.c_str()), 0);
    EXPECT_FALSE(createFileWith(dangling, "template"));
    EXPECT_TRUE(isDanglingLink(dangling));
    EXPECT_FALSE(fileExists(folder.file("gone.mdb")));

    ASSERT_TRUE(createFileWith(folder.file("c.mdb"), "template"));
    EXPECT_EQ(readBytes(folder.file("c.mdb")), "template");
    EXPECT_FALSE(createFileWith(folder.file("missing/d.mdb"), "template"));
}

TEST(Files, RemovingAMissingFileIsNoFailure) {
    TempFolder folder;
    writeBytes(folder.file("a"), "x");
    EXPECT_TRUE(removeFileIfPresent(folder.file("a")));
    EXPECT_FALSE(fileExists(folder.file("a")));
    EXPECT_TRUE(removeFileIfPresent(folder.file("a")));
}

}  // namespace
}  // namespace pennywren
