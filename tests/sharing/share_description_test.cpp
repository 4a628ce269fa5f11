/*
 * Checks how a share's description is built, stored, read back and unlocked. describeNewShare
 * builds it from a derived key. writeShareDescription stores it as key=value lines in
 * pennywren-share.ini inside the share folder, and readShareDescription parses and checks that
 * file. unlockShare derives the key again from a passphrase and opens the check. The cases cover
 * both formats, key costs a computer cannot bear, missing, damaged or newer files, and
 * descriptions that must be refused before writing.
 */
#include "sharing/share_description.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// A ledger id of 32 hex digits; the share folder name and the ledger= line both carry it.
constexpr char kLedgerId[] = "0123456789abcdef0123456789abcdef";

// Cheap keys for tests that are not about the cost.
constexpr KeyCost kTestCost{1, 8u << 20};

// A format-2 description keeps the name only inside the seal. The description read back has an
// empty name and the file holds no part of it, yet unlocking with the right passphrase gives back
// the same stored key and the full name.
TEST(ShareDescription, ANewShareIsOpenedWithItsPassphraseOnlyAndSealsItsName) {
    TempFolder temp;
    const std::string folder = temp.file(shareFolderName(kLedgerId));
    // The share folder is "Pennywren-" followed by the ledger id, placed in the given folder.
    EXPECT_EQ(folder, temp.file("Pennywren-0123456789abcdef0123456789abcdef"));
    const std::string salt = ShareKey::newSalt();
    const auto key = ShareKey::derive("小明家 2024", salt, kTestCost);
    ASSERT_TRUE(key);
    const auto described =
        describeNewShare(kLedgerId, "小明的帐本 = 零花钱", *key, salt, kTestCost);
    ASSERT_TRUE(described);
    ASSERT_TRUE(writeShareDescription(folder, *described));

    const auto read = readShareDescription(folder);
    ASSERT_TRUE(read) << read.status().message();
    EXPECT_EQ(read->ledgerId, kLedgerId);
    EXPECT_EQ(read->name, "");
    EXPECT_EQ(read->format, 2);
    EXPECT_EQ(read->salt, salt);
    EXPECT_EQ(read->cost, kTestCost);
    EXPECT_EQ(read->check, described->check);
    const std::string text = readBytes(folder + "/pennywren-share.ini");
    EXPECT_NE(text.find("format=2\n"), std::string::npos);
    // The second figure of the cost is written divided by 1024: kTestCost's 8u << 20 = 8388608
    // shows as 8192, after the 1 pass.
    EXPECT_NE(text.find("cost=1,8192\n"), std::string::npos);
    // No part of the name may appear in clear, so searching for its first characters must fail.
    EXPECT_EQ(text.find("小明"), std::string::npos) << text;

    const auto unlocked = unlockShare(*read, "小明家 2024");
    ASSERT_TRUE(unlocked) << unlocked.status().message();
    EXPECT_EQ(unlocked->key.stored(), key->stored());
    EXPECT_EQ(unlocked->name, "小明的帐本 = 零花钱");

    // A passphrase one character off is Refused with a fixed message, not reported as damage.
    const auto wrong = unlockShare(*read, "小明家 2025");
    EXPECT_EQ(wrong.status().code(), StatusCode::Refused);
    EXPECT_EQ(wrong.status().message(), "共享密码不对, 无法打开共享帐本。");
    // Every field in clear is bound to the seal: changed, nothing opens.
    ShareDescription otherLedger = *read;
    otherLedger.ledgerId = "fedcba9876543210fedcba9876543210";
    ShareDescription otherCost = *read;
    otherCost.cost.passes = 2;
    ShareDescription oldFormat = *read;
    oldFormat.format = 1;
    // Ledger id, cost and format are each changed alone, so each refusal shows that this one field
    // is bound to the seal.
    for (const ShareDescription& changed : {otherLedger, otherCost, oldFormat}) {
        EXPECT_EQ(unlockShare(changed, "小明家 2024").status().code(), StatusCode::Refused);
    }
}

