#include "sharing/share_log.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "sharing/log_segments.h"
#include "sharing/share_ids.h"

namespace pennywren {

namespace {

// A short note on a file of a computer's folder that is no segment.
std::string ignoredFileNote(const std::string& computerId, const std::string& name) {
    const std::string shown = computerId + "/" + name;
    const bool conflict = name.find(".sync-conflict-") != std::string::npos ||
                          name.find("conflicted copy") != std::string::npos ||
                          name.find("_conflict-") != std::string::npos;
    if (conflict) return "同步冲突产生的副本, 已忽略: " + shown;
    const bool temporary = name.starts_with(".syncthing.") || name.starts_with("~") ||
                           name.starts_with(".~") || name.ends_with(".tmp") ||
                           name.ends_with(".part") || name.ends_with(".partial");
    if (temporary) return "同步中的临时文件, 已忽略: " + shown;
    return "不是共享记录的文件, 已忽略: " + shown;
}

// How far above the expected number a record found past a damaged one may be:
// bytes that happen to look like a record are no record of this log.
constexpr std::uint64_t kResyncNumbers = 1u << 20;

// One read's walk through a computer's segments.
class LogReading {
  public:
    LogReading(const std::string& shareFolder, const std::string& ledgerId,
               const std::string& computerId, const ShareKey& key, bool passGaps)
        : folder_(computerFolderOf(shareFolder, computerId)),
          ledgerId_(ledgerId),
          computerId_(computerId),
          key_(key),
          passGaps_(passGaps) {}

    Result<LogRead> run(const LogPosition& from, std::size_t maxRecords) {
        FolderListing listing = listComputerFolder(folder_);
        for (const std::string& name : listing.others) {
            read_.ignored.push_back(ignoredFileNote(computerId_, name));
        }
        for (const std::string& name : listing.notFiles) {
            read_.problems.push_back(
                computerId_ + "/" + name +
                " 不是普通文件 (链接、管道或文件夹), 没有读取; 它挡住了这台电脑的记录, "
                "请删除它, 同步软件会再送来真正的文件");
        }
        segments_ = std::move(listing.segments);
        read_.next = from;
        while (read_.records.size() < maxRecords) {
            // A segment removed from the folder: the log goes on in a later one.
            if (!std::binary_search(segments_.begin(), segments_.end(), read_.next.segment)) {
                if (!moveOn(false)) break;
                continue;
            }
            auto reader = SegmentReader::open(pathOf(read_.next.segment));
            if (!reader) {
                if (reader.status().code() == StatusCode::NotFound) break;
                return reader.status();
            }
            if (reader->size() < read_.next.offset) {
                // Replaced by an older copy: what it held after is gone, unless
                // the writer went on in a later segment.
                const std::string shortened = label();
                if (!moveOn(false)) {
                    if (!read_.waiting.empty()) break;
                    return Status::damaged("共享记录文件比上次读到的短, 没有合并: " + shortened);
                }
                read_.ignored.push_back("共享记录文件比上次读到的短, 已从后面的文件接着读: " +
                                        shortened);
                continue;
            }
            const auto went = readSegment(*reader, maxRecords);
            if (!went) return went.status();
            if (!*went) break;
        }
        return std::move(read_);
    }

  private:
    std::string pathOf(std::uint32_t segment) const { return folder_ + "/" + segmentName(segment); }
    std::string label() const { return segmentLabel(computerId_, read_.next.segment); }

    // Reads the segment from the position on; true when the read goes on in
    // the next segment, false when it ends here.
    Result<bool> readSegment(SegmentReader& reader, std::size_t maxRecords) {
        LogPosition& at = read_.next;
        while (read_.records.size() < maxRecords) {
            const auto header = reader.headerAt(at.offset);
            if (!header) return header.status();
            switch (header->kind) {
                case RecordHeader::Kind::End:
                    return moveOn(false);
                case RecordHeader::Kind::Incomplete:
                    return moveOn(true);
                case RecordHeader::Kind::BadLength:
                    if (Status passed = passDamaged(reader); !passed) return passed;
                    continue;
                case RecordHeader::Kind::Record:
                    break;
            }
            const auto sealed = reader.sealedAt(at.offset, *header);
            if (!sealed) return sealed.status();
            auto payload =
                key_.open(*sealed, recordAssociated(ledgerId_, computerId_, header->sequence));
            if (!payload) {
                if (Status passed = passDamaged(reader); !passed) return passed;
                continue;
            }
            if (header->sequence > at.nextSequence) {
                read_.lost.push_back("共享记录缺少第 " + std::to_string(at.nextSequence) + " 至 " +
                                     std::to_string(header->sequence - 1) + " 号: " + label());
            }
            if (header->sequence >= at.nextSequence) {
                read_.records.push_back({header->sequence, std::move(*payload)});
                at.nextSequence = header->sequence + 1;
            }
            at.offset = header->end(at.offset);
        }
        return false;
    }

