/*
 * Tests how a share key is kept on disk. keepShareKey writes it with owner-only permission bits.
 * readKeptShareKey returns it, refuses it once the file's mode lets others read, and reports a
 * missing file as NotFound and a wrongly sized one as Damaged. forgetShareKey removes it.
 */
#include "sharing/share_key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::permissionsOf;
using testing::TempFolder;
using testing::writeBytes;

TEST(ShareKeyFile, TheKeyIsKeptForItsOwnerOnlyAndRefusedWhenOthersCanReadIt) {
    TempFolder temp;
    const std::string path = temp.file("share.key");
    const ShareKey key = *ShareKey::fromStored(std::string(32, 'k'));
    EXPECT_EQ(readKeptShareKey(path).status().code(), StatusCode::NotFound);

    // With the umask cleared, a 0600 result can only come from keepShareKey setting the mode
    // itself, not from the process default. The old mask is put back right after.
    const mode_t before = ::umask(0);
    const Status kept = keepShareKey(path, key);
    ::umask(before);
    ASSERT_TRUE(kept) << kept.message();
    EXPECT_EQ(permissionsOf(path), 0600u);
    EXPECT_EQ(readKeptShareKey(path)->stored(), key.stored());

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const auto refused = readKeptShareKey(path);
    EXPECT_EQ(refused.status().code(), StatusCode::Refused);
    // The refusal message carries the file's actual mode, here 0644.
    EXPECT_NE(refused.status().message().find("0644"), std::string::npos);
    // Keeping it again replaces the readable file with a private one.
    const ShareKey other = *ShareKey::fromStored(std::string(32, 'o'));
    ASSERT_TRUE(keepShareKey(path, other));
    EXPECT_EQ(permissionsOf(path), 0600u);
    EXPECT_EQ(readKeptShareKey(path)->stored(), other.stored());
    // Only share.key may remain in the folder after the private file replaces the readable one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left beside it

    ASSERT_TRUE(forgetShareKey(path));
    EXPECT_EQ(readKeptShareKey(path).status().code(), StatusCode::NotFound);
    // Forgetting a key that is already gone still succeeds.
    EXPECT_TRUE(forgetShareKey(path));
}

TEST(ShareKeyFile, AKeyOfTheWrongLengthIsDamaged) {
    TempFolder temp;
    // Lengths 0, 31 and 33 bracket the 32 bytes of a stored key. Each file is set to owner-only,
    // so the length alone must cause Damaged.
    for (const std::string& bytes : {std::string(), std::string(31, 'k'), std::string(33, 'k')}) {
        const std::string path = temp.file("share.key");
        writeBytes(path, bytes);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(readKeptShareKey(path).status().code(), StatusCode::Damaged) << bytes.size();
    }
}

}  // namespace
}  // namespace pennywren