// The first format kept the name in clear. Its check is the text "check:" plus the ledger id,
// sealed under the label "pennywren-share-check" with kFirstKeyCost. Such a file must still read
// and unlock.
TEST(ShareDescription, AShareOfTheFirstFormatStillOpensWithItsNameInClear) {
    TempFolder temp;
    const std::string salt = ShareKey::newSalt();
    const auto key = ShareKey::derive("小明家 2024", salt, kFirstKeyCost);
    ASSERT_TRUE(key);
    // What the first format's program wrote: a known text sealed for the ledger.
    const auto check = key->seal("pennywren-share-check", std::string("check:") + kLedgerId);
    ASSERT_TRUE(check);
    ASSERT_TRUE(writeShareDescription(temp.path(),
                                      {kLedgerId, "小明的帐本", 1, salt, kFirstKeyCost, *check}));
    EXPECT_NE(readBytes(temp.file("pennywren-share.ini")).find("name=小明的帐本\n"),
              std::string::npos);
    const auto read = readShareDescription(temp.path());
    ASSERT_TRUE(read) << read.status().message();
    EXPECT_EQ(read->format, 1);
    EXPECT_EQ(read->cost, kFirstKeyCost);
    const auto unlocked = unlockShare(*read, "小明家 2024");
    ASSERT_TRUE(unlocked) << unlocked.status().message();
    EXPECT_EQ(unlocked->key.stored(), key->stored());
    EXPECT_EQ(unlocked->name, "小明的帐本");
}

// The cost is checked while the file is read, so a tampered cost is refused without any key being
// derived.
TEST(ShareDescription, ACostBeyondWhatThisComputerBearsIsRefusedBeforeDeriving) {
    TempFolder temp;
    const std::string salt = ShareKey::newSalt();
    const auto key = ShareKey::derive("小明家 2024", salt, kTestCost);
    ASSERT_TRUE(key);
    ASSERT_TRUE(writeShareDescription(temp.path(),
                                      *describeNewShare(kLedgerId, "帐本", *key, salt, kTestCost)));
    const std::string path = temp.file("pennywren-share.ini");
    const std::string text = readBytes(path);
    // Each value replaces the cost line. 67108864 × 1024 bytes is 64 GiB; the others are 100
    // passes, 0 passes and a memory figure of 1. Every one must be Refused.
    for (const char* cost : {"cost=1,67108864", "cost=100,8192", "cost=0,8192", "cost=1,1"}) {
        SCOPED_TRACE(cost);
        std::string changed = text;
        // 11 is the length of "cost=1,8192", the line as written for kTestCost.
        changed.replace(changed.find("cost=1,8192"), 11, cost);
        writeBytes(path, changed);
        EXPECT_EQ(readShareDescription(temp.path()).status().code(), StatusCode::Refused);
    }
    // derive applies a bound of its own: 64ull << 30 bytes is 64 GiB.
    EXPECT_EQ(ShareKey::derive("x", salt, {1, 64ull << 30}).status().code(), StatusCode::Refused);
}

