#include "sharing/share_records.h"

#include "sharing/byte_codec.h"

namespace pennywren {

namespace {

// The first byte of a record: what it holds, in which version.
constexpr std::uint8_t kEntryStates = 1;

}  // namespace

std::string encodeEntryStates(const std::vector<SharedEntry>& states) {
    ByteWriter out;
    out.u8(kEntryStates);
    out.u32(static_cast<std::uint32_t>(states.size()));
    for (const SharedEntry& state : states) {
        out.string(state.globalId);
        out.i64(state.changed.millis);
        out.u32(state.changed.counter);
        out.string(state.changed.computer);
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
    if (in.u8() != kEntryStates) return Status::damaged("共享记录的种类不认识, 可能来自较新的程序");
    const std::uint32_t count = in.u32();
    std::vector<SharedEntry> states;
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        SharedEntry state;
        state.globalId = in.string();
        state.changed.millis = in.i64();
        state.changed.counter = in.u32();
        state.changed.computer = in.string();
        const std::uint8_t place = in.u8();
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
    if (!in.atEnd()) return Status::damaged("共享记录不完整");
    return states;
}

}  // namespace pennywren
