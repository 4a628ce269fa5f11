#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/failure_reasons.h"

namespace pennywren {

namespace {

namespace fs = std::filesystem;

// Temporary files are named ".pennywren-<pid>-XXXXXX.tmp": short, whatever the
// target's name, and telling which process wrote them.
constexpr std::string_view kTemporaryPrefix = ".pennywren-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// SQLite's rollback journal of a temporary database file.
constexpr std::string_view kJournalSuffix = "-journal";

// A family's accounts are nobody else's: what the program makes is private.
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

Status systemError(const std::string& what, const std::string& path, int error = errno) {
    const std::string message = what + " " + path + ": " + systemReason(error);
    if (error == ENOENT) return Status::notFound(message);
    if (error == EEXIST || error == EACCES || error == EPERM || error == EROFS) {
        return Status::refused(message);
    }
    return Status::ioError(message);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name the kernel keeps for a running process ("comm"); empty when unknown.
std::string processName(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Whether a process of this program with the pid is running: a pid that ended
// and was given to another program leaves its files unguarded. Where the
// names cannot be read, any running process guards them.
bool isRunningCopyOfThisProgram(long pid) {
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
    const std::string ours = processName("self");
    return ours.empty() || processName(std::to_string(pid)) == ours;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

Status syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return systemError("无法写入文件夹", folder);
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced ? Status::ok() : systemError("无法写入文件夹", folder);
}

// The permissions a file written at the path gets: those of the file it
// replaces, so a choice its owner made stays; private for a new one.
mode_t modeFor(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : kPrivateFile;
}

// Creates a new temporary file in the folder with the mode; gives its
// descriptor and path.
int openTemporary(const std::string& folder, mode_t mode, std::string& name) {
    name = folder + "/" + std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX" +
           std::string(kTemporarySuffix);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), static_cast<int>(kTemporarySuffix.size()), O_CLOEXEC);
    name.assign(buffer.data());
    if (fd >= 0) ::fchmod(fd, mode);  // whatever the umask
    return fd;
}

// Writes the bytes into a new temporary file in the folder, flushed to the
// disk when `flush` says so; returns its path. Nothing is left behind on failure.
Result<std::string> writeTemporary(const std::string& folder, mode_t mode, std::string_view bytes,
                                   bool flush = true) {
    std::string name;
    const int fd = openTemporary(folder, mode, name);
    if (fd < 0) return systemError("无法创建文件", folder);
    Status status = Status::ok();
    if (!writeAll(fd, bytes) || (flush && ::fsync(fd) != 0)) {
        status = systemError("无法写入文件", name);
    }
    if (::close(fd) != 0 && status) status = systemError("无法写入文件", name);
    if (!status) {
        ::unlink(name.c_str());
        return status;
    }
    return name;
}

// Where a write to the path lands: the file a symbolic link points to, or the path.
Result<std::string> writeTarget(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path target = fs::canonical(path, error);
    if (error == std::errc::no_such_file_or_directory) {
        return Status::notFound("链接 " + path + " 指向的文件不存在");
    }
    if (error) return systemError("无法写入", path, error.value());
    return target.string();
}

// Why a file could not be created at the path. A link that leads nowhere is
// there as a name, but what is wrong is where it leads.
Status creationFailure(const std::string& path) {
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && ::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return systemError("无法创建文件", path);
        return Status::refused("无法创建文件 " + path +
                               ": 这是一个指向不存在文件的链接, 请删除或改正这个链接");
    }
    return systemError("无法创建文件", path, error);
}

Status replaceWhole(const std::string& path, std::string_view bytes, bool flush) {
    const auto target = writeTarget(path);
    if (!target) return target.status();
    const std::string folder = folderOf(*target);
    const auto temporary = writeTemporary(folder, modeFor(*target), bytes, flush);
    if (!temporary) return temporary.status();
    if (::rename(temporary->c_str(), target->c_str()) != 0) {
        const Status failure = systemError("无法替换文件", *target);
        ::unlink(temporary->c_str());
        return failure;
    }
    return flush ? syncFolder(folder) : Status::ok();
}

}  // namespace

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isDanglingLink(const std::string& path) {
    std::error_code error;
    return fs::is_symlink(path, error) && !fs::exists(path, error);
}

