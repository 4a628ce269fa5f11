#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure_reasons.h"
#include "platform/files.h"
#include "sharing/byte_codec.h"
#include "sharing/log_segments.h"
#include "sharing/share_ids.h"
#include "sharing/share_log.h"

namespace pennywren {

namespace {

constexpr mode_t kPrivateFile = 0600;

Status writeFailure(const std::string& path, int error = errno) {
    return Status::ioError("无法写入共享记录 " + path + ": " + systemReason(error));
}

// Where the whole records of a segment end, and its last one.
struct SegmentEnd {
    std::uint64_t end = 0;
    std::uint64_t records = 0;
    std::uint64_t lastOffset = 0;
    RecordHeader last;
    bool cut = false;  // bytes after the last whole record
};

Result<SegmentEnd> walkToEnd(SegmentReader& reader) {
    SegmentEnd found;
    for (;;) {
        const auto header = reader.headerAt(found.end);
        if (!header) return header.status();
        if (header->kind == RecordHeader::Kind::End) return found;
        if (header->kind != RecordHeader::Kind::Record) {
            found.cut = true;
            return found;
        }
        found.lastOffset = found.end;
        found.last = *header;
        ++found.records;
        found.end = header->end(found.end);
    }
}

bool pwriteAll(int fd, std::string_view bytes, std::uint64_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

Result<LogWriter> LogWriter::open(const std::string& shareFolder, const std::string& ledgerId,
                                  const std::string& computerId, const ShareKey& key) {
    if (!isShareId(ledgerId) || !isShareId(computerId)) {
        return Status::refused("共享帐本或电脑的编号不对");
    }
    struct stat info {};
    if (::stat(shareFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return Status::notFound("找不到共享文件夹: " + shareFolder);
    }
    const std::string folder = computerFolderOf(shareFolder, computerId);
    if (Status made = makeFolders(folder); !made) return made;
    if (Status synced = syncFolderOf(folder); !synced) return synced;
    LogWriter writer(folder, ledgerId, computerId, key);
    if (Status found = writer.findEnd(); !found) return found;
    return writer;
}

Status LogWriter::findEnd() {
    written_.reset();  // what the files hold now is where this writer goes on
    const std::vector<std::uint32_t> segments = listComputerFolder(folder_).segments;
    if (segments.empty()) {
        segment_ = 1;
        segmentExists_ = false;
        end_ = 0;
        lastSequence_ = 0;
        positioned_ = true;
        return Status::ok();
    }
    const std::uint32_t last = segments.back();
    auto reader = SegmentReader::open(folder_ + "/" + segmentName(last));
    if (!reader) return reader.status();
    const auto found = walkToEnd(*reader);
    if (!found) return found.status();
    if (found->records == 0) {
        const auto before = lastSequenceBefore(last, segments);
        if (!before) return before.status();
        lastSequence_ = *before;
    } else {
        const auto sealed = reader->sealedAt(found->lastOffset, found->last);
        if (!sealed) return sealed.status();
        if (!key_.open(*sealed, recordAssociated(ledgerId_, computerId_, found->last.sequence))) {
            return Status::damaged(
                "本机写入的共享记录被改动或损坏, 无法继续写入: " + segmentLabel(computerId_, last) +
                " 第 " + std::to_string(found->records) + " 条");
        }
        lastSequence_ = found->last.sequence;
    }
    // Bytes cut short by a crash are never written over: a reader tells them
    // from a record still arriving by the next segment beginning right after.
    if (found->cut || found->end >= kSegmentLimitBytes) {
        segment_ = last + 1;
        segmentExists_ = false;
        end_ = 0;
    } else {
        segment_ = last;
        segmentExists_ = true;
        end_ = found->end;
    }
    positioned_ = true;
    return Status::ok();
}

Result<std::uint64_t> LogWriter::lastSequenceBefore(std::uint32_t segment,
                                                    const std::vector<std::uint32_t>& segments) {
    for (auto at = segments.rbegin(); at != segments.rend(); ++at) {
        if (*at >= segment) continue;
        auto reader = SegmentReader::open(folder_ + "/" + segmentName(*at));
        if (!reader) return reader.status();
        const auto found = walkToEnd(*reader);
        if (!found) return found.status();
        if (found->records > 0) return found->last.sequence;
    }
    return std::uint64_t{0};
}

Result<std::string> LogWriter::encode(const std::vector<std::string>& payloads) const {
    std::string records;
    std::uint64_t sequence = lastSequence_;
    for (const std::string& payload : payloads) {
        ++sequence;
        auto sealed = key_.seal(payload, recordAssociated(ledgerId_, computerId_, sequence));
        if (!sealed) return sealed.status();
        ByteWriter header;
        header.u32(static_cast<std::uint32_t>(8 + sealed->size()));
        header.u64(sequence);
        records += header.bytes();
        records += *sealed;
    }
    return records;
}

bool LogWriter::foundAnotherWriter() {
    if (anotherWriter_ || !written_ || !segmentExists_) return anotherWriter_;
    struct stat info {};
    const std::string path = folder_ + "/" + segmentName(segment_);
    if (::stat(path.c_str(), &info) != 0) return false;  // gone or unplugged: no sign of a writer
    anotherWriter_ = std::pair(info.st_dev, info.st_ino) != *written_ ||
                     static_cast<std::uint64_t>(info.st_size) != end_;
    return anotherWriter_;
}

Result<std::uint64_t> LogWriter::append(const std::vector<std::string>& payloads) {
    for (const std::string& payload : payloads) {
        if (payload.size() > kMaxPayloadBytes) {
            return Status::refused("一条共享记录太大, 没有写入");
        }
    }
    if (foundAnotherWriter()) {
        return Status::refused("这台电脑的共享记录 " + segmentLabel(computerId_, segment_) +
                               " 被另一台使用同一电脑编号的电脑改写了, 没有写入");
    }
    if (!positioned_) {
        if (Status found = findEnd(); !found) return found;
    }
    if (payloads.empty()) return lastSequence_;
    if (segmentExists_ && end_ >= kSegmentLimitBytes) {
        ++segment_;
        segmentExists_ = false;
        end_ = 0;
        written_.reset();
    }
    const auto records = encode(payloads);
    if (!records) return records.status();
    if (Status written = write(*records); !written) return written;
    end_ += records->size();
    lastSequence_ += payloads.size();
    return lastSequence_;
}

Status LogWriter::write(const std::string& records) {
    const std::string path = folder_ + "/" + segmentName(segment_);
    const int fd = segmentExists_ ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC)
                                  : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                           kPrivateFile);
    if (fd < 0) {
        positioned_ = false;
        return writeFailure(path);
    }
    if (!segmentExists_) {
        segmentExists_ = true;
        // The new file's name is on the disk before any record relies on it.
        if (::fchmod(fd, kPrivateFile) != 0) {
            const Status failure = writeFailure(path);
            ::close(fd);
            return failure;
        }
        if (Status synced = syncFolderOf(path); !synced) {
            ::close(fd);
            return synced;
        }
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || static_cast<std::uint64_t>(info.st_size) != end_) {
        ::close(fd);
        positioned_ = false;
        // Only this computer appends here: whatever else changed the file
        // writes under its id.
        anotherWriter_ = known;
        return Status::ioError("本机的共享记录 " + path + " 被别的程序改动了, 没有写入");
    }
    if (pwriteAll(fd, records, end_) && ::fsync(fd) == 0) {
        ::close(fd);  // the records are on the disk whatever closing says
        written_ = std::pair(info.st_dev, info.st_ino);
        return Status::ok();
    }
    const Status failure = writeFailure(path);
    // None of the records counts: cut them off, or leave what is there to the
    // next append, which learns from the file where it ends.
    const bool cutBack = ::ftruncate(fd, static_cast<off_t>(end_)) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!cutBack) positioned_ = findEnd().isOk();
    return failure;
}

}  // namespace pennywren
