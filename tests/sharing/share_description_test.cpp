#include "sharing/share_description.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

constexpr char kLedgerId[] = "0123456789abcdef0123456789abcdef";

TEST(ShareDescription, ANewShareIsOpenedWithItsPassphraseOnly) {
    TempFolder temp;
    const std::string folder = temp.file(shareFolderName(kLedgerId));
    EXPECT_EQ(folder, temp.file("Pennywren-0123456789abcdef0123456789abcdef"));
    const std::string salt = ShareKey::newSalt();
    const auto key = ShareKey::derive("小明家 2024", salt);
    ASSERT_TRUE(key);
    const auto described = describeNewShare(kLedgerId, "小明的帐本 = 零花钱", *key, salt);
    ASSERT_TRUE(described);
    ASSERT_TRUE(writeShareDescription(folder, *described));

    const auto read = readShareDescription(folder);
    ASSERT_TRUE(read) << read.status().message();
    EXPECT_EQ(read->ledgerId, kLedgerId);
    EXPECT_EQ(read->name, "小明的帐本 = 零花钱");
    EXPECT_EQ(read->format, 1);
    EXPECT_EQ(read->salt, salt);
    EXPECT_EQ(read->check, described->check);
    EXPECT_NE(readBytes(folder + "/pennywren-share.ini").find("format=1\n"), std::string::npos);

    const auto unlocked = unlockShare(*read, "小明家 2024");
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->stored(), key->stored());

    const auto wrong = unlockShare(*read, "小明家 2025");
    EXPECT_EQ(wrong.status().code(), StatusCode::Refused);
    EXPECT_EQ(wrong.status().message(), "共享密码不对, 无法打开共享帐本。");
    // The check belongs to its ledger: copied into another share it proves nothing.
    ShareDescription other = *read;
    other.ledgerId = "fedcba9876543210fedcba9876543210";
    EXPECT_EQ(unlockShare(other, "小明家 2024").status().code(), StatusCode::Refused);
}

TEST(ShareDescription, AFolderWithoutOneOrWithABrokenOrNewerOneIsNoShareToOpen) {
    TempFolder temp;
    const auto missing = readShareDescription(temp.path());
    EXPECT_EQ(missing.status().code(), StatusCode::NotFound);
    EXPECT_EQ(missing.status().message(), "此文件夹不是共享帐本: " + temp.path());

    const std::string salt(32, 'a');
    const std::string check(80, 'b');
    const std::string good = std::string("ledger=") + kLedgerId +
                             "\nname=x\nformat=1\nsalt=" + salt + "\ncheck=" + check + "\n";
    writeBytes(temp.file("pennywren-share.ini"), "\xEF\xBB\xBF# note\r\n\r\n" + good);
    ASSERT_TRUE(readShareDescription(temp.path()));

    writeBytes(temp.file("pennywren-share.ini"), good + "format=2\n");
    EXPECT_EQ(readShareDescription(temp.path()).status().code(), StatusCode::Damaged);
    std::string newer = good;
    newer.replace(newer.find("format=1"), 8, "format=2");
    newer.replace(newer.find("salt="), 5, "salt-v2=");  // whatever a newer format holds
    writeBytes(temp.file("pennywren-share.ini"), newer);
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
    for (const auto& [from, to] : broken) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        writeBytes(temp.file("pennywren-share.ini"), text);
        EXPECT_EQ(readShareDescription(temp.path()).status().code(), StatusCode::Damaged) << to;
    }
}

TEST(ShareDescription, WhatWouldNotReadBackIsNotWritten) {
    TempFolder temp;
    const ShareDescription good{kLedgerId, "帐本", 1, std::string(16, 's'), std::string(60, 'c')};
    ASSERT_TRUE(writeShareDescription(temp.file("a/b"), good));  // the folders are made
    ShareDescription twoLines = good;
    twoLines.name = "帐本\nformat=9";
    ShareDescription shortSalt = good;
    shortSalt.salt.pop_back();
    ShareDescription badId = good;
    badId.ledgerId = "../0123456789abcdef0123456789abc";
    for (const ShareDescription& bad : {twoLines, shortSalt, badId}) {
        EXPECT_EQ(writeShareDescription(temp.file("c"), bad).code(), StatusCode::Refused);
    }
    EXPECT_EQ(readShareDescription(temp.file("c")).status().code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace pennywren
