/*
 * Finds a folder for the single-instance socket that only this user can reach, and checks that a
 * socket's peer runs as this user. XDG_RUNTIME_DIR is preferred; otherwise a per-uid folder is
 * made in the temporary folder. Either one is refused when its owner or mode lets others in.
 */
#include "app/instance_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure_reasons.h"

namespace pennywren {

namespace {

// A folder, not a link to one, of this user, closed to everyone else.
bool isPrivateFolder(const std::string& path) {
    // lstat is used, not stat, so a symbolic link fails the S_ISDIR test. The 077 bits are the
    // group and other rights, and all of them must be clear.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

Result<std::string> privateRuntimeFolder(const Environment& env) {
    // A relative XDG_RUNTIME_DIR is passed over, as is one that fails the privacy check.
    if (!env.xdgRuntimeDir.empty() && env.xdgRuntimeDir.front() == '/' &&
        isPrivateFolder(env.xdgRuntimeDir)) {
        return env.xdgRuntimeDir;
    }
    const std::string folder = specialFolder(11, env) + "pennywren-" + std::to_string(::getuid());
    // EEXIST is accepted because an existing folder goes through the same ownership and mode check
    // as a new one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Status::ioError("无法创建文件夹 " + folder + ": " + systemReason(errno));
    }
    if (!isPrivateFolder(folder)) {
        return Status::refused("文件夹 " + folder +
                               " 属于其他用户, 或者其他用户也能进入, 本程序不使用它。"
                               "再次启动本程序时不能切换到这个窗口, 而会打开第二个; "
                               "请删除这个文件夹, 或者设置环境变量 XDG_RUNTIME_DIR。");
    }
    return folder;
}

bool peerIsThisUser(int socketDescriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // A failing getsockopt counts the same as a peer of another user.
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace pennywren
