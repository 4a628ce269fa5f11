#include "platform/global_ids.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(GlobalIds, ThisComputersIdIsMadeOnceAndKept) {
    TempFolder folder;
    const Settings settings(folder.file("Velmorasoft.p"), "Pennywren");
    const std::string first = thisComputerId(settings);
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(settings.readSetting(setting::kComputerId), first);
    EXPECT_EQ(thisComputerId(Settings(settings.path(), "Pennywren")), first);

    TempFolder other;
    EXPECT_NE(thisComputerId(Settings(other.file("Velmorasoft.p"), "Pennywren")), first);
}

TEST(GlobalIds, NoComputerIdWhenItCannotBeKept) {
    TempFolder folder;
    const Settings settings(folder.file("missing/folder/Velmorasoft.p"), "Pennywren");
    EXPECT_EQ(thisComputerId(settings), "");
}

}  // namespace
}  // namespace pennywren
