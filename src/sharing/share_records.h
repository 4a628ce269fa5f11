#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledger/shared_entries.h"
#include "platform/status.h"

namespace pennywren {

// What one log record carries: the states of Entries as the computer that
// wrote it had them. A state says everything about its Entry, so a record may
// arrive late, twice or out of order: the later time of each Entry wins.
inline constexpr std::size_t kEntriesPerRecord = 500;

std::string encodeEntryStates(const std::vector<SharedEntry>& states);
// Damaged when the bytes are not a record of this kind or version.
Result<std::vector<SharedEntry>> decodeEntryStates(std::string_view payload);

}  // namespace pennywren
