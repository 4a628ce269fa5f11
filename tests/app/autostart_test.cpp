/*
 * Tests the autostart desktop entry: how its Exec line quotes the program and the data root, how
 * ticking and unticking write and remove the entry file, and when the entry must name the data
 * root because the program would not find it on its own at log-on.
 */
#include "app/autostart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;

// Inside a quoted Exec argument, "$", "`", '"' and backslash get a backslash, that text is then
// escaped again so each backslash doubles, and "%" becomes "%%"; so "$" appears as two backslashes
// then "$", and one backslash as four.
TEST(Autostart, TheEntryStartsTheProgramByItsQuotedPath) {
    const struct {
        const char* program;
        const char* dataRoot;
        const char* exec;
    } cases[] = {
        {"/usr/bin/pennywren", "", "Exec=\"/usr/bin/pennywren\"\n"},
        {"/opt/宝宝 记账/pennywren", "", "Exec=\"/opt/宝宝 记账/pennywren\"\n"},
        {"/home/a/$x`y\"z/p", "", "Exec=\"/home/a/\\\\$x\\\\`y\\\\\"z/p\"\n"},
        {"/home/a/b\\c/100%/p", "", "Exec=\"/home/a/b\\\\\\\\c/100%%/p\"\n"},
        {"/usr/bin/pennywren", "/media/u盘/家 账",
         "Exec=\"/usr/bin/pennywren\" --data-root \"/media/u盘/家 账\"\n"},
        {"/usr/bin/pennywren", "/srv/100%$",
         "Exec=\"/usr/bin/pennywren\" --data-root \"/srv/100%%\\\\$\"\n"},
    };
    for (const auto& c : cases) {
        const std::string entry = autostartEntry({c.program, c.dataRoot});
        EXPECT_NE(entry.find(c.exec), std::string::npos) << entry;
        // rfind from position 0 is a prefix test: the entry must begin with these two lines.
        EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    }
}

TEST(Autostart, TickingWritesTheEntryAndUntickingRemovesIt) {
    TempFolder folder;
    Environment env;
    env.home = folder.path();
    const std::string entry = autostartEntryPath(env);
    // Without an XDG config home the entry goes under "~/.config"; with one, under it.
    EXPECT_EQ(entry, folder.path() + "/.config/autostart/pennywren.desktop");
    env.xdgConfigHome = folder.file("config");
    EXPECT_EQ(autostartEntryPath(env), folder.file("config/autostart/pennywren.desktop"));

    const AutostartCommand command{"/usr/bin/pennywren", ""};
    EXPECT_FALSE(autostartEnabled(entry));
    ASSERT_TRUE(setAutostart(entry, command, true));
    EXPECT_TRUE(autostartEnabled(entry));
    EXPECT_EQ(readBytes(entry), autostartEntry(command));
    ASSERT_TRUE(setAutostart(entry, command, false));
    EXPECT_FALSE(fileExists(entry));
    // Turning off an entry that is already gone still succeeds.
    EXPECT_TRUE(setAutostart(entry, command, false));  // already off
    // A newline in the program or the data root would break the entry's line, so both are refused
    // and nothing is written.
    EXPECT_FALSE(setAutostart(entry, {"/tmp/a\nb", ""}, true));
    EXPECT_FALSE(setAutostart(entry, {"/usr/bin/pennywren", "/tmp/a\nb"}, true));
    EXPECT_FALSE(fileExists(entry));
}

TEST(Autostart, TheEntryNamesTheDataRootUnlessTheProgramFindsItByItself) {
    TempFolder folder;
    Environment env;
    env.home = folder.file("home");
    const std::string found = folder.file("home/.local/share/Velmora");
    const std::string other = folder.file("u盘/账本");
    ASSERT_TRUE(makeFolders(other));
    // A symlink to the other root, for the case that must resolve to the real folder.
    ASSERT_EQ(::symlink(other.c_str(), folder.file("link").c_str()), 0);
    const std::string before = std::filesystem::current_path().string();
    // The working folder moves into the temporary folder so the relative case resolves there; it
    // is restored after the loop.
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    const struct {
        std::string dataRoot;
        std::string named;
    } cases[] = {
        {found + "/", ""},
        {folder.file("home/.local/share/./Velmora/"), ""},
        {other + "/", other},
        {"u盘/账本/", other},  // relative: the start at log-on runs elsewhere
        {folder.file("link/"), other},
        {env.home + "/.velmora/", env.home + "/.velmora"},  // the fallback root
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autostartDataRoot(c.dataRoot, env), c.named) << c.dataRoot;
    }
    ASSERT_EQ(::chdir(before.c_str()), 0);
    // The data root set for the running program is no default.
    env.pennywrenHome = other;
    EXPECT_EQ(autostartDataRoot(other + "/", env), other);
    // A root of the user's own data folder is.
    env.xdgDataHome = folder.file("u盘");
    EXPECT_EQ(autostartDataRoot(folder.file("u盘/Velmora/"), env), "");
}

}  // namespace
}  // namespace pennywren
