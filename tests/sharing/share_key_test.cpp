/*
 * Tests ShareKey. derive turns a passphrase and a salt of kSaltBytes into a key of kKeyBytes, and
 * fromStored rebuilds a key from those bytes. seal encrypts a payload bound to associated bytes,
 * adding kSealOverheadBytes, and open checks and decrypts it.
 */
#include "sharing/share_key.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

// Any 32 bytes serve as a stored key here; the dereference relies on fromStored accepting them.
ShareKey fixedKey(char fill) { return *ShareKey::fromStored(std::string(32, fill)); }

TEST(ShareKey, ThePassphraseAndTheSaltTogetherMakeTheKey) {
    const std::string salt = ShareKey::newSalt();
    ASSERT_EQ(salt.size(), ShareKey::kSaltBytes);
    EXPECT_NE(ShareKey::newSalt(), salt);
    const auto key = ShareKey::derive("家里的密码", salt);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->stored().size(), ShareKey::kKeyBytes);
    EXPECT_EQ(ShareKey::derive("家里的密码", salt)->stored(), key->stored());
    // A trailing space in the passphrase is enough to give another key.
    EXPECT_NE(ShareKey::derive("家里的密码 ", salt)->stored(), key->stored());
    EXPECT_NE(ShareKey::derive("家里的密码", ShareKey::newSalt())->stored(), key->stored());
    // A salt one byte short is rejected as Damaged rather than used.
    EXPECT_EQ(ShareKey::derive("家里的密码", salt.substr(1)).status().code(), StatusCode::Damaged);

    const auto restored = ShareKey::fromStored(key->stored());
    ASSERT_TRUE(restored);
    // A key rebuilt from its stored bytes opens what the derived key sealed.
    EXPECT_EQ(*restored->open(*key->seal("账目", "a"), "a"), "账目");
    EXPECT_EQ(ShareKey::fromStored(std::string(31, 'k')).status().code(), StatusCode::Damaged);
}

TEST(ShareKey, OnlyTheSameKeyAndAssociatedBytesOpenAnUnchangedSeal) {
    const ShareKey key = fixedKey('k');
    const std::string plain = "支出 12.50 文具";
    const auto sealed = key.seal(plain, "ledger-1");
    ASSERT_TRUE(sealed);
    // The plaintext is 19 UTF-8 bytes, so the sealed text is 19 + kSealOverheadBytes long.
    ASSERT_EQ(sealed->size(), plain.size() + ShareKey::kSealOverheadBytes);
    // None of the plaintext's bytes show in the sealed text.
    EXPECT_EQ(sealed->find("文具"), std::string::npos);
    EXPECT_NE(*key.seal(plain, "ledger-1"), *sealed);  // a fresh nonce every time
    EXPECT_EQ(*key.open(*sealed, "ledger-1"), plain);
    EXPECT_EQ(*key.open(*key.seal("", ""), ""), "");

    // Every single changed bit: in the nonce, the ciphertext and the tag.
    for (std::size_t at = 0; at < sealed->size(); ++at) {
        std::string changed = *sealed;
        // Flipping the lowest bit of one byte at a time reaches every position, and each change
        // must be reported as Damaged.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_EQ(key.open(changed, "ledger-1").status().code(), StatusCode::Damaged) << at;
    }
    // Wrong associated bytes, another key, a seal missing its last byte, or a seal shorter than
    // the overhead itself all fail to open.
    EXPECT_FALSE(key.open(*sealed, "ledger-2"));
    EXPECT_FALSE(fixedKey('j').open(*sealed, "ledger-1"));
    EXPECT_FALSE(key.open(sealed->substr(0, sealed->size() - 1), "ledger-1"));
    EXPECT_FALSE(key.open(sealed->substr(0, ShareKey::kSealOverheadBytes - 1), "ledger-1"));

    const ShareKey copy = key;  // a copy holds its own bytes
    EXPECT_EQ(*copy.open(*sealed, "ledger-1"), plain);
}

}  // namespace
}  // namespace pennywren
