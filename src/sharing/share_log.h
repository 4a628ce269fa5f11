#pragma once

#include <sys/types.h>
#include <compare>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "sharing/share_key.h"

namespace pennywren {

// Each computer in a share writes only its own append-only log, in
// <share folder>/<computer id>/00000001.log, 00000002.log, ...; the others
// read it. Records are numbered from 1 on without gaps across the files, and
// each is sealed with the share's key bound to the ledger, the computer and
// its number, so a record moved to another log or renumbered is refused.

// The largest payload one record carries.
constexpr std::size_t kMaxPayloadBytes = 64u << 20;

// Where a reader goes on: a segment, a byte offset in it and the number the
// next record must have.
struct LogPosition {
    std::uint32_t segment = 1;
    std::uint64_t offset = 0;
    std::uint64_t nextSequence = 1;
    auto operator<=>(const LogPosition&) const = default;
};

// The writer of this computer's log. It never writes another computer's
// folder and never changes a record once written.
class LogWriter {
  public:
    // Makes this computer's folder in the share folder, which must exist (a
    // share on an unplugged disk is not made again on this one). Finds where
    // the log ends: a record cut short by a crash is left alone and the next
    // append starts a new segment after it. Damaged when the last whole record
    // does not open with the key.
    static Result<LogWriter> open(const std::string& shareFolder, const std::string& ledgerId,
                                  const std::string& computerId, const ShareKey& key);

    // The number of the last record in the log; 0 when it is empty.
    std::uint64_t lastSequence() const { return lastSequence_; }

    // Writes the payloads as the next records in one write and flushes them to
    // the disk; gives the last record's number. On failure none of them
    // counts: the file is cut back to where it ended. Only when even that fails
    // may whole ones remain, and lastSequence() then counts them; the next
    // append goes after them, in a new segment when a record was cut short.
    // Refused for a payload over kMaxPayloadBytes, writing nothing.
    Result<std::uint64_t> append(const std::vector<std::string>& payloads);

    // Whether the segment this writer wrote last is no longer the file it
    // left: replaced (a sync engine carried another computer's version over
    // it) or grown by someone else. Another computer then writes under this
    // computer's id (a data folder copied to it), and appends are refused:
    // this computer must take a new id. Checked at each append and here.
    bool foundAnotherWriter();

  private:
    LogWriter(std::string folder, std::string ledgerId, std::string computerId, ShareKey key)
        : folder_(std::move(folder)),
          ledgerId_(std::move(ledgerId)),
          computerId_(std::move(computerId)),
          key_(std::move(key)) {}
    // Learns from the files where the log ends and where the next record goes.
    Status findEnd();
    Result<std::uint64_t> lastSequenceBefore(std::uint32_t segment,
                                             const std::vector<std::uint32_t>& segments);
    Result<std::string> encode(const std::vector<std::string>& payloads) const;
    Status write(const std::string& records);

    std::string folder_;
    std::string ledgerId_;
    std::string computerId_;
    ShareKey key_;
    std::uint32_t segment_ = 1;       // the segment the next record goes to
    bool segmentExists_ = false;      // whether its file is there yet
    std::uint64_t end_ = 0;           // where its records end
    std::uint64_t lastSequence_ = 0;  // the last record written, in any segment
    bool positioned_ = false;         // whether the fields above match the files
    // The file of the segment as this writer left it, once it wrote there.
    std::optional<std::pair<dev_t, ino_t>> written_;
    bool anotherWriter_ = false;
};

struct LogRecord {
    std::uint64_t sequence;
    std::string payload;
};

struct LogRead {
    std::vector<LogRecord> records;  // in order, numbered from `from.nextSequence` on
    LogPosition next;                // where the following read starts
    // Files in the computer's folder that are no segments (a sync engine's
    // temporary files, conflict copies) and records cut short by a crash that
    // were skipped: a short text naming each.
    std::vector<std::string> ignored;
};

// Reads up to maxRecords whole records of a computer's log from the position
// on, across segments. Records numbered below the expected one were read
// before and are skipped. A record cut short at the end of a segment is left
// for a later read (the file may still be arriving) unless the next segment
// begins with the expected record: then a crash cut it and it is skipped.
// A segment that begins above the expected number waits too, for the rest of
// the segment before it. A record that does not open with the key, or a gap in
// the numbers within a segment, stops the read there: the records before it
// come back, and a read that starts at it is Damaged, naming the file and the
// record. A log not there yet reads as empty.
Result<LogRead> readLog(const std::string& shareFolder, const std::string& ledgerId,
                        const std::string& computerId, const ShareKey& key, const LogPosition& from,
                        std::size_t maxRecords);

// The computers writing into the share: its subfolders named by a computer id, sorted.
std::vector<std::string> listShareComputers(const std::string& shareFolder);

}  // namespace pennywren
