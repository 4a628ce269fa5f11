/*
 * Tests the appearance helpers: the nine report images written into the HTML folder, and the
 * settings for the summary panel, the remembered window states and hiding to the notification
 * area.
 */
#include "app/appearance.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::TempFolder;

TEST(ReportImages, AllNineAreWrittenAsGifs) {
    TempFolder folder;
    const std::string html = htmlFolderOf(folder.path() + "/Pennywren");
    ASSERT_TRUE(writeReportImages(html));
    // A second write must succeed over the existing files.
    ASSERT_TRUE(writeReportImages(html));  // again, replacing them
    for (int i = 1; i <= 9; ++i) {
        const std::string bytes = testing::readBytes(html + "pic" + std::to_string(i) + ".gif");
        EXPECT_EQ(bytes.substr(0, 4), "GIF8") << i;
    }
    // pic7.gif is the 300 × 10 bar: the logical screen size follows the signature.
    const std::string bar = testing::readBytes(html + "pic7.gif");
    // A GIF stores width and height little-endian after the six-byte signature; 300 is 0x012C, so
    // bytes 6 and 7 are 0x2C and 0x01.
    EXPECT_EQ(static_cast<unsigned char>(bar[6]) | static_cast<unsigned char>(bar[7]) << 8, 300);
    EXPECT_EQ(static_cast<unsigned char>(bar[8]) | static_cast<unsigned char>(bar[9]) << 8, 10);
}

TEST(Appearance, PanelChoiceAndWindowStatesAreRemembered) {
    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    EXPECT_FALSE(settings.readYes(setting::kSummaryPanelShown));
    ASSERT_TRUE(rememberSummaryPanel(settings, true));
    EXPECT_EQ(settings.readSetting(setting::kSummaryPanelShown), "真");
    ASSERT_TRUE(rememberSummaryPanel(settings, false));
    EXPECT_EQ(settings.readSetting(setting::kSummaryPanelShown), "假");

    // A missing setting yields the default passed in.
    EXPECT_EQ(windowStateSetting(settings, setting::kWindowState, 2), 2);  // missing
    // With a default of 1, "0" and "3" read back as stored, the out-of-range "9" yields 1 and the
    // non-number "x" yields 0.
    for (const auto& [stored, state] : {std::pair{"0", 0}, {"3", 3}, {"9", 1}, {"x", 0}}) {
        ASSERT_TRUE(settings.writeSetting(setting::kWindowState, stored));
        EXPECT_EQ(windowStateSetting(settings, setting::kWindowState, 1), state) << stored;
    }

    // Hiding in the notification area needs both the setting and an area to come back from.
    EXPECT_FALSE(hidesToTray(settings, true));
    ASSERT_TRUE(settings.writeSetting(setting::kHideToTray, "真"));
    EXPECT_TRUE(hidesToTray(settings, true));
    EXPECT_FALSE(hidesToTray(settings, false));
}

}  // namespace
}  // namespace pennywren
