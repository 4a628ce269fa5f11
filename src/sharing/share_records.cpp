/*
 * Turns the three kinds of log payload (a batch of Entry states, a profile or notepad row, and a
 * computer's note about itself) into bytes and back, through ByteWriter and ByteReader. Each
 * payload starts with a kind byte, which the matching decoder checks and the holds functions test,
 * so a reader can pick the right decoder first. The encoder and decoder of a kind handle the same
 * fields in the same order, so a change to one must be made to the other or records already
 * written stop decoding. Each decoder gives Damaged unless it read the payload exactly to its end.
 */
#include "sharing/share_records.h"

#include <type_traits>
#include <variant>

#include "sharing/byte_codec.h"

namespace pennywren {

namespace {

// The first byte of a record: what it holds, in which version.
constexpr std::uint8_t kEntryStates = 1;
constexpr std::uint8_t kRowState = 2;
constexpr std::uint8_t kComputerNote = 3;

// How a value of a row is written: its kind, then the value.
enum class ValueKind : std::uint8_t { Null, Whole, Number, Text, Bytes };

// Writes the kind byte chosen from the type the variant holds, then the value: integers as i64,
// doubles as f64, and text and blobs both as length-prefixed strings that only the kind byte tells
// apart. The last branch is the blob.
void writeValue(ByteWriter& out, const SqlValue& value) {
    std::visit(
        [&](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.u8(static_cast<std::uint8_t>(ValueKind::Null));
            } else if constexpr (std::is_same_v<T, long long>) {
                out.u8(static_cast<std::uint8_t>(ValueKind::Whole));
                out.i64(held);
            } else if constexpr (std::is_same_v<T, double>) {
                out.u8(static_cast<std::uint8_t>(ValueKind::Number));
                out.f64(held);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.u8(static_cast<std::uint8_t>(ValueKind::Text));
                out.string(held);
            } else {
                out.u8(static_cast<std::uint8_t>(ValueKind::Bytes));
                out.string(
                    std::string_view(reinterpret_cast<const char*>(held.data()), held.size()));
            }
        },
        value.variant());
}

// Reads a kind byte, then as much as that kind wrote. A kind byte above Bytes falls to the default
// and gives null without reading any value bytes.
SqlValue readValue(ByteReader& in) {
    switch (static_cast<ValueKind>(in.u8())) {
        case ValueKind::Whole:
            return static_cast<long long>(in.i64());
        case ValueKind::Number:
            return in.f64();
        case ValueKind::Text:
            return in.string();
        case ValueKind::Bytes: {
            const std::string bytes = in.string();
            return Blob(bytes.begin(), bytes.end());
        }
        case ValueKind::Null:
        default:
            return {};
    }
}

// A time goes out as millis, counter and computer id; readTime reads them back in that order.
void writeTime(ByteWriter& out, const HybridTime& time) {
    out.i64(time.millis);
    out.u32(time.counter);
    out.string(time.computer);
}

HybridTime readTime(ByteReader& in) {
    HybridTime time;
    time.millis = in.i64();
    time.counter = in.u32();
    time.computer = in.string();
    return time;
}

}  // namespace

// The count comes once, then each state gives its id, time and place. A Gone state carries nothing
// more, and only a Bin state adds its deletion time after the Entry's fields.
std::string encodeEntryStates(const std::vector<SharedEntry>& states) {
    ByteWriter out;
    out.u8(kEntryStates);
    out.u32(static_cast<std::uint32_t>(states.size()));
    for (const SharedEntry& state : states) {
        out.string(state.globalId);
        writeTime(out, state.changed);
        out.u8(static_cast<std::uint8_t>(state.place));
        if (state.place == EntryPlace::Gone) continue;
        const Entry& entry = state.entry;
        out.string(entry.dateText);
        out.f64(entry.income);
        out.f64(entry.expense);
        out.string(entry.note);
        out.string(entry.person);
        out.string(entry.dayKey);
        out.string(entry.monthKey);
        out.string(entry.yearKey);
        if (state.place == EntryPlace::Bin) out.string(state.deletedAt);
    }
    return out.bytes();
}

