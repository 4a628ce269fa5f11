/*
 * Exercises the file helpers on a real temporary folder: atomic writes through symbolic links,
 * creation that never overwrites, modes under several umasks, and how folders, link loops and
 * missing files are reported. Each test makes its own TempFolder, so the counts and modes it
 * checks start from an empty folder.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::permissionsOf;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

TEST(Files, AnAtomicWriteReplacesTheFileThroughALinkAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string real = folder.file("real.ini");
    const std::string link = folder.file("link.ini");
    writeBytes(real, "old");
    // link points at real, so the atomic write must follow it and replace real's contents, not
    // swap out the link itself.
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));  // the link stays a link
    EXPECT_EQ(readBytes(real), "new");

    const std::string dangling = folder.file("dangling.ini");
    ASSERT_EQ(::symlink(folder.file("gone.ini").c_str(), dangling.c_str()), 0);
    // A link to a missing target gives NotFound and stays in place, so the write never creates
    // that target through the link.
    EXPECT_EQ(writeFileAtomically(dangling, "x").code(), StatusCode::NotFound);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));

    // A name of 250 bytes still leaves room for the temporary file's name.
    const std::string longName = folder.file(std::string(246, 'n') + ".mdb");
    ASSERT_TRUE(writeFileAtomically(longName, "long"));
    EXPECT_EQ(readBytes(longName), "long");
    // The 251-byte sibling checks createFileWith at the same length, and it is the fifth entry
    // counted below.
    ASSERT_TRUE(createFileWith(longName + "x", "new"));

    std::size_t files = 0;
    // Counting every entry shows that none of the writes left a temporary file in the folder.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 5u);  // real, link, dangling and the two long names
}

TEST(Files, CreatingNeverReplacesWhatIsThere) {
    TempFolder folder;
    const std::string existing = folder.file("a.mdb");
    writeBytes(existing, "mine");
    // The code is Refused rather than a quiet overwrite, and the unchanged content is checked
    // right after.
    EXPECT_EQ(createFileWith(existing, "template").code(), StatusCode::Refused);
    EXPECT_EQ(readBytes(existing), "mine");

    const std::string dangling = folder.file("b.mdb");
    ASSERT_EQ(::symlink(folder.file("gone.mdb").c_str(), dangling.c_str()), 0);
    // Creating through a dangling link fails, and the link's target is not made, so nothing
    // appears outside the named path.
    EXPECT_FALSE(createFileWith(dangling, "template"));
    EXPECT_TRUE(isDanglingLink(dangling));
    EXPECT_FALSE(fileExists(folder.file("gone.mdb")));

    ASSERT_TRUE(createFileWith(folder.file("c.mdb"), "template"));
    EXPECT_EQ(readBytes(folder.file("c.mdb")), "template");
    // A missing parent folder makes the creation fail; the folder is not made along the way.
    EXPECT_FALSE(createFileWith(folder.file("missing/d.mdb"), "template"));
}

TEST(Files, WhatTheProgramMakesIsPrivateWhateverTheUmask) {
    // With masks 000, 022 and 077, folders must still come out 0700 and files 0600, so the modes
    // are set by the helpers and do not follow the umask.
    for (const mode_t mask : {00, 022, 077}) {
        SCOPED_TRACE(mask);
        TempFolder folder;
        const mode_t before = ::umask(mask);
        ASSERT_TRUE(makeFolders(folder.file("a/b")));
        ASSERT_TRUE(writeFileAtomically(folder.file("a/settings.ini"), "x"));
        ASSERT_TRUE(replaceFile(folder.file("a/page.htm"), "x"));
        ASSERT_TRUE(createFileWith(folder.file("a/b/baby.mdb"), "x"));
        auto pieces = AtomicFile::create(folder.file("a/export.csv"));
        ASSERT_TRUE(pieces);
        ASSERT_TRUE(pieces->commit());
        const auto temporary = createTemporaryFile(folder.file("a"));
        ::umask(before);
        ASSERT_TRUE(temporary);

        EXPECT_EQ(permissionsOf(folder.file("a")), 0700u);
        EXPECT_EQ(permissionsOf(folder.file("a/b")), 0700u);
        for (const std::string& file :
             {folder.file("a/settings.ini"), folder.file("a/page.htm"), folder.file("a/b/baby.mdb"),
              folder.file("a/export.csv"), *temporary}) {
            EXPECT_EQ(permissionsOf(file), 0600u) << file;
        }
    }
}

TEST(Files, AFileWrittenOverKeepsTheModeItsOwnerGaveIt) {
    TempFolder folder;
    const std::string shared = folder.file("shared.ini");
    writeBytes(shared, "old");
    // 0640 is wider than the 0600 that new files get, so keeping it after both kinds of write
    // shows the existing mode is carried over.
    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(shared, "new"));
    EXPECT_EQ(permissionsOf(shared), 0640u);
    auto pieces = AtomicFile::create(shared);
    ASSERT_TRUE(pieces);
    ASSERT_TRUE(pieces->commit());
    EXPECT_EQ(permissionsOf(shared), 0640u);
    // A folder that is there keeps its mode too.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    // makeFolders makes only the new child and leaves the existing parent's 0755 as it was.
    ASSERT_TRUE(makeFolders(folder.file("new")));
    EXPECT_EQ(permissionsOf(folder.path()), 0755u);
}

TEST(Files, AFolderWhereAFileShouldBeIsAFailureNotACrash) {
    TempFolder folder;
    // The trailing slash makes settings.ini a folder, and reading it as a file must fail with its
    // path in the message.
    ASSERT_TRUE(makeFolders(folder.file("settings.ini/")));
    const auto read = readWholeFile(folder.file("settings.ini"));
    ASSERT_FALSE(read);
    EXPECT_NE(read.status().message().find(folder.file("settings.ini")), std::string::npos);
}

TEST(Files, ALinkThatLeadsToItselfIsSaidAsWhatItIs) {
    TempFolder folder;
    const std::string loop = folder.file("BabyDiary.mdb");
    // A link to itself makes every lookup of the path fail with ELOOP, including lookups of paths
    // under it.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const Status created = createFileWith(loop, "template");
    const Status written = writeFileAtomically(loop, "x");
    const Status read = readWholeFile(loop).status();
    const Status madeInside = makeFolders(loop + "/Bak");
    for (const Status& failed : {created, written, read, madeInside}) {
        EXPECT_FALSE(failed);
        EXPECT_NE(failed.message().find("符号链接绕成了圈"), std::string::npos) << failed.message();
        EXPECT_NE(failed.message().find(loop), std::string::npos) << failed.message();
        // None of the four messages may say that something already exists (已经).
        EXPECT_EQ(failed.message().find("已经"), std::string::npos) << failed.message();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(loop));  // left as it was
}

TEST(Files, RemovingAMissingFileIsNoFailure) {
    TempFolder folder;
    writeBytes(folder.file("a"), "x");
    EXPECT_TRUE(removeFileIfPresent(folder.file("a")));
    EXPECT_FALSE(fileExists(folder.file("a")));
    // A second removal of the same, now missing, path still succeeds.
    EXPECT_TRUE(removeFileIfPresent(folder.file("a")));
}

}  // namespace
}  // namespace pennywren
