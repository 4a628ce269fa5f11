/*
 * Names, lists and reads the segment files of one computer's share log. listComputerFolder sorts
 * the folder's entries into regular segment files, other names and segment-named non-files.
 * SegmentReader takes the file size once at open and serves headerAt and sealedAt through bytesAt.
 * bytesAt holds one window of at least 1 MiB and reloads it whenever a request falls outside, so
 * each view lasts only until the next read.
 */
#include "sharing/log_segments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/failure_reasons.h"
#include "sharing/share_files.h"
#include "sharing/share_log.h"

namespace pennywren {

namespace {

namespace fs = std::filesystem;

// Records are read in windows of at least this many bytes.
constexpr std::size_t kWindowBytes = 1u << 20;
// The most a length field may say: the 8-byte sequence, the seal's overhead and the largest
// payload.
constexpr std::uint32_t kLargestRecordLength = 8 + ShareKey::kSealOverheadBytes + kMaxPayloadBytes;

std::uint64_t little(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i - 1]);
    }
    return value;
}

std::optional<std::uint32_t> segmentNumber(const std::string& name) {
    // Exactly eight digits and ".log": "00000012.log" gives 12, while "0000012.log" and
    // "00000000.log" give none; the digit check also keeps stoul from throwing.
    if (name.size() != 12 || !name.ends_with(".log") ||
        !std::all_of(name.begin(), name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto number = static_cast<std::uint32_t>(std::stoul(name.substr(0, 8)));
    if (number == 0) return std::nullopt;
    return number;
}

// The default takes errno when called, so a caller builds the status before any other call, such
// as close, can change errno.
Status readFailure(const std::string& path, int error = errno) {
    const std::string message = "无法读取共享记录 " + path + ": " + systemReason(error);
    return error == ENOENT ? Status::notFound(message) : Status::ioError(message);
}

}  // namespace

std::string computerFolderOf(const std::string& shareFolder, const std::string& computerId) {
    return shareFolder + "/" + computerId;
}

std::string segmentName(std::uint32_t segment) {
    char name[16];
    std::snprintf(name, sizeof name, "%08u.log", static_cast<unsigned>(segment));
    return name;
}

std::string segmentLabel(const std::string& computerId, std::uint32_t segment) {
    return computerId + "/" + segmentName(segment);
}

std::string recordAssociated(const std::string& ledgerId, const std::string& computerId,
                             std::uint64_t sequence) {
    return "pennywren-share-log:1:" + ledgerId + ":" + computerId + ":" + std::to_string(sequence);
}

FolderListing listComputerFolder(const std::string& folder) {
    FolderListing listing;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto number = segmentNumber(name);
        if (number) listing.highestName = std::max(listing.highestName, *number);
        // A link named as a segment is no segment: nothing is read through it.
        if (!number) {
            listing.others.push_back(name);
        } else if (entry.symlink_status(error).type() == fs::file_type::regular) {
            listing.segments.push_back(*number);
        } else {
            listing.notFiles.push_back(name);
        }
    }
    // Directory order is not fixed: sorting gives segments ascending, which the writer's back()
    // and binary_search rely on.
    std::sort(listing.segments.begin(), listing.segments.end());
    std::sort(listing.others.begin(), listing.others.end());
    std::sort(listing.notFiles.begin(), listing.notFiles.end());
    return listing;
}

Result<SegmentReader> SegmentReader::open(const std::string& path) {
    const auto fd = openShareFile(path);
    if (!fd) return fd.status();
    struct stat info {};
    if (::fstat(*fd, &info) != 0) {
        const Status failure = readFailure(path);
        ::close(*fd);
        return failure;
    }
    // Bytes appended after this are never read by this reader; a file that shrinks shows up as an
    // error in bytesAt.
    return SegmentReader(path, *fd, static_cast<std::uint64_t>(info.st_size));
}

SegmentReader::SegmentReader(SegmentReader&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(other.fd_),
      size_(other.size_),
      window_(std::move(other.window_)),
      windowStart_(other.windowStart_) {
    other.fd_ = -1;
}

SegmentReader::~SegmentReader() {
    if (fd_ >= 0) ::close(fd_);
}

Result<std::string_view> SegmentReader::bytesAt(std::uint64_t offset, std::size_t count) {
    if (offset > size_ || count > size_ - offset) {
        return Status::ioError("共享记录 " + path_ + " 在读取时变短了");
    }
    const bool inWindow = offset >= windowStart_ && offset + count <= windowStart_ + window_.size();
    if (!inWindow) {
        // For a 12-byte header at offset 100 of a 5 MiB file, bytes 100 up to 100 + 1 MiB are
        // loaded; in a 300-byte file only the last 200.
        const std::uint64_t wanted = std::max<std::uint64_t>(count, kWindowBytes);
        window_.resize(static_cast<std::size_t>(std::min(wanted, size_ - offset)));
        windowStart_ = offset;
        std::size_t done = 0;
        while (done < window_.size()) {
            const ssize_t n = ::pread(fd_, window_.data() + done, window_.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                window_.clear();
                return readFailure(path_);
            }
            if (n == 0) break;  // the file became shorter while read
            done += static_cast<std::size_t>(n);
        }
        window_.resize(done);
        if (count > done) return Status::ioError("共享记录 " + path_ + " 在读取时变短了");
    }
    return std::string_view(window_).substr(static_cast<std::size_t>(offset - windowStart_), count);
}

Result<RecordHeader> SegmentReader::headerAt(std::uint64_t offset) {
    RecordHeader header;
    // Zero bytes left gives End; one to three gives Incomplete, since even the length is not
    // whole.
    const std::uint64_t left = offset < size_ ? size_ - offset : 0;
    if (left == 0) return header;
    header.kind = RecordHeader::Kind::Incomplete;
    if (left < 4) return header;
    const auto bytes = bytesAt(offset, static_cast<std::size_t>(std::min<std::uint64_t>(left, 12)));
    if (!bytes) return bytes.status();
    header.length = static_cast<std::uint32_t>(little(bytes->substr(0, 4)));
    // A length out of range is BadLength even when the rest of the header is missing, so garbage
    // is told apart from a record still arriving.
    if (header.length < kSmallestRecordLength || header.length > kLargestRecordLength) {
        header.kind = RecordHeader::Kind::BadLength;
        return header;
    }
    // A sound length but a header or body past the size is Incomplete: length 40 at offset 0 of a
    // 30-byte file ends at 44.
    if (left < kRecordHeaderBytes || header.end(offset) > size_) return header;
    header.kind = RecordHeader::Kind::Record;
    header.sequence = little(bytes->substr(4, 8));
    return header;
}

Result<std::string_view> SegmentReader::sealedAt(std::uint64_t offset, const RecordHeader& header) {
    // The length counts the 8-byte sequence, so the payload is length - 8 bytes after the 12
    // header bytes; the length check in headerAt keeps this from going negative.
    return bytesAt(offset + kRecordHeaderBytes, header.length - 8);
}

std::uint64_t SegmentReader::ordinalAt(std::uint64_t offset) {
    // Counts whole records from the start until the offset or the first non-record: with records
    // at 0 and 50 ending at 120, offset 120 gives 3.
    std::uint64_t ordinal = 1;
    std::uint64_t at = 0;
    while (at < offset) {
        const auto header = headerAt(at);
        if (!header || header->kind != RecordHeader::Kind::Record) break;
        at = header->end(at);
        ++ordinal;
    }
    return ordinal;
}

}  // namespace pennywren