Result<std::vector<SharedEntry>> decodeEntryStates(std::string_view payload) {
    ByteReader in(payload);
    // Because the kind byte is checked first, a row or note payload given here is refused as
    // Damaged.
    if (in.u8() != kEntryStates) return Status::damaged("共享记录的种类不认识, 可能来自较新的程序");
    const std::uint32_t count = in.u32();
    std::vector<SharedEntry> states;
    // The loop stops once the reader fails, so it reads nothing further after that; the end check
    // below then decides the result.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        SharedEntry state;
        state.globalId = in.string();
        state.changed = readTime(in);
        const std::uint8_t place = in.u8();
        // Place bytes above Gone are refused before the cast, so no unnamed enum value is stored.
        if (place > static_cast<std::uint8_t>(EntryPlace::Gone)) {
            return Status::damaged("共享记录中的位置不认识");
        }
        state.place = static_cast<EntryPlace>(place);
        if (state.place != EntryPlace::Gone) {
            Entry& entry = state.entry;
            entry.dateText = in.string();
            entry.income = in.f64();
            entry.expense = in.f64();
            entry.note = in.string();
            entry.person = in.string();
            entry.dayKey = in.string();
            entry.monthKey = in.string();
            entry.yearKey = in.string();
            if (state.place == EntryPlace::Bin) state.deletedAt = in.string();
        }
        states.push_back(std::move(state));
    }
    // Unless the reader stands exactly at the payload's end, the whole record is Damaged and none
    // of its states are returned.
    if (!in.atEnd()) return Status::damaged("共享记录不完整");
    return states;
}

// Only the kind byte is tested; an empty payload holds no row.
bool holdsRowState(std::string_view payload) {
    return !payload.empty() && static_cast<std::uint8_t>(payload[0]) == kRowState;
}

std::string encodeRowState(const SharedRowState& state) {
    ByteWriter out;
    out.u8(kRowState);
    out.u8(static_cast<std::uint8_t>(state.row));
    writeTime(out, state.changed);
    out.u32(static_cast<std::uint32_t>(state.values.size()));
    for (const SqlValue& value : state.values) writeValue(out, value);
    return out.bytes();
}

Result<SharedRowState> decodeRowState(std::string_view payload) {
    ByteReader in(payload);
    if (in.u8() != kRowState) return Status::damaged("共享记录的种类不认识, 可能来自较新的程序");
    SharedRowState state;
    const std::uint8_t row = in.u8();
    // Only Profile and Notepad are accepted; any other row byte makes the record Damaged.
    if (row != static_cast<std::uint8_t>(SharedRow::Profile) &&
        row != static_cast<std::uint8_t>(SharedRow::Notepad)) {
        return Status::damaged("共享记录中的行不认识");
    }
    state.row = static_cast<SharedRow>(row);
    state.changed = readTime(in);
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) state.values.push_back(readValue(in));
    if (!in.atEnd()) return Status::damaged("共享记录不完整");
    return state;
}

bool holdsComputerNote(std::string_view payload) {
    return !payload.empty() && static_cast<std::uint8_t>(payload[0]) == kComputerNote;
}

std::string encodeComputerNote(const ComputerNote& note) {
    ByteWriter out;
    out.u8(kComputerNote);
    out.string(note.name);
    out.u8(note.stopped ? 1 : 0);
    return out.bytes();
}

Result<ComputerNote> decodeComputerNote(std::string_view payload) {
    ByteReader in(payload);
    if (in.u8() != kComputerNote) {
        return Status::damaged("共享记录的种类不认识, 可能来自较新的程序");
    }
    ComputerNote note;
    note.name = in.string();
    // The flag is written as 1 or 0, and any nonzero byte reads as stopped.
    note.stopped = in.u8() != 0;
    if (!in.atEnd()) return Status::damaged("共享记录不完整");
    return note;
}

}  // namespace pennywren