std::string freeFilePath(const std::string& folder, const std::string& base,
                         const std::string& extension) {
    std::string path = folder + base + extension;
    for (int n = 2; fileExists(path) || isDanglingLink(path); ++n) {
        path = folder + base + " (" + std::to_string(n) + ")" + extension;
    }
    return path;
}

Status makeFolders(const std::string& path) {
    fs::path made;
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        if (part.empty() || part == made.root_path()) continue;
        if (::mkdir(made.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
            return systemError("无法创建文件夹", made.string());
        }
    }
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        return systemError("无法创建文件夹", path, error ? error.value() : ENOTDIR);
    }
    return Status::ok();
}

Result<std::string> readWholeFile(const std::string& path) {
    // A folder opens as a stream and throws on its first read.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return systemError("无法读取文件", path, EISDIR);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return systemError("无法读取文件", path);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return systemError("无法读取文件", path);
    return bytes;
}

Status writeFileAtomically(const std::string& path, std::string_view bytes) {
    return replaceWhole(path, bytes, true);
}

Status replaceFile(const std::string& path, std::string_view bytes) {
    return replaceWhole(path, bytes, false);
}

Status createFileWith(const std::string& path, std::string_view bytes) {
    const std::string folder = folderOf(path);
    const auto temporary = writeTemporary(folder, kPrivateFile, bytes);
    if (!temporary) return temporary.status();
    // Neither way replaces what is at the path, a dangling link included.
    bool placed =
        ::renameat2(AT_FDCWD, temporary->c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!placed && (errno == EINVAL || errno == ENOSYS)) {
        placed = ::link(temporary->c_str(), path.c_str()) == 0;
    }
    const Status failure = placed ? Status::ok() : creationFailure(path);
    ::unlink(temporary->c_str());  // still there after link() or a failure
    if (!failure) return failure;
    return syncFolder(folder);
}

Result<AtomicFile> AtomicFile::create(const std::string& path) {
    const auto target = writeTarget(path);
    if (!target) return target.status();
    std::string temporary;
    const int fd = openTemporary(folderOf(*target), modeFor(*target), temporary);
    if (fd < 0) return systemError("无法创建文件", path);
    return AtomicFile(*target, temporary, fd);
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)), fd_(other.fd_) {
    other.fd_ = -1;
}

AtomicFile::~AtomicFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
}

Status AtomicFile::append(std::string_view bytes) {
    if (fd_ < 0 || !writeAll(fd_, bytes)) return systemError("无法写入文件", target_);
    return Status::ok();
}

Status AtomicFile::commit() {
    if (fd_ < 0) return Status::ioError("无法写入文件 " + target_);
    const bool flushed = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!flushed || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const Status failure = systemError("无法写入文件", target_);
        ::unlink(temporary_.c_str());
        return failure;
    }
    return syncFolder(folderOf(target_));
}

Status syncFolderOf(const std::string& path) { return syncFolder(folderOf(path)); }

Status removeFileIfPresent(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Status::ok();
    return systemError("无法删除", path);
}

Result<std::string> createTemporaryFile(const std::string& folder) {
    std::string name;
    const int fd = openTemporary(folder, kPrivateFile, name);
    if (fd < 0) return systemError("无法创建文件", folder);
    ::close(fd);
    return name;
}

void removeStaleTemporaryFiles(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(kJournalSuffix)) name.resize(name.size() - kJournalSuffix.size());
        if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) continue;
        const long pid = std::strtol(name.c_str() + kTemporaryPrefix.size(), nullptr, 10);
        if (!isRunningCopyOfThisProgram(pid)) fs::remove(entry.path(), error);
    }
}

}  // namespace pennywren
