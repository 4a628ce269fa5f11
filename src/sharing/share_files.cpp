/*
 * Opens and reads files in a share folder that others can write, taking only regular files.
 * openShareFile opens without following a last-part link or waiting on a FIFO, then checks the
 * type of the file it actually opened. readShareFile builds on it and stops once the bytes pass a
 * limit. Failures map to NotFound, Refused or IoError, naming the path.
 */
#include "sharing/share_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure_reasons.h"

namespace pennywren {

namespace {

Status openFailure(const std::string& path, int error) {
    // With O_NOFOLLOW, open fails with ELOOP when the last part of the path is a symbolic link.
    if (error == ELOOP) return Status::refused("共享文件夹里的 " + path + " 是一个链接, 没有读取");
    const std::string message = "无法读取共享文件 " + path + ": " + systemReason(error);
    return error == ENOENT ? Status::notFound(message) : Status::ioError(message);
}

}  // namespace

Result<int> openShareFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return openFailure(path, errno);
    // fstat looks at the opened descriptor, so a name swapped after the open does not change what
    // is checked.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const Status failure = openFailure(path, errno);
        ::close(fd);
        return failure;
    }
    // A folder, device or FIFO is closed and refused here.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::refused("共享文件夹里的 " + path + " 不是普通文件, 没有读取");
    }
    return fd;
}

Result<std::string> readShareFile(const std::string& path, std::size_t maxBytes) {
    const auto fd = openShareFile(path);
    if (!fd) return fd.status();
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(*fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const Status failure = openFailure(path, errno);
            ::close(*fd);
            return failure;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The size is checked after each append, so a file of exactly maxBytes passes and at most
        // one buffer more is held before refusing.
        if (bytes.size() > maxBytes) {
            ::close(*fd);
            return Status::refused("共享文件夹里的 " + path + " 太大 (超过 " +
                                   std::to_string(maxBytes) + " 字节), 没有读取");
        }
    }
    ::close(*fd);
    return bytes;
}

bool isPlainFolder(const std::string& path) {
    struct stat info {};
    // lstat does not follow a link, so a link to a folder gives false.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace pennywren
