/*
 * Keeps the derived share key in a file only the current user can read, so the slow derivation
 * need not run again. keepShareKey writes a new, uniquely named file beside the path, flushes it
 * and renames it over the path. readKeptShareKey refuses a file owned by another user or open to
 * group or others before reading any of it. forgetShareKey removes the file, and key bytes held in
 * strings are zeroed after use.
 */
#include "sharing/share_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/failure_reasons.h"
#include "platform/files.h"
#include "platform/sodium_ready.h"

namespace pennywren {

namespace {

constexpr mode_t kOwnerOnly = 0600;

// The default reads errno when called, so it must come right after the failing call.
Status systemFailure(const std::string& what, const std::string& path, int error = errno) {
    const std::string message = what + " " + path + ": " + systemReason(error);
    return error == ENOENT ? Status::notFound(message) : Status::ioError(message);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool readAll(int fd, std::string& bytes) {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// A name beside the path no other writer uses: this process's id and random bits.
std::string temporaryNameFor(const std::string& path) {
    static_cast<void>(sodiumReady());
    char random[9];
    // 32 random bits as %08x fill exactly 8 digits plus the ending zero in the 9-byte buffer.
    std::snprintf(random, sizeof random, "%08x", randombytes_random());
    return path + "." + std::to_string(::getpid()) + "-" + random + ".tmp";
}

}  // namespace

Status keepShareKey(const std::string& path, const ShareKey& key) {
    const std::string temporary = temporaryNameFor(path);
    // O_EXCL refuses a name that exists and O_NOFOLLOW refuses a link, so the temporary file is
    // always new.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (fd < 0) return systemFailure("无法保存共享密钥", temporary);
    std::string bytes = key.stored();
    // The umask can strip bits from the mode open used, so fchmod sets exactly owner read and
    // write.
    const bool written = ::fchmod(fd, kOwnerOnly) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is saved before memzero and close can change it.
    const int error = errno;
    sodium_memzero(bytes.data(), bytes.size());
    // close is checked too, and rename replaces any earlier key file in one step.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // When the write succeeded, the failure came from close or rename, so the current errno
        // applies; otherwise the saved one does.
        const Status failure = systemFailure("无法保存共享密钥", path, written ? errno : error);
        ::unlink(temporary.c_str());
        return failure;
    }
    return syncFolderOf(path);
}

Result<ShareKey> readKeptShareKey(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return systemFailure("无法读取共享密钥", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const Status failure = systemFailure("无法读取共享密钥", path);
        ::close(fd);
        return failure;
    }
    // Ownership and mode are checked on the opened descriptor before any key byte is read.
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        return Status::refused("共享密钥文件 " + path + " 不属于当前用户, 为了安全没有使用它。");
    }
    // 077 covers every group or other bit; a mode of 0644 is refused and shown as "0644".
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return Status::refused("共享密钥文件 " + path + " 别的用户也能读取 (权限 " + mode +
                               "), 为了安全没有使用它。请删除这个文件, 再输入一次共享密码。");
    }
    std::string bytes;
    bytes.reserve(ShareKey::kKeyBytes + 1);  // no copies of the key left in freed memory
    const bool read = readAll(fd, bytes);
    const int error = errno;
    ::close(fd);
    if (!read) return systemFailure("无法读取共享密钥", path, error);
    auto key = ShareKey::fromStored(bytes);
    sodium_memzero(bytes.data(), bytes.size());
    // A length other than 32 bytes is reported as a damaged file, naming the path.
    if (!key) return Status::damaged("共享密钥文件已损坏: " + path);
    return key;
}

Status forgetShareKey(const std::string& path) {
    // A file that is already gone counts as forgotten.
    if (Status removed = removeFileIfPresent(path); !removed) return removed;
    return syncFolderOf(path);
}

}  // namespace pennywren
