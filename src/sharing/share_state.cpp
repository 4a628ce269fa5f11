/*
 * Keeps a ledger's sharing state as text under fixed keys of the sync-values store, and each other
 * computer's merge progress as rows of the merged table. readShareState and keepShareState turn
 * ShareState fields into decimal text and back. forgetShareState clears those keys and the merged
 * table, but first copies the share's id to a key of its own. Per-computer notes sit under keys
 * made of a prefix plus the computer's id, so readComputerNotes scans every sync value and splits
 * the keys. Every function works through the caller's cursor and returns the first failing Status.
 */
#include "sharing/share_state.h"

#include <cstdlib>

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/sync_values.h"

namespace pennywren {

namespace {

// readShareState treats the ledger as shared only when the value under this key is present and
// non-empty.
constexpr std::string_view kLedgerId = "共享帐本编号";
constexpr std::string_view kFolder = "共享文件夹";
constexpr std::string_view kSentMillis = "已发送毫秒";
constexpr std::string_view kSentCounter = "已发送计数";
constexpr std::string_view kStoppedLedgerId = "停止共享的帐本编号";
constexpr std::string_view kSentName = "已发送电脑名称";
// Followed by a computer's id: its name, and "1" once it stopped sharing.
constexpr std::string_view kNameOf = "电脑名称 ";
// keepComputerNote stores "1" or "0" here, and readComputerNotes reads only "1" as stopped.
constexpr std::string_view kStoppedOf = "电脑已停止 ";
constexpr std::string_view kWrittenSegment = "已写入段";
constexpr std::string_view kWrittenSequence = "已写入序号";
constexpr std::string_view kWriter = "已写入电脑";
// This key is not part of ShareState and is read and kept on its own, but forgetShareState clears
// it with the rest.
constexpr std::string_view kResentMillis = "全部重发毫秒";

}  // namespace

Result<std::optional<ShareState>> readShareState(LedgerCursor& cursor) {
    auto values = readSyncValues(cursor);
    if (!values) return values.status();
    // A missing key reads as an empty string, and atoll and strtoul turn that into 0, so every
    // absent numeric field comes back as zero.
    const auto value = [&](std::string_view key) {
        const auto found = values->find(std::string(key));
        return found == values->end() ? std::string() : found->second;
    };
    // No other key is looked at when the id is missing, so leftover values without an id are
    // ignored.
    if (value(kLedgerId).empty()) return std::optional<ShareState>();
    ShareState state;
    state.ledgerId = value(kLedgerId);
    state.folder = value(kFolder);
    state.sent.millis = std::atoll(value(kSentMillis).c_str());
    // The counter is parsed as a long long and then narrowed to 32 bits.
    state.sent.counter = static_cast<std::uint32_t>(std::atoll(value(kSentCounter).c_str()));
    state.written.segment =
        static_cast<std::uint32_t>(std::strtoul(value(kWrittenSegment).c_str(), nullptr, 10));
    state.written.sequence = std::strtoull(value(kWrittenSequence).c_str(), nullptr, 10);
    state.writer = value(kWriter);
    return std::optional<ShareState>(std::move(state));
}

Status keepShareState(LedgerCursor& cursor, const ShareState& state) {
    // Keys are written in this order. When a write fails the function returns at once, and the
    // keys already written stay as this function left them.
    const std::pair<std::string_view, std::string> values[] = {
        {kLedgerId, state.ledgerId},
        {kFolder, state.folder},
        {kSentMillis, std::to_string(state.sent.millis)},
        {kSentCounter, std::to_string(state.sent.counter)},
        {kWrittenSegment, std::to_string(state.written.segment)},
        {kWrittenSequence, std::to_string(state.written.sequence)},
        {kWriter, state.writer}};
    for (const auto& [key, text] : values) {
        if (Status kept = keepSyncValue(cursor, key, text); !kept) return kept;
    }
    return Status::ok();
}

Status forgetShareState(LedgerCursor& cursor) {
    // The id is read before the keys are forgotten so it can be copied to kStoppedLedgerId. A
    // ledger that is not shared leaves any earlier stopped id as it was.
    auto ledgerId = readSyncValue(cursor, kLedgerId);
    if (!ledgerId) return ledgerId.status();
    if (!ledgerId->empty()) {
        if (Status kept = keepSyncValue(cursor, kStoppedLedgerId, *ledgerId); !kept) return kept;
    }
    // Sharing again sends the name again.
    if (Status forgot =
            forgetSyncValues(cursor, {kLedgerId, kFolder, kSentMillis, kSentCounter, kSentName,
                                      kWrittenSegment, kWrittenSequence, kWriter, kResentMillis});
        !forgot) {
        return forgot;
    }
    // With every row gone, readMergedLogs returns an empty map until keepMergedLog records
    // positions again.
    return cursor.run(sqlText({"DELETE FROM ", schema::kMergedTable}), {});
}

Result<std::int64_t> readResentMillis(LedgerCursor& cursor) {
    auto value = readSyncValue(cursor, kResentMillis);
    if (!value) return value.status();
    // An unset value is empty and parses to 0, which is the 'never' value.
    return static_cast<std::int64_t>(std::atoll(value->c_str()));
}

Status keepResentMillis(LedgerCursor& cursor, std::int64_t millis) {
    return keepSyncValue(cursor, kResentMillis, std::to_string(millis));
}

Result<std::string> readStoppedShareId(LedgerCursor& cursor) {
    return readSyncValue(cursor, kStoppedLedgerId);
}

Result<std::map<std::string, MergedLog>> readMergedLogs(LedgerCursor& cursor) {
    std::map<std::string, MergedLog> logs;
    const Status read = cursor.forEachRow(
        sqlText({"SELECT \"电脑\", \"段\", \"位置\", \"下一序号\", \"最后修改\" FROM ",
                 schema::kMergedTable}),
        {}, [&](const RowReader& row) {
            // operator[] makes an entry the first time a computer id is seen, and a repeated id
            // would overwrite the earlier row's fields.
            MergedLog& log = logs[std::string(row.text(0))];
            log.position.segment = static_cast<std::uint32_t>(row.whole(1));
            log.position.offset = static_cast<std::uint64_t>(row.whole(2));
            log.position.nextSequence = static_cast<std::uint64_t>(row.whole(3));
            // The last change is stored as text by keepMergedLog, so it is parsed back with atoll,
            // while the position columns are read as whole numbers.
            log.lastChangeMillis = std::atoll(std::string(row.text(4)).c_str());
        });
    if (!read) return read;
    return logs;
}

Status keepMergedLog(LedgerCursor& cursor, const std::string& computer, const MergedLog& merged) {
    // Built once on first use, because the statement text never changes.
    static const std::string keep = sqlText(
        {"INSERT OR REPLACE INTO ", schema::kMergedTable,
         " (\"电脑\", \"段\", \"位置\", \"下一序号\", \"最后修改\") VALUES (?, ?, ?, ?, ?)"});
    // With INSERT OR REPLACE, a row that conflicts on a unique constraint of the table is replaced
    // rather than making the insert fail.
    return cursor.run(keep, {computer, static_cast<long long>(merged.position.segment),
                             static_cast<long long>(merged.position.offset),
                             static_cast<long long>(merged.position.nextSequence),
                             std::to_string(merged.lastChangeMillis)});
}

Result<std::map<std::string, ComputerNote>> readComputerNotes(LedgerCursor& cursor) {
    auto values = readSyncValues(cursor);
    if (!values) return values.status();
    std::map<std::string, ComputerNote> notes;
    for (const auto& [key, value] : *values) {
        // rfind(prefix, 0) == 0 tests for a prefix, and the rest of the key is the computer id:
        // kNameOf followed by "A7" sets notes["A7"].name. A computer with only one of the two keys
        // still gets an entry whose other field keeps its default.
        if (key.rfind(kNameOf, 0) == 0) notes[key.substr(kNameOf.size())].name = value;
        if (key.rfind(kStoppedOf, 0) == 0)
            notes[key.substr(kStoppedOf.size())].stopped = value == "1";
    }
    return notes;
}

Status keepComputerNote(LedgerCursor& cursor, const std::string& computer,
                        const ComputerNote& note) {
    // The name is written first, and a failure there leaves the stopped flag unwritten.
    if (Status kept = keepSyncValue(cursor, std::string(kNameOf) + computer, note.name); !kept) {
        return kept;
    }
    return keepSyncValue(cursor, std::string(kStoppedOf) + computer, note.stopped ? "1" : "0");
}

Result<std::string> readSentComputerName(LedgerCursor& cursor) {
    return readSyncValue(cursor, kSentName);
}

Status keepSentComputerName(LedgerCursor& cursor, const std::string& name) {
    return keepSyncValue(cursor, kSentName, name);
}

}  // namespace pennywren
