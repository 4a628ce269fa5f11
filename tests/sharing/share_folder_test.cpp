/*
 * Checks shareFolderChosen, which turns a folder the user picked into a share folder, and
 * ShareSession::merge once the share folder has vanished. A chosen folder is accepted when it
 * holds pennywren-share.ini whatever its name, or when it holds exactly one Pennywren-<ledger id>
 * share folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "sharing/share_folder_choice.h"
#include "sharing/share_session.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

namespace fs = std::filesystem;

const std::string kShareA = "Pennywren-0123456789abcdef0123456789abcdef";
const std::string kShareB = "Pennywren-fedcba9876543210fedcba9876543210";

TEST(ShareFolderChoice, TheShareItselfOrTheOneShareInTheChosenFolder) {
    testing::TempFolder temp;
    const std::string root = temp.path();
    // none/ gets a folder with a short id and a file with a share's name; neither counts as a
    // share.
    for (const std::string& folder :
         std::vector<std::string>{"one/" + kShareA, "two/" + kShareA, "two/" + kShareB,
                                  "none/Pennywren-1234", "plain"}) {
        ASSERT_TRUE(makeFolders(root + "/" + folder));
    }
    testing::writeBytes(root + "/none/" + kShareB, "a file, not a share");
    testing::writeBytes(root + "/plain/pennywren-share.ini", "");  // a share renamed by hand

    const struct {
        std::string chosen;
        std::string share;  // empty when refused
        StatusCode code;
    } cases[] = {
        {root + "/one/" + kShareA, root + "/one/" + kShareA, StatusCode::Ok},
        {root + "/one/" + kShareA + "/", root + "/one/" + kShareA, StatusCode::Ok},
        {root + "/one", root + "/one/" + kShareA, StatusCode::Ok},
        {root + "/one/", root + "/one/" + kShareA, StatusCode::Ok},
        {root + "/plain", root + "/plain", StatusCode::Ok},
        {root + "/two", "", StatusCode::Refused},
        {root + "/none", "", StatusCode::NotFound},
        {root + "/missing", "", StatusCode::IoError},
    };
    // Trailing slashes are dropped from the result. Two shares in one folder are Refused rather
    // than one being picked, no share is NotFound, and a folder that does not exist is IoError.
    for (const auto& c : cases) {
        const auto share = shareFolderChosen(c.chosen);
        EXPECT_EQ(share.status().code(), c.code) << c.chosen << ": " << share.status().message();
        if (share) {
            EXPECT_EQ(*share, c.share);
        } else {
            // Every failure message names the folder chosen.
            EXPECT_NE(share.status().message().find(c.chosen), std::string::npos);
        }
    }
}

// A merge on a share whose folder is gone returns NotFound naming that folder and creates nothing.
// Once the folder is back, merge works again.
TEST(ShareFolderGone, AMergeSaysSoInsteadOfFindingNothingNew) {
    testing::TempFolder temp;
    const ShareHome home{std::string(32, 'a'), temp.file("keys/")};
    ASSERT_TRUE(makeFolders(temp.file("data/")));
    ASSERT_TRUE(makeFolders(temp.file("usb/")));
    CurrentLedger ledger;
    ASSERT_TRUE(ledger.open(temp.file("data/"), "baby.mdb"));
    auto session = ShareSession::shareInto(ledger, ledger.path(), temp.file("usb"), "一家人", home);
    ASSERT_TRUE(session) << session.status().message();
    const std::string folder = (*session)->folder();

    // Renaming the parent away mimics an unplugged drive.
    fs::rename(temp.file("usb"), temp.file("unplugged"));
    const auto merged = (*session)->merge();
    EXPECT_EQ(merged.status().code(), StatusCode::NotFound);
    EXPECT_NE(merged.status().message().find(folder), std::string::npos);
    EXPECT_FALSE(fileExists(folder));  // nothing made in its place

    fs::rename(temp.file("unplugged"), temp.file("usb"));
    EXPECT_TRUE((*session)->merge());
}

}  // namespace
}  // namespace pennywren
