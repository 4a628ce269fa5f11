#pragma once

#include <sys/types.h>
#include <compare>

#include <cstdint>
#include <map>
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

class SegmentReader;

// How far this computer's writer got, kept in its ledger: the numbering never
// goes back, whatever happens to the files in the folder.
struct LogMark {
    std::uint32_t segment = 0;  // the highest segment written; 0: none yet
    std::uint64_t sequence = 0;
    auto operator<=>(const LogMark&) const = default;
};

// The writer of this computer's log. It never writes another computer's
// folder and never changes a record once written.
class LogWriter {
  public:
    // Makes this computer's folder in the share folder, which must exist (a
    // share on an unplugged disk is not made again on this one). Finds where
    // the log ends: its numbers go on after `written` and after the last
    // record in the folder that opens with the key. The next append goes on
    // in the last segment only when that ends with this writer's last record;
    // otherwise (a record cut short by a crash, a damaged or older file, files
    // removed) it starts a new segment after every one there.
    static Result<LogWriter> open(const std::string& shareFolder, const std::string& ledgerId,
                                  const std::string& computerId, const ShareKey& key,
                                  const LogMark& written = {});

    // The number of the last record in the log; 0 when it is empty.
    std::uint64_t lastSequence() const { return lastSequence_; }
    // What to keep so the next open goes on from here.
    const LogMark& written() const { return written_; }

    // Writes the payloads as the next records in one write and flushes them to
    // the disk; gives the last record's number. On failure none of them
    // counts: the file is cut back to where it ended. Only when even that fails
    // may whole ones remain, and lastSequence() then counts them; the next
    // append goes after them, in a new segment when a record was cut short.
    // A segment changed or removed by someone else since the last append is
    // left alone: the records go to a new segment.
    // Refused for a payload over kMaxPayloadBytes, writing nothing.
    Result<std::uint64_t> append(const std::vector<std::string>& payloads);

    // Whether records this computer did not write appeared in its log: another
    // computer writes under this computer's id (a data folder copied to it),
    // and appends are refused: this computer must take a new id. A segment
    // cut back or replaced by an older copy is no such sign: the writer goes
    // on in a new segment. Checked at each append and here.
    bool foundAnotherWriter();

    // A file as this writer left it.
    struct FileMark {
        dev_t device;
        ino_t inode;
        std::int64_t changedSeconds;
        std::int64_t changedNanos;
        bool operator==(const FileMark&) const = default;
    };

  private:
    LogWriter(std::string folder, std::string ledgerId, std::string computerId, ShareKey key,
              const LogMark& written)
        : folder_(std::move(folder)),
          ledgerId_(std::move(ledgerId)),
          computerId_(std::move(computerId)),
          key_(std::move(key)),
          written_(written) {}
    // Learns from the files where the log ends and where the next record goes.
    Status findEnd();
    Result<std::uint64_t> lastSequenceBefore(std::uint32_t segment,
                                             const std::vector<std::uint32_t>& segments);
    // The number of the segment's last record, counted on from the last one
    // that opens with the key; adds to `seen` what the ones that open tell.
    struct OpenedRecords {
        std::uint64_t highest = 0;  // the highest record that opens
        bool foreign = false;       // one this writer wrote holds other bytes now
    };
    Result<std::uint64_t> lastOpenedSequence(SegmentReader& reader, OpenedRecords* seen = nullptr);
    // The records for the payloads; `sums` gets each one's number and a sum of
    // its sealed bytes.
    Result<std::string> encode(const std::vector<std::string>& payloads,
                               std::vector<std::pair<std::uint64_t, std::size_t>>& sums) const;
    // Writes the encoded records ending with record `lastInRecords`.
    Status write(const std::string& records, std::uint64_t lastInRecords);
    // Marks the fields above as matching the files.
    Status positioned();
    Status anotherWriterFound(std::uint32_t segment) const;

    std::string folder_;
    std::string ledgerId_;
    std::string computerId_;
    ShareKey key_;
    std::uint32_t segment_ = 1;       // the segment the next record goes to
    bool segmentExists_ = false;      // whether its file is there yet
    std::uint64_t end_ = 0;           // where its records end
    std::uint64_t lastSequence_ = 0;  // the last record written, in any segment
    bool positioned_ = false;         // whether the fields above match the files
    LogMark written_;                 // what this writer knows it wrote
    // The file of the segment as this writer left it, once it wrote there.
    std::optional<FileMark> lastFile_;
    // The highest record this computer put into the folder, or found there
    // when the writer opened: a higher one found later came from another
    // computer writing under this id. Unset until the first findEnd.
    std::optional<std::uint64_t> ownHighest_;
    // A sum of the sealed bytes of each record this writer wrote, by number:
    // the same number holding other bytes was written by another computer.
    std::map<std::uint64_t, std::size_t> ownRecords_;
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
    // What this read passed over for good, a text naming each: records that
    // do not open with the key, numbers missing from the log, segments that
    // are older copies. The writer sends its Entries' states again when told.
    std::vector<std::string> lost;
    // What stands in the way of the log until someone removes it, a text
    // naming each and saying so: a link, a FIFO or a folder named as a segment.
    std::vector<std::string> problems;
    // The read stopped before numbers a later segment skips, which the
    // segment before it may still bring (a sync engine carries files in any
    // order): a text naming them; empty when it did not.
    std::string waiting;
};

// Reads up to maxRecords whole records of a computer's log from the position
// on, across segments. Records numbered below the expected one were read
// before and are skipped. A record that does not open with the key is
// skipped: the read goes on at the next record that opens, and numbers
// missing within a segment are passed over; both are named in `lost`.
// At the end of a segment (its whole records, or a record cut short) the read
// goes on in the next segment that begins at the expected number, passing
// empty segments and older copies (beginning below it). A later segment that
// begins above it means records still to arrive, or lost: the read waits
// there (`waiting`) unless passGaps, when it goes on and names the missing
// numbers in `lost`. A segment shorter than read before is Damaged until a
// later segment carries the log on. A log not there yet reads as empty.
Result<LogRead> readLog(const std::string& shareFolder, const std::string& ledgerId,
                        const std::string& computerId, const ShareKey& key, const LogPosition& from,
                        std::size_t maxRecords, bool passGaps = false);

// The computers writing into the share: its subfolders named by a computer id, sorted.
std::vector<std::string> listShareComputers(const std::string& shareFolder);

}  // namespace pennywren
