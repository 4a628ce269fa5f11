/*
 * Tests the format and uniqueness of newGlobalId, and how thisComputerId and thisComputerName use
 * Settings. The id is made once and saved in the settings file; the name comes from the settings,
 * or else from the tidied host name.
 */
#include "platform/global_ids.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::TempFolder;

TEST(GlobalIds, AreThirtyTwoLowerCaseHexDigitsAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = newGlobalId();
        ASSERT_EQ(id.size(), 32u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    // All 1000 ids ending up in the set means that none of them repeated.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(GlobalIds, ThisComputersIdIsMadeOnceAndKept) {
    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    const std::string first = thisComputerId(settings);
    ASSERT_EQ(first.size(), 32u);
    // The first call saves the new id under kComputerId, and a fresh Settings on the same path
    // gets the same id back.
    EXPECT_EQ(settings.readSetting(setting::kComputerId), first);
    EXPECT_EQ(thisComputerId(Settings(settings.path(), "Pennywren")), first);

    TempFolder other;
    // A different settings file gets a different id.
    EXPECT_NE(thisComputerId(Settings(other.file("Velmorasoft.p"), "Pennywren")), first);
}

TEST(GlobalIds, NoComputerIdWhenItCannotBeKept) {
    TempFolder folder;
    const Settings settings(folder.file("missing/folder/Velmorasoft.p"), "Pennywren");
    // When the id cannot be saved, thisComputerId gives empty text rather than an unsaved id.
    EXPECT_EQ(thisComputerId(settings), "");
}

TEST(GlobalIds, AComputerIsNamedAsItsUserSaysElseByItsHostName) {
    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    char host[256] = {};
    // Passing sizeof host - 1 leaves the last byte of the zeroed buffer as a terminator.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(thisComputerName(settings), tidyComputerName(host));
    ASSERT_TRUE(settings.writeSetting(setting::kComputerName, "厨房的电脑"));
    EXPECT_EQ(thisComputerName(settings), "厨房的电脑");
    ASSERT_TRUE(settings.writeSetting(setting::kComputerName, "   "));
    // A name made only of spaces counts as unset and falls back to the host name.
    EXPECT_EQ(thisComputerName(settings), tidyComputerName(host));

    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"  爸爸的笔记本 ", "爸爸的笔记本"},
        {"a\tb\nc\x7f", "abc"},
        {std::string(70, 'x'), std::string(60, 'x')},
        // 21 characters of three bytes: cut after the 20th, never inside one.
        {[] {
             std::string name;
             for (int i = 0; i < 21; ++i) name += "电";
             return name;
         }(),
         [] {
             std::string name;
             for (int i = 0; i < 20; ++i) name += "电";
             return name;
         }()},
    };
    // tidyComputerName trims the spaces, drops control characters including DEL, and caps the name
    // at 60 bytes. So 70 x's become 60, and 21 three-byte characters (63 bytes) become 20 (60
    // bytes).
    for (const auto& c : cases) EXPECT_EQ(tidyComputerName(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace pennywren
