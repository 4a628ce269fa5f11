#pragma once

#include <string>
#include <vector>

#include "ledger/current_ledger.h"
#include "ledger/entry_bin.h"
#include "platform/date_time.h"
#include "platform/prompts.h"
#include "platform/settings.h"

namespace pennywren {

inline constexpr SettingKey kBinKeepDays{"回收站保留天数", "30"};

// How many days the bins keep what was deleted: the setting, or 30 when it
// holds no positive number.
int binKeepDays(const Settings& settings);

// At start-up: what was deleted longer ago than the setting says leaves the bin.
Status emptyExpiredBin(CurrentLedger& ledger, const std::string& ledgerPath,
                       const Settings& settings, const DateTime& now);

// "恢复": the binned Entry back into the ledger it was deleted from; its number.
Result<int> restoreBinnedEntry(CurrentLedger& ledger, const std::string& ledgerPath,
                               long long binId);

// "彻底删除": after the question, the binned Entries are gone for good. True when removed.
Result<bool> purgeBinnedEntries(CurrentLedger& ledger, const std::string& ledgerPath,
                                const std::vector<long long>& binIds, Prompts& prompts);

}  // namespace pennywren
