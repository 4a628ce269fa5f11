/*
 * Gives the migration its POSIX file steps: a build file that removes itself and its journal
 * unless put in place, and keeping the old file's bytes under a numbered name in the backup
 * folder. Both rest on naming without replacing through linkat, which fails with EEXIST instead of
 * overwriting, and on flushing data and folders to the disk before a name is relied on.
 */
#include "migration/migration_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "ledger/text_helpers.h"
#include "platform/failure_reasons.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// Highest number keepOriginal tries, from the bare name (1) through " (999)"; past it keeping is
// refused.
constexpr int kMostNumbers = 999;

// errno is read when the call starts, so it reports the last system call that failed before it.
Status fileError(const std::string& what, const std::string& path, int error = errno) {
    return Status::ioError(what + " " + path + ": " + systemReason(error));
}

// Closes a descriptor when it goes.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads until `size` bytes or end of file, retrying on EINTR; true with `got` below `size` means
// the file ended, false only a read error.
bool readFully(int fd, char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Loops because write may take only part of the bytes; a return of 0 counts as failure, so a write
// that makes no progress cannot loop forever.
bool writeFully(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the two files hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b) {
    // Same device and inode means one file under two names (as a kept second name is), equal
    // without reading; different sizes differ at once; otherwise both are compared block by block.
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
    if (first.st_size != second.st_size) return false;
    const Descriptor one{::open(a.c_str(), O_RDONLY | O_CLOEXEC)};
    const Descriptor two{::open(b.c_str(), O_RDONLY | O_CLOEXEC)};
    if (one.fd < 0 || two.fd < 0) return false;
    std::vector<char> left(1 << 16), right(1 << 16);
    for (;;) {
        std::size_t gotLeft = 0, gotRight = 0;
        if (!readFully(one.fd, left.data(), left.size(), gotLeft) ||
            !readFully(two.fd, right.data(), right.size(), gotRight) || gotLeft != gotRight ||
            !std::equal(left.begin(), left.begin() + gotLeft, right.begin())) {
            return false;
        }
        // Both files ended together with every block equal.
        if (gotLeft == 0) return true;
    }
}

// A copy of the file in the folder, flushed to the disk, as a temporary file.
Result<std::string> flushedCopy(const std::string& path, const std::string& folder) {
    // The copy is fsynced before it is returned, so a name later given to it points to data
    // already on the disk; on any failure the temporary file is removed.
    auto made = createTemporaryFile(folder);
    if (!made) return made.status();
    const Descriptor from{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    const Descriptor to{::open(made->c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
    Status copied = from.fd < 0 ? fileError("无法读取", path) : Status::ok();
    if (copied && to.fd < 0) copied = fileError("无法写入", *made);
    std::vector<char> buffer(1 << 16);
    // got starts at 1 only to enter the loop; a read giving 0 bytes ends it.
    for (std::size_t got = 1; copied && got > 0;) {
        if (!readFully(from.fd, buffer.data(), buffer.size(), got)) {
            copied = fileError("无法读取", path);
        } else if (!writeFully(to.fd, buffer.data(), got)) {
            copied = fileError("无法写入", *made);
        }
    }
    if (copied && ::fsync(to.fd) != 0) copied = fileError("无法写入", *made);
    if (!copied) {
        ::unlink(made->c_str());
        return copied;
    }
    return made;
}

// Gives the file at `source` the name `target` unless something has it:
// true when named, false when the name is taken.
Result<bool> nameWithoutReplacing(const std::string& source, const std::string& target,
                                  bool followLink) {
    // Unlike rename, linkat never overwrites; followLink makes a symbolic link at `source` name
    // the file it points to rather than the link.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
                 followLink ? AT_SYMLINK_FOLLOW : 0) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    return fileError("无法保存", target);
}

}  // namespace

Result<BuildFile> BuildFile::create(const std::string& folder) {
    auto made = createTemporaryFile(folder);
    if (!made) return made.status();
    return BuildFile(std::move(made).value());
}

// Clearing the moved-from path keeps its destructor from unlinking the file the new object now
// owns.
BuildFile::BuildFile(BuildFile&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

BuildFile::~BuildFile() {
    // An empty path means moved away or put in place.
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    ::unlink((path_ + "-journal").c_str());
}

Status BuildFile::putInPlace(const std::string& target, bool replacing) {
    if (replacing) {
        // rename replaces the old file in one step, so the target always names either the old or
        // the new ledger.
        if (::rename(path_.c_str(), target.c_str()) != 0) return fileError("无法保存", target);
    } else {
        auto named = nameWithoutReplacing(path_, target, false);
        if (!named) return named.status();
        if (!*named) return Status::refused("文件 " + target + " 已经存在, 没有覆盖它。");
        ::unlink(path_.c_str());
    }
    // Cleared before the folder sync, so the destructor leaves the placed file alone even if the
    // sync fails.
    path_.clear();
    return syncFolderOf(target);
}

Result<std::string> keepOriginal(const std::string& path, const std::string& folder,
                                 bool asSecondName) {
    if (Status made = makeFolders(folder); !made) return made;
    const std::string stem =
        withBackslash(folder) + stripExtension(fileNamePart(path)) + " 旧格式原件";
    std::string copy;  // made when the file cannot, or must not, have a second name
    // Every success goes through here: removes the copy's temporary name (its data stays under
    // `name` when the copy was named), then flushes the folder so the name outlasts a crash.
    const auto kept = [&](const std::string& name) -> Result<std::string> {
        if (!copy.empty()) ::unlink(copy.c_str());
        if (Status synced = syncFolderOf(name); !synced) return synced;
        return name;
    };
    // For Home.mdb this tries "Home 旧格式原件.mdb", then "Home 旧格式原件 (2).mdb" and so on.
    for (int number = 1; number <= kMostNumbers; ++number) {
        const std::string name =
            stem + (number == 1 ? "" : " (" + std::to_string(number) + ")") + ".mdb";
        if (fileExists(name)) {
            // A kept file with the same bytes from an earlier run is reused, so a rerun keeps no
            // second original; a different file under the name is skipped.
            if (sameBytes(path, name)) return kept(name);
            continue;
        }
        if (asSecondName && copy.empty()) {
            // A folder on another disk cannot hold a second name: a copy, then.
            auto named = nameWithoutReplacing(path, name, true);
            if (named && *named) return kept(name);
            // A name taken since the check tries the next number; any other link error falls
            // through to copying.
            if (named) continue;
        }
        // The copy is made once and reused for every later number.
        if (copy.empty()) {
            auto copied = flushedCopy(path, folder);
            if (!copied) return copied.status();
            copy = *copied;
        }
        auto named = nameWithoutReplacing(copy, name, false);
        if (named && *named) return kept(name);
        // Any error but a taken name removes the copy and fails.
        if (!named) {
            ::unlink(copy.c_str());
            return named.status();
        }
    }
    // Every number was held by a different file.
    if (!copy.empty()) ::unlink(copy.c_str());
    return Status::refused("备份文件夹 " + folder + " 中已有太多同名的旧格式原件。");
}

}  // namespace pennywren
