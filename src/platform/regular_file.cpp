/*
 * Opens a path for reading and keeps it only when fstat on that same open descriptor shows a
 * regular file, so the check and the later reads concern one file. Any other kind is closed and
 * refused, naming what it is. The move constructor leaves -1 behind, so only one destructor closes
 * the descriptor.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure_reasons.h"

namespace pennywren {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "命名管道";
    if (S_ISDIR(mode)) return "文件夹";
    if (S_ISSOCK(mode)) return "套接字";
    return "设备";
}

Status notRegular(const std::string& path, mode_t mode) {
    return Status::refused("文件 " + path + " 不是普通文件, 而是" + kindOf(mode) + ", 没有读取。");
}

}  // namespace

Result<RegularFile> RegularFile::open(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits until someone writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const std::string message = "无法读取文件 " + path + ": " + systemReason(errno);
        return errno == ENOENT ? Status::notFound(message) : Status::ioError(message);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const std::string message = "无法读取文件 " + path + ": " + systemReason(errno);
        ::close(fd);
        return Status::ioError(message);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular(path, info.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return RegularFile(fd, info.st_size);
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// /proc/self/fd names the open descriptor, so it reaches this file even after a rename or a new
// file at the old path. It holds only while this object keeps the descriptor open.
std::string RegularFile::samePath() const { return "/proc/self/fd/" + std::to_string(fd_); }

Status checkNoSpecialFile(const std::string& path) {
    struct stat info {};
    // A folder cannot block a reader; its caller says what it is.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return Status::ok();
    }
    return notRegular(path, info.st_mode);
}

}  // namespace pennywren
