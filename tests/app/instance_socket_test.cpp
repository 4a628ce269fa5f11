/*
 * Tests privateRuntimeFolder, which chooses the folder for the instance socket, and
 * peerIsThisUser, which checks who is on the other end of a Unix socket. The XDG runtime folder is
 * used only when it is a folder no one else may enter, as with mode 0700. An empty, open, relative
 * or missing value falls back to a pennywren-<uid> folder under the temporary folder, made with
 * mode 0700. That fallback name is refused when it is open to others, is a symlink or belongs to
 * another user. Tests that need a second user skip unless they run as root.
 */
#include "app/instance_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::TempFolder;

// The uid and gid of the other user: the root-only tests hand folders to it and switch the child
// process to it.
constexpr uid_t kNobody = 65534;

class RuntimeFolder : public ::testing::Test {
  protected:
    // Points the temporary folder at a fresh folder, so the fallback path is predictable and each
    // test starts with no pennywren folder.
    void SetUp() override { env.tmpDir = shared.path(); }
    std::string fallback() const {
        return shared.path() + "/pennywren-" + std::to_string(::getuid());
    }
    // chmod follows mkdir because the umask may clear bits from the mode given to mkdir, and the
    // tests need exact modes such as 0777.
    std::string made(const std::string& name, mode_t mode) const {
        const std::string path = shared.file(name);
        EXPECT_EQ(::mkdir(path.c_str(), mode), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    static void skipUnlessRoot() {
        if (::getuid() != 0) GTEST_SKIP() << "another user's folder needs root to be made";
    }

    TempFolder shared;  // stands for /tmp
    Environment env;
};

TEST_F(RuntimeFolder, IsTheUsersRuntimeFolderWhenNoOneElseMayEnterIt) {
    env.xdgRuntimeDir = made("run", 0700);
    EXPECT_EQ(privateRuntimeFolder(env).value(), env.xdgRuntimeDir);
}

TEST_F(RuntimeFolder, ElseAPrivateFolderMadeInTheTemporaryFolder) {
    const std::string open = made("open", 0755);
    // The four cases are an empty value, a folder open to others (0755), a relative name and a
    // missing folder; each must fall back to the same path.
    for (const std::string& runtime :
         {std::string(), open, std::string("run"), shared.file("missing")}) {
        SCOPED_TRACE(runtime);
        env.xdgRuntimeDir = runtime;
        // With the umask at zero, a result of exactly 0700 shows that the code sets the permission
        // itself instead of relying on the umask.
        const mode_t before = ::umask(0);
        const auto folder = privateRuntimeFolder(env);
        ::umask(before);
        ASSERT_TRUE(folder) << folder.status().message();
        EXPECT_EQ(*folder, fallback());
        EXPECT_EQ(testing::permissionsOf(*folder), 0700u);
    }
}

TEST_F(RuntimeFolder, ANameOthersCanReachIsRefusedAndSaidWhy) {
    // The fallback name is made world-writable in advance, so the call must refuse it. The message
    // names both that path and the environment variable the user could set instead.
    made("pennywren-" + std::to_string(::getuid()), 0777);
    const auto open = privateRuntimeFolder(env);
    ASSERT_FALSE(open);
    EXPECT_NE(open.status().message().find(fallback()), std::string::npos);
    EXPECT_NE(open.status().message().find("XDG_RUNTIME_DIR"), std::string::npos);

    // The same name as a symlink, even one pointing to a private folder, is refused, so the
    // fallback cannot be redirected.
    ASSERT_EQ(::rmdir(fallback().c_str()), 0);
    const std::string elsewhere = made("elsewhere", 0700);
    ASSERT_EQ(::symlink(elsewhere.c_str(), fallback().c_str()), 0);
    EXPECT_FALSE(privateRuntimeFolder(env));
}

TEST_F(RuntimeFolder, ANameAnotherUserTookFirstIsRefused) {
    skipUnlessRoot();
    // The runtime folder belongs to kNobody, so it is passed over. The fallback name also belongs
    // to kNobody, so it is refused as well.
    env.xdgRuntimeDir = made("run", 0700);
    ASSERT_EQ(::chown(env.xdgRuntimeDir.c_str(), kNobody, kNobody), 0);
    const std::string taken = made("pennywren-" + std::to_string(::getuid()), 0700);
    ASSERT_EQ(::chown(taken.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(privateRuntimeFolder(env));
}

TEST(PeerUser, OnlyAProcessOfTheSameUserIsTrusted) {
    int pair[2];
    // Both ends of a socketpair belong to this process, so the peer must count as this user.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(peerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    if (::getuid() != 0) GTEST_SKIP() << "another user's process needs root to be started";

    TempFolder folder;
    // The folder and the socket are opened to everyone, so the child can still reach the socket
    // and connect after it switches to kNobody.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.file("s");
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The group is dropped before the user, because after setuid the process no longer has the
        // right to change its gid.
        const bool connected =
            ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Stays connected until the test has looked at it and closed its end.
        char nothing;
        ::_exit(connected && ::read(client, &nothing, 1) == 0 ? 0 : 1);
    }
    const int accepted = ::accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    // The accepted connection comes from the kNobody child, so the peer check must refuse it.
    EXPECT_FALSE(peerIsThisUser(accepted));
    ::close(accepted);
    ::close(server);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A nonzero status would mean the child never switched users or connected, so the refusal
    // above would not have been checked against a real other user.
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace pennywren
