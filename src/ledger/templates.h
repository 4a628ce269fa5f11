#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// The bytes of an empty ledger and an empty diary, built with the program.
std::string_view ledgerTemplate();
std::string_view diaryTemplate();

// Writes the template to a new file; fails when the path exists or cannot be
// written, and then leaves no file behind.
Status writeLedgerTemplate(const std::string& path);
Status writeDiaryTemplate(const std::string& path);

}  // namespace pennywren
