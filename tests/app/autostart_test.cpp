#include "app/autostart.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;

TEST(Autostart, TheEntryStartsTheProgramByItsQuotedPath) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/pennywren", "Exec=\"/usr/bin/pennywren\"\n"},
        {"/opt/宝宝 记账/pennywren", "Exec=\"/opt/宝宝 记账/pennywren\"\n"},
        {"/home/a/$x`y\"z/p", "Exec=\"/home/a/\\\\$x\\\\`y\\\\\"z/p\"\n"},
        {"/home/a/b\\c/100%/p", "Exec=\"/home/a/b\\\\\\\\c/100%%/p\"\n"},
    };
    for (const auto& c : cases) {
        const std::string entry = autostartEntry(c.program);
        EXPECT_NE(entry.find(c.exec), std::string::npos) << entry;
        EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    }
}

TEST(Autostart, TickingWritesTheEntryAndUntickingRemovesIt) {
    TempFolder folder;
    Environment env;
    env.home = folder.path();
    const std::string entry = autostartEntryPath(env);
    EXPECT_EQ(entry, folder.path() + "/.config/autostart/pennywren.desktop");
    env.xdgConfigHome = folder.file("config");
    EXPECT_EQ(autostartEntryPath(env), folder.file("config/autostart/pennywren.desktop"));

    EXPECT_FALSE(autostartEnabled(entry));
    ASSERT_TRUE(setAutostart(entry, "/usr/bin/pennywren", true));
    EXPECT_TRUE(autostartEnabled(entry));
    EXPECT_EQ(readBytes(entry), autostartEntry("/usr/bin/pennywren"));
    ASSERT_TRUE(setAutostart(entry, "/usr/bin/pennywren", false));
    EXPECT_FALSE(fileExists(entry));
    EXPECT_TRUE(setAutostart(entry, "/usr/bin/pennywren", false));  // already off
    EXPECT_FALSE(setAutostart(entry, "/tmp/a\nb", true));
    EXPECT_FALSE(fileExists(entry));
}

}  // namespace
}  // namespace pennywren