    // Names the record at the position that does not open and goes on at the
    // next one that does, or at the end of the segment when none does.
    Status passDamaged(SegmentReader& reader) {
        LogPosition& at = read_.next;
        read_.lost.push_back("共享记录被改动或损坏, 已跳过: " + label() + " 第 " +
                             std::to_string(reader.ordinalAt(at.offset)) + " 条");
        for (std::uint64_t offset = at.offset + 1; offset + kRecordHeaderBytes <= reader.size();
             ++offset) {
            const auto header = reader.headerAt(offset);
            if (!header) return header.status();
            if (header->kind != RecordHeader::Kind::Record || header->sequence == 0 ||
                header->sequence >= at.nextSequence + kResyncNumbers) {
                continue;
            }
            const auto sealed = reader.sealedAt(offset, *header);
            if (!sealed) return sealed.status();
            if (key_.open(*sealed, recordAssociated(ledgerId_, computerId_, header->sequence))) {
                at.offset = offset;
                return Status::ok();
            }
        }
        at.offset = reader.size();
        return Status::ok();
    }

    // At the end of the segment's whole records: goes on in the next segment
    // that carries the log on. Empty segments carry nothing; one that begins
    // below the expected number is an older copy. One that begins at it
    // proves a cut record final; one that begins above it is waited for
    // unless gaps are passed (the missing numbers are named when its first
    // record is read). One whose first record is damaged is gone into, where
    // the damage is named.
    bool moveOn(bool afterCut) {
        LogPosition& at = read_.next;
        for (auto next = std::upper_bound(segments_.begin(), segments_.end(), at.segment);
             next != segments_.end(); ++next) {
            auto reader = SegmentReader::open(pathOf(*next));
            if (!reader) return false;
            if (reader->size() == 0) continue;
            const auto header = reader->headerAt(0);
            if (!header) return false;
            if (header->kind == RecordHeader::Kind::Incomplete) {
                // Still arriving, or cut short for good when a later segment
                // shows its writer went on: the read goes on there.
                if (next + 1 != segments_.end()) continue;
                read_.waiting = "等待 " + segmentLabel(computerId_, *next) + " 的第一条记录写完";
                return false;
            }
            const bool opens = header->kind == RecordHeader::Kind::Record && [&] {
                const auto sealed = reader->sealedAt(0, *header);
                return sealed && key_.open(*sealed, recordAssociated(ledgerId_, computerId_,
                                                                     header->sequence))
                                     .isOk();
            }();
            if (opens && header->sequence < at.nextSequence) {
                read_.ignored.push_back("较早记录的副本, 已忽略: " +
                                        segmentLabel(computerId_, *next));
                continue;
            }
            if (opens && header->sequence > at.nextSequence && !passGaps_) {
                read_.waiting = "等待 " + label() + " 中第 " + std::to_string(at.nextSequence) +
                                " 至 " + std::to_string(header->sequence - 1) + " 号记录";
                return false;
            }
            if (afterCut) {
                read_.ignored.push_back(label() + " 末尾有一条没写完的记录 (写入时中断), 已跳过");
            }
            at = {*next, 0, at.nextSequence};
            return true;
        }
        return false;
    }

    std::string folder_;
    const std::string& ledgerId_;
    const std::string& computerId_;
    const ShareKey& key_;
    bool passGaps_;
    std::vector<std::uint32_t> segments_;
    LogRead read_;
};

}  // namespace

Result<LogRead> readLog(const std::string& shareFolder, const std::string& ledgerId,
                        const std::string& computerId, const ShareKey& key, const LogPosition& from,
                        std::size_t maxRecords, bool passGaps) {
    if (!isShareId(ledgerId) || !isShareId(computerId)) {
        return Status::refused("共享帐本或电脑的编号不对");
    }
    return LogReading(shareFolder, ledgerId, computerId, key, passGaps).run(from, maxRecords);
}

std::vector<std::string> listShareComputers(const std::string& shareFolder) {
    std::vector<std::string> computers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shareFolder, error)) {
        const std::string name = entry.path().filename().string();
        // A link to a folder elsewhere is no computer of the share.
        if (isShareId(name) &&
            entry.symlink_status(error).type() == std::filesystem::file_type::directory) {
            computers.push_back(name);
        }
    }
    std::sort(computers.begin(), computers.end());
    return computers;
}

}  // namespace pennywren
