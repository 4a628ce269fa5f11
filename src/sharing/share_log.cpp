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

// One read's walk through a computer's segments.
class LogReading {
  public:
    LogReading(const std::string& shareFolder, const std::string& ledgerId,
               const std::string& computerId, const ShareKey& key)
        : folder_(computerFolderOf(shareFolder, computerId)),
          ledgerId_(ledgerId),
          computerId_(computerId),
          key_(key) {}

    Result<LogRead> run(const LogPosition& from, std::size_t maxRecords) {
        for (const std::string& name : listComputerFolder(folder_).others) {
            read_.ignored.push_back(ignoredFileNote(computerId_, name));
        }
        read_.next = from;
        while (read_.records.size() < maxRecords) {
            auto reader = SegmentReader::open(pathOf(read_.next.segment));
            if (!reader) {
                if (reader.status().code() == StatusCode::NotFound) break;
                return reader.status();
            }
            if (reader->size() < read_.next.offset) {
                return Status::damaged("共享记录文件比上次读到的短, 没有合并: " + label());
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

    // A stop at the record at the position: the records before it come back,
    // a read that starts at it fails.
    Result<bool> stop(SegmentReader& reader, const std::string& what) {
        if (!read_.records.empty()) return false;
        return Status::damaged(what + ", 没有合并: " + label() + " 第 " +
                               std::to_string(reader.ordinalAt(read_.next.offset)) + " 条");
    }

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
                    if (firstSequenceOf(pathOf(at.segment + 1)) == at.nextSequence) {
                        return moveOn(true);
                    }
                    return stop(reader, "共享记录被改动或损坏");
                case RecordHeader::Kind::Record:
                    break;
            }
            const auto sealed = reader.sealedAt(at.offset, *header);
            if (!sealed) return sealed.status();
            auto payload =
                key_.open(*sealed, recordAssociated(ledgerId_, computerId_, header->sequence));
            if (!payload) return stop(reader, "共享记录被改动或损坏");
            if (header->sequence > at.nextSequence) {
                return stop(reader, "共享记录缺少第 " + std::to_string(at.nextSequence) + " 至 " +
                                        std::to_string(header->sequence - 1) + " 号");
            }
            if (header->sequence == at.nextSequence) {
                read_.records.push_back({header->sequence, std::move(*payload)});
                ++at.nextSequence;
            }
            at.offset = header->end(at.offset);
        }
        return false;
    }

    // At the end of the segment's whole records: goes on in the next segment
    // when it continues the numbers. After a cut record only the expected one
    // proves the cut final: a later one may mean this file is still arriving.
    Result<bool> moveOn(bool afterCut) {
        LogPosition& at = read_.next;
        const auto first = firstSequenceOf(pathOf(at.segment + 1));
        if (!first || *first > at.nextSequence || (afterCut && *first != at.nextSequence)) {
            return false;
        }
        if (afterCut) {
            read_.ignored.push_back(label() + " 末尾有一条没写完的记录 (写入时中断), 已跳过");
        }
        at = {at.segment + 1, 0, at.nextSequence};
        return true;
    }

    std::string folder_;
    const std::string& ledgerId_;
    const std::string& computerId_;
    const ShareKey& key_;
    LogRead read_;
};

}  // namespace

Result<LogRead> readLog(const std::string& shareFolder, const std::string& ledgerId,
                        const std::string& computerId, const ShareKey& key, const LogPosition& from,
                        std::size_t maxRecords) {
    if (!isShareId(ledgerId) || !isShareId(computerId)) {
        return Status::refused("共享帐本或电脑的编号不对");
    }
    return LogReading(shareFolder, ledgerId, computerId, key).run(from, maxRecords);
}

std::vector<std::string> listShareComputers(const std::string& shareFolder) {
    std::vector<std::string> computers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shareFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (isShareId(name) && entry.is_directory(error)) computers.push_back(name);
    }
    std::sort(computers.begin(), computers.end());
    return computers;
}

}  // namespace pennywren