// Failures fall into three codes. A missing file is NotFound, a file that breaks a field rule is
// Damaged, and a format above those known is Refused.
TEST(ShareDescription, AFolderWithoutOneOrWithABrokenOrNewerOneIsNoShareToOpen) {
    TempFolder temp;
    const auto missing = readShareDescription(temp.path());
    EXPECT_EQ(missing.status().code(), StatusCode::NotFound);
    EXPECT_EQ(missing.status().message(), "此文件夹不是共享帐本: " + temp.path());

    // Raw field text: a salt of 32 hex digits and a check of 80, both valid hex.
    const std::string salt(32, 'a');
    const std::string check(80, 'b');
    const std::string good = std::string("ledger=") + kLedgerId +
                             "\nname=x\nformat=1\nsalt=" + salt + "\ncheck=" + check + "\n";
    // A UTF-8 byte order mark, a # comment line and CRLF blank lines before the fields are
    // accepted.
    writeBytes(temp.file("pennywren-share.ini"), "\xEF\xBB\xBF# note\r\n\r\n" + good);
    ASSERT_TRUE(readShareDescription(temp.path()));

    // A repeated key is damage, even when both values would be valid alone.
    writeBytes(temp.file("pennywren-share.ini"), good + "format=2\n");
    EXPECT_EQ(readShareDescription(temp.path()).status().code(), StatusCode::Damaged);
    // The second format has no name in clear and keeps its cost.
    std::string second = good;
    second.replace(second.find("format=1"), 8, "format=2");
    writeBytes(temp.file("pennywren-share.ini"), second);
    // Format 2 must drop the name line and carry a cost line; with a name and no cost it is
    // Damaged.
    EXPECT_EQ(readShareDescription(temp.path()).status().code(), StatusCode::Damaged);
    second.replace(second.find("name=x\n"), 7, "cost=3,262144\n");
    writeBytes(temp.file("pennywren-share.ini"), second);
    EXPECT_TRUE(readShareDescription(temp.path()));
    std::string newer = good;
    newer.replace(newer.find("format=1"), 8, "format=3");
    newer.replace(newer.find("salt="), 5, "salt-v2=");  // whatever a newer format holds
    writeBytes(temp.file("pennywren-share.ini"), newer);
    // The newer format is refused before its other fields are checked, so the absent salt= key
    // does not turn the result into Damaged.
    const auto refused = readShareDescription(temp.path());
    EXPECT_EQ(refused.status().code(), StatusCode::Refused);
    EXPECT_NE(refused.status().message().find("更新"), std::string::npos);

    const std::pair<std::string, std::string> broken[] = {
        {"ledger=", "ledger=0123"},
        {"ledger=", "ledger=0123456789ABCDEF0123456789ABCDEF\nx="},
        {"name=x\n", ""},
        {"format=1", "format=one"},
        {"format=1", "format=0"},
        {"salt=", "salt=a"},
        {"salt=", "salt=zz"},
        {"salt=", "salt=aaaa"},
        {"check=", "check=" + std::string(78, 'b') + "\nc="},
        {"name=x", "name x"},
    };
    // Each pair replaces text in the good file once, and every result must be Damaged. The faults
    // cover a ledger id of the wrong length or form, a missing name, a format that is no known
    // number, a salt that is odd-length, non-hex or too short, a check too short, an unknown key
    // and a line with no '='.
    for (const auto& [from, to] : broken) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        writeBytes(temp.file("pennywren-share.ini"), text);
        EXPECT_EQ(readShareDescription(temp.path()).status().code(), StatusCode::Damaged) << to;
    }
}

// writeShareDescription applies the rules a read would and refuses before touching the disk, so
// nothing is left behind that would read back as damaged.
TEST(ShareDescription, WhatWouldNotReadBackIsNotWritten) {
    TempFolder temp;
    const ShareDescription good{kLedgerId,           "帐本", 1, std::string(16, 's'), kFirstKeyCost,
                                std::string(60, 'c')};
    // Missing parent folders on the path are created.
    ASSERT_TRUE(writeShareDescription(temp.file("a/b"), good));  // the folders are made
    ShareDescription twoLines = good;
    // A newline in the name would put a second format line into the file.
    twoLines.name = "帐本\nformat=9";
    ShareDescription shortSalt = good;
    // A salt one byte short of the 16 that the good description has.
    shortSalt.salt.pop_back();
    ShareDescription badId = good;
    // An id of the right length, 3 + 29 = 32 characters, holding a path.
    badId.ledgerId = "../0123456789abcdef0123456789abc";
    ShareDescription unbearable = good;
    unbearable.format = 2;
    // The same 64 GiB cost that a read refuses.
    unbearable.cost = {1, 64ull << 30};
    for (const ShareDescription& bad : {twoLines, shortSalt, badId, unbearable}) {
        EXPECT_EQ(writeShareDescription(temp.file("c"), bad).code(), StatusCode::Refused);
    }
    // NotFound shows that the refused writes did not even make the folder.
    EXPECT_EQ(readShareDescription(temp.file("c")).status().code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace pennywren
