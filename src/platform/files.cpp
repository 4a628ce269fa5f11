#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pennywren {

namespace {

Status systemError(const std::string& what, const std::string& path) {
    return Status::error(what + " " + path + ": " + std::strerror(errno));
}

// Writes all bytes to an open descriptor and flushes them to the disk.
bool writeAllAndSync(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// Creates the file exclusively and writes it whole; removes it again when
// anything fails.
Status writeNewFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return systemError("无法创建文件", path);
    Status status = writeAllAndSync(fd, bytes) ? Status::ok() : systemError("无法写入文件", path);
    if (::close(fd) != 0 && status) status = systemError("无法写入文件", path);
    if (!status) ::unlink(path.c_str());
    return status;
}

}  // namespace

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

Status makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path, error)) {
        return Status::error("无法创建文件夹 " + path + ": " + error.message());
    }
    return Status::ok();
}

Result<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return systemError("无法读取文件", path);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return systemError("无法读取文件", path);
    return bytes;
}

Status writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (Status written = writeNewFile(temporary, bytes); !written) return written;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const Status failure = systemError("无法替换文件", path);
        ::unlink(temporary.c_str());
        return failure;
    }
    return Status::ok();
}

Status createFileWith(const std::string& path, std::string_view bytes) {
    if (fileExists(path)) return Status::error("文件已经存在: " + path);
    return writeFileAtomically(path, bytes);
}

}  // namespace pennywren
