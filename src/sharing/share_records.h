#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledger/shared_entries.h"
#include "platform/sql_value.h"
#include "platform/status.h"

namespace pennywren {

// What one log record carries: the states of Entries as the computer that
// wrote it had them. A state says everything about its Entry, so a record may
// arrive late, twice or out of order: the later time of each Entry wins.
inline constexpr std::size_t kEntriesPerRecord = 500;

std::string encodeEntryStates(const std::vector<SharedEntry>& states);
// Damaged when the bytes are not a record of this kind or version.
Result<std::vector<SharedEntry>> decodeEntryStates(std::string_view payload);

// The ledger's single rows every computer keeps alike, whole: the profile
// (name, access password, the child's birth, sex and photo) and the notepad.
enum class SharedRow : std::uint8_t { Profile = 1, Notepad = 2 };
struct SharedRowState {
    SharedRow row = SharedRow::Profile;
    HybridTime changed;
    std::vector<SqlValue> values;  // in the order of sharedRowColumns(row)
};
std::string encodeRowState(const SharedRowState& state);
Result<SharedRowState> decodeRowState(std::string_view payload);
// Whether the record holds a row rather than Entries.
bool holdsRowState(std::string_view payload);

// What a computer says of itself: the name its user gave it, and whether it
// stopped sharing. The latest note in its log holds.
struct ComputerNote {
    std::string name;
    bool stopped = false;
};
std::string encodeComputerNote(const ComputerNote& note);
Result<ComputerNote> decodeComputerNote(std::string_view payload);
bool holdsComputerNote(std::string_view payload);

}  // namespace pennywren
