#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "sharing/share_key.h"

namespace pennywren {

// The layout of a computer's log, shared by its writer and its readers.
// A record: u32 length of the rest, u64 sequence, sealed payload; all
// little-endian. The sealing binds the ledger, the computer and the sequence.
constexpr std::size_t kRecordHeaderBytes = 4 + 8;
constexpr std::uint32_t kSmallestRecordLength = 8 + ShareKey::kSealOverheadBytes;
// A writer starts a new segment once the current one has grown past this.
constexpr std::uint64_t kSegmentLimitBytes = 16u << 20;

std::string computerFolderOf(const std::string& shareFolder, const std::string& computerId);
// "00000001.log"
std::string segmentName(std::uint32_t segment);
// How a log names its file in messages: "<computer id>/00000001.log".
std::string segmentLabel(const std::string& computerId, std::uint32_t segment);

std::string recordAssociated(const std::string& ledgerId, const std::string& computerId,
                             std::uint64_t sequence);

// The segments in a computer's folder, in order, and the names of everything
// else there.
struct FolderListing {
    std::vector<std::uint32_t> segments;
    std::vector<std::string> others;
    // Named as segments but no regular file (a link, a FIFO, a folder).
    std::vector<std::string> notFiles;
    // The highest segment number any name there takes, a link's or a FIFO's
    // too: a writer's new segment goes after it.
    std::uint32_t highestName = 0;
};
FolderListing listComputerFolder(const std::string& folder);

// What the bytes at an offset of a segment hold.
struct RecordHeader {
    enum class Kind {
        Record,      // a whole record
        End,         // the end of the file
        Incomplete,  // a record whose end is not (yet) in the file
        BadLength,   // a length no writer writes
    };
    Kind kind = Kind::End;
    std::uint32_t length = 0;  // of the sequence and the sealed payload
    std::uint64_t sequence = 0;
    std::uint64_t end(std::uint64_t offset) const { return offset + 4 + length; }
};

// A segment file read through a window of its bytes, so walking its records
// costs a few large reads.
class SegmentReader {
  public:
    // NotFound when the file is not there.
    static Result<SegmentReader> open(const std::string& path);
    SegmentReader(SegmentReader&& other) noexcept;
    SegmentReader& operator=(SegmentReader&&) = delete;
    ~SegmentReader();

    std::uint64_t size() const { return size_; }
    Result<RecordHeader> headerAt(std::uint64_t offset);
    // The sealed payload of the record at the offset, valid until the next call.
    Result<std::string_view> sealedAt(std::uint64_t offset, const RecordHeader& header);
    // The 1-based number of the record at the offset within the file, for messages.
    std::uint64_t ordinalAt(std::uint64_t offset);

  private:
    SegmentReader(std::string path, int fd, std::uint64_t size)
        : path_(std::move(path)), fd_(fd), size_(size) {}
    Result<std::string_view> bytesAt(std::uint64_t offset, std::size_t count);

    std::string path_;
    int fd_;
    std::uint64_t size_;
    std::string window_;
    std::uint64_t windowStart_ = 0;
};

}  // namespace pennywren
