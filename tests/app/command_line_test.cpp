/*
 * Checks that parseCommandLine recognises the version, help and data-root options, taking the data
 * root either as the next argument or after '=', and that it reports a missing folder or any
 * unknown argument in its error text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

TEST(CommandLine, KnowsItsOptionsAndNamesAnythingElse) {
    EXPECT_TRUE(parseCommandLine({"--version"}).showVersion);
    EXPECT_TRUE(parseCommandLine({"-h"}).showHelp);
    EXPECT_EQ(parseCommandLine({"--data-root", "/tmp/家"}).dataRoot, "/tmp/家");
    EXPECT_EQ(parseCommandLine({"--data-root=/tmp/x"}).dataRoot, "/tmp/x");
    EXPECT_EQ(parseCommandLine({}).error, "");
    EXPECT_EQ(parseCommandLine({"--data-root"}).error, "--data-root 需要一个文件夹");
    // An empty value after '=' is not taken as the option at all, so the whole word is reported as
    // an unknown argument.
    EXPECT_EQ(parseCommandLine({"--data-root="}).error, "不认识的参数: --data-root=");
    EXPECT_EQ(parseCommandLine({"baby.mdb"}).error, "不认识的参数: baby.mdb");
    EXPECT_EQ(versionText("Pennywren", "6.0"), "Pennywren 6.0\n");
}

}  // namespace
}  // namespace pennywren
