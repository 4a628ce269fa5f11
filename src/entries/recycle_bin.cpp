/*
 * Runs each recycle-bin action as one ledger write: writeBin begins an EntryWrite, runs the action
 * on it and commits only when the action succeeds. binKeepDays turns the setting into the age
 * limit that emptyExpiredBin applies.
 */
#include "entries/recycle_bin.h"

#include <algorithm>

#include "entries/entry_writes.h"
#include "ledger/conversions.h"

namespace pennywren {

namespace {

// Runs the change as one write of the ledger at the path.
template <typename Change>
Status writeBin(CurrentLedger& ledger, const std::string& ledgerPath, Change change) {
    auto write = EntryWrite::begin(ledger, ledgerPath);
    if (!write) return write.status();
    // A failed change returns its status before commit is called.
    if (Status changed = change(**write); !changed) return changed;
    return (*write)->commit().status();
}

}  // namespace

int binKeepDays(const Settings& settings) {
    // A setting of 0 or below takes the key's fallback, and larger values are capped, so 500000
    // becomes 100000 and the cast to int cannot overflow.
    constexpr long long kLongest = 100000;  // some 270 years: "keep for ever"
    const long long days = textToWholeNumber(settings.readSetting(kBinKeepDays));
    if (days <= 0) return static_cast<int>(textToWholeNumber(kBinKeepDays.fallback));
    return static_cast<int>(std::min(days, kLongest));
}

Status emptyExpiredBin(CurrentLedger& ledger, const std::string& ledgerPath,
                       const Settings& settings, const DateTime& now) {
    return writeBin(ledger, ledgerPath, [&](EntryWrite& write) {
        return write.purgeBinOlderThan(binKeepDays(settings), now);
    });
}

Result<int> restoreBinnedEntry(CurrentLedger& ledger, const std::string& ledgerPath,
                               long long binId) {
    int id = 0;
    // The restored number is known only inside the write, so the lambda passes it out through id.
    const Status restored = writeBin(ledger, ledgerPath, [&](EntryWrite& write) {
        auto back = write.restoreFromBin(binId);
        if (!back) return back.status();
        id = *back;
        return Status::ok();
    });
    if (!restored) return restored;
    return id;
}

Result<bool> purgeBinnedEntries(CurrentLedger& ledger, const std::string& ledgerPath,
                                const std::vector<long long>& binIds, Prompts& prompts) {
    // An empty selection returns false without asking, and so does a "no" answer; neither writes
    // the ledger.
    if (binIds.empty()) return false;
    if (!prompts.askYesNo("询问", "是否彻底删除选中的记录? 彻底删除后不能恢复。",
                          MessageIcon::Question)) {
        return false;
    }
    const Status purged =
        writeBin(ledger, ledgerPath, [&](EntryWrite& write) { return write.purgeFromBin(binIds); });
    if (!purged) return purged;
    return true;
}

}  // namespace pennywren
