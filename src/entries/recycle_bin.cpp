#include "entries/recycle_bin.h"

#include <algorithm>

#include "ledger/conversions.h"
#include "ledger/month_totals.h"

namespace pennywren {

namespace {

// Runs the change in one transaction of the ledger at the path.
template <typename Change>
Status inTransaction(CurrentLedger& ledger, const std::string& ledgerPath, Change change) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    return ledger.store().inTransaction([&] {
        Status changed = change(ledger.cursor());
        if (!changed) return changed;
        return settleMonthTotals(ledger.cursor());
    });
}

}  // namespace

int binKeepDays(const Settings& settings) {
    constexpr long long kLongest = 100000;  // some 270 years: "keep for ever"
    const long long days = textToWholeNumber(settings.readSetting(kBinKeepDays));
    if (days <= 0) return static_cast<int>(textToWholeNumber(kBinKeepDays.fallback));
    return static_cast<int>(std::min(days, kLongest));
}

Status emptyExpiredBin(CurrentLedger& ledger, const Settings& settings, const DateTime& now) {
    return inTransaction(ledger, ledger.path(), [&](LedgerCursor& cursor) {
        return purgeBinOlderThan(cursor, binKeepDays(settings), now);
    });
}

Result<int> restoreBinnedEntry(CurrentLedger& ledger, const std::string& ledgerPath,
                               long long binId) {
    int id = 0;
    const Status restored = inTransaction(ledger, ledgerPath, [&](LedgerCursor& cursor) {
        auto back = restoreFromBin(cursor, binId);
        if (!back) return back.status();
        id = *back;
        return Status::ok();
    });
    if (!restored) return restored;
    return id;
}

Result<bool> purgeBinnedEntries(CurrentLedger& ledger, const std::string& ledgerPath,
                                const std::vector<long long>& binIds, Prompts& prompts) {
    if (binIds.empty()) return false;
    if (!prompts.askYesNo("询问", "是否彻底删除选中的记录? 彻底删除后不能恢复。",
                          MessageIcon::Question)) {
        return false;
    }
    const Status purged = inTransaction(
        ledger, ledgerPath, [&](LedgerCursor& cursor) { return purgeFromBin(cursor, binIds); });
    if (!purged) return purged;
    return true;
}

}  // namespace pennywren
