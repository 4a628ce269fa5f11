#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/failure_reasons.h"
#include "platform/files.h"
#include "sharing/byte_codec.h"
#include "sharing/log_segments.h"
#include "sharing/share_files.h"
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

// The file and when it last changed: another write shows even at the same size.
LogWriter::FileMark fileMarkOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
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
                                  const std::string& computerId, const ShareKey& key,
                                  const LogMark& written) {
    if (!isShareId(ledgerId) || !isShareId(computerId)) {
        return Status::refused("共享帐本或电脑的编号不对");
    }
    struct stat info {};
    if (::stat(shareFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return Status::notFound("找不到共享文件夹: " + shareFolder);
    }
    LogWriter writer(computerFolderOf(shareFolder, computerId), ledgerId, computerId, key, written);
    if (Status found = writer.findEnd(); !found) return found;
    return writer;
}

Status LogWriter::findEnd() {
    lastFile_.reset();  // what the files hold now is where this writer goes on
    // Made again when someone removed it, but only inside a share folder that
    // is there: one on a disk not plugged in is never made anew.
    const std::string shareFolder = std::filesystem::path(folder_).parent_path().string();
    struct stat share {};
    if (::stat(shareFolder.c_str(), &share) != 0 || !S_ISDIR(share.st_mode)) {
        return Status::notFound("找不到共享文件夹: " + shareFolder);
    }
    if (Status made = makeFolders(folder_); !made) return made;
    if (!isPlainFolder(folder_)) {
        return Status::refused("共享文件夹里本机的文件夹 " + folder_ + " 是一个链接, 没有写入");
    }
    if (Status synced = syncFolderOf(folder_); !synced) return synced;
    const FolderListing listing = listComputerFolder(folder_);
    const std::vector<std::uint32_t>& segments = listing.segments;
    if (segments.empty()) {
        segment_ = std::max(written_.segment, listing.highestName) + 1;
        segmentExists_ = false;
        end_ = 0;
        lastSequence_ = written_.sequence;
        return positioned();
    }
    const std::uint32_t last = segments.back();
    auto reader = SegmentReader::open(folder_ + "/" + segmentName(last));
    if (!reader) return reader.status();
    const auto found = walkToEnd(*reader);
    if (!found) return found.status();
    std::uint64_t inFolder = 0;
    OpenedRecords seen;
    bool endsWhole = !found->cut && found->end < kSegmentLimitBytes;
    if (found->records == 0) {
        const auto before = lastSequenceBefore(last, segments);
        if (!before) return before.status();
        inFolder = *before;
    } else {
        const auto sealed = reader->sealedAt(found->lastOffset, found->last);
        if (!sealed) return sealed.status();
        if (key_.open(*sealed, recordAssociated(ledgerId_, computerId_, found->last.sequence))) {
            inFolder = found->last.sequence;
        } else {
            // A damaged last record: no later one goes beside it.
            endsWhole = false;
            const auto opened = lastOpenedSequence(*reader, &seen);
            if (!opened) return opened.status();
            inFolder = *opened;
        }
    }
    lastSequence_ = std::max(written_.sequence, inFolder);
    // The kept mark may lag behind the log (it is kept now and then): the
    // segment it names may hold later records than a newer-named file.
    if (written_.segment != 0 && written_.segment != last &&
        std::binary_search(segments.begin(), segments.end(), written_.segment)) {
        auto marked = SegmentReader::open(folder_ + "/" + segmentName(written_.segment));
        if (!marked) return marked.status();
        const auto opened = lastOpenedSequence(*marked, &seen);
        if (!opened) return opened.status();
        lastSequence_ = std::max(lastSequence_, *opened);
    }
    // Bytes cut short by a crash are never written over: a reader tells them
    // from a record still arriving by the next segment beginning right after.
    // A segment that does not end with this writer's last record (an older
    // copy, one cut back) is not written to either.
    if (endsWhole && inFolder == lastSequence_ && last >= written_.segment) {
        segment_ = last;
        segmentExists_ = true;
        end_ = found->end;
    } else {
        segment_ = std::max({last, written_.segment, listing.highestName}) + 1;
        segmentExists_ = false;
        end_ = 0;
    }
    // Records that open with the key beyond any this computer wrote: another
    // computer writes under its id. An older, shorter or damaged log is no
    // such sign.
    if (ownHighest_) {
        if (Status looked = lastOpenedSequence(*reader, &seen).status(); !looked) return looked;
    }
    if (ownHighest_ && (seen.highest > *ownHighest_ || seen.foreign)) {
        anotherWriter_ = true;
        return anotherWriterFound(last);
    }
    written_ = {std::max(last, written_.segment), lastSequence_};
    return positioned();
}

Status LogWriter::positioned() {
    ownHighest_ = std::max(ownHighest_.value_or(0), lastSequence_);
    positioned_ = true;
    return Status::ok();
}

Status LogWriter::anotherWriterFound(std::uint32_t segment) const {
    return Status::refused("这台电脑的共享记录 " + segmentLabel(computerId_, segment) +
                           " 被另一台使用同一电脑编号的电脑改写了, 没有写入");
}

Result<std::uint64_t> LogWriter::lastOpenedSequence(SegmentReader& reader, OpenedRecords* seen) {
    // Each damaged record after the last one that opens had a number of its
    // own, which a reader may have read before the damage: none is given again.
    std::uint64_t last = 0;
    for (std::uint64_t at = 0;;) {
        const auto header = reader.headerAt(at);
        if (!header) return header.status();
        if (header->kind != RecordHeader::Kind::Record) return last;
        const auto sealed = reader.sealedAt(at, *header);
        if (!sealed) return sealed.status();
        const bool opens =
            key_.open(*sealed, recordAssociated(ledgerId_, computerId_, header->sequence)).isOk();
        last = opens ? std::max(last, header->sequence) : last + 1;
        if (opens && seen) {
            seen->highest = std::max(seen->highest, header->sequence);
            const auto own = ownRecords_.find(header->sequence);
            seen->foreign =
                seen->foreign ||
                (own != ownRecords_.end() && own->second != std::hash<std::string_view>{}(*sealed));
        }
        at = header->end(at);
    }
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

Result<std::string> LogWriter::encode(
    const std::vector<std::string>& payloads,
    std::vector<std::pair<std::uint64_t, std::size_t>>& sums) const {
    sums.clear();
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
        sums.emplace_back(sequence, std::hash<std::string_view>{}(*sealed));
    }
    return records;
}

bool LogWriter::foundAnotherWriter() {
    if (anotherWriter_ || !lastFile_ || !segmentExists_) return anotherWriter_;
    struct stat info {};
    const std::string path = folder_ + "/" + segmentName(segment_);
    if (::stat(path.c_str(), &info) != 0) return false;  // gone or unplugged: no sign of a writer
    if (fileMarkOf(info) == *lastFile_ && static_cast<std::uint64_t>(info.st_size) == end_) {
        return false;
    }
    // Changed since this writer left it: what the log holds now tells whether
    // another computer wrote there. On a failure the next append looks again.
    positioned_ = false;
    (void)findEnd();
    return anotherWriter_;
}

Result<std::uint64_t> LogWriter::append(const std::vector<std::string>& payloads) {
    for (const std::string& payload : payloads) {
        if (payload.size() > kMaxPayloadBytes) {
            return Status::refused("一条共享记录太大, 没有写入");
        }
    }
    if (foundAnotherWriter()) return anotherWriterFound(segment_);
    if (!positioned_) {
        if (Status found = findEnd(); !found) return found;
    }
    if (payloads.empty()) return lastSequence_;
    if (segmentExists_ && end_ >= kSegmentLimitBytes) {
        ++segment_;
        segmentExists_ = false;
        end_ = 0;
        lastFile_.reset();
    }
    std::vector<std::pair<std::uint64_t, std::size_t>> sums;
    auto records = encode(payloads, sums);
    if (!records) return records.status();
    Status written = write(*records, lastSequence_ + payloads.size());
    if (!written && !positioned_) {
        // Someone changed or removed the segment: the records go to a new one.
        if (Status found = findEnd(); !found) return found;
        records = encode(payloads, sums);
        if (!records) return records.status();
        written = write(*records, lastSequence_ + payloads.size());
    }
    if (!written) return written;
    for (const auto& [sequence, sum] : sums) ownRecords_[sequence] = sum;
    end_ += records->size();
    lastSequence_ += payloads.size();
    written_ = {segment_, lastSequence_};
    return lastSequence_;
}

Status LogWriter::write(const std::string& records, std::uint64_t lastInRecords) {
    const std::string path = folder_ + "/" + segmentName(segment_);
    // Never through a link someone put in the folder in place of the segment.
    const int fd = segmentExists_
                       ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)
                       : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != end_) {
        ::close(fd);
        positioned_ = false;
        return Status::ioError("本机的共享记录 " + path + " 被别的程序改动了, 没有写入");
    }
    // From here on the records may be in the log, whatever this write says.
    ownHighest_ = std::max(ownHighest_.value_or(0), lastInRecords);
    if (pwriteAll(fd, records, end_) && ::fsync(fd) == 0) {
        // Read after the write, so a later change by anyone else shows.
        if (::fstat(fd, &info) == 0) lastFile_ = fileMarkOf(info);
        ::close(fd);  // the records are on the disk whatever closing says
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
