/*
 * Supplies the ledger side of the generic bin window: seven column headings with a sample text per
 * column, the rows read from the ledger's bin, and restore and purge by bin number. Everything is
 * tied to the ledger path taken at construction. binRows confirms that path itself, and restore
 * and purge hand it on with each call. Any bin change triggers a coalesced refill, and a ledger
 * switch closes the window.
 */
#include "entries/ui/recycle_bin_window.h"

#include "entries/recycle_bin.h"
#include "ledger/conversions.h"
#include "platform/ui/coalesced_call.h"

namespace pennywren {

namespace {

// An amount that isNonZeroAmount rejects shows as an empty cell rather than a 0, so an entry that
// was only an expense leaves its income cell blank.
QString amountText(double amount) {
    return isNonZeroAmount(amount) ? QString::fromStdString(numberText(amount)) : QString();
}

}  // namespace

RecycleBinWindow::RecycleBinWindow(CurrentLedger& ledger, Dialogs& dialogs, QWidget* parent)
    : BinWindow(QStringLiteral("回收站"), QStringLiteral("已删除的记录"),
                {QStringLiteral("编号"), QStringLiteral("事件日期"), QStringLiteral("支出金额"),
                 QStringLiteral("收入金额"), QStringLiteral("经手人"), QStringLiteral("备注"),
                 QStringLiteral("删除时间")},
                {QStringLiteral("99999"), QStringLiteral("2026/12/31"), QStringLiteral("99999.99"),
                 QStringLiteral("99999.99"), QStringLiteral("妈妈妈妈"), QString(),
                 QStringLiteral("2026/12/31 23:59:59")},
                5, dialogs, parent),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    // switchSubscription_ is a member, so the close-on-switch handler is held for as long as the
    // window exists.
    setObjectName("recycleBinWindow");
    // Filled once control is back: a restore of several rows announces each
    // while the rows are still being read.
    auto* refill = new CoalescedCall(this, [this] { fill(); });
    // Only changes that set binChanged count. The lambda keeps just the CoalescedCall pointer, and
    // that object is a child of this window.
    changesSubscription_ = ledger.onEntriesChanged([refill](const EntryChanges& changes) {
        if (changes.binChanged) refill->request();
    });
    // The first listing is made here, without waiting for a change.
    fill();
}

Result<std::vector<BinWindow::Row>> RecycleBinWindow::binRows() {
    // When the ledger this window opened on is no longer current, its status goes back to
    // BinWindow before anything is read.
    if (Status current = ledger_.confirm(ledgerPath_); !current) return current;
    const auto bin = listBin(ledger_.cursor());
    if (!bin) return bin.status();
    std::vector<Row> rows;
    rows.reserve(bin->size());
    for (const BinnedEntry& item : *bin) {
        // Each row is keyed by its bin number, which restore and purge get back. The first column
        // shows the entry's own id. The date column keeps the first ten characters of dateText.
        rows.push_back(
            {item.binId,
             {QString::number(item.entry.id),
              QString::fromStdString(item.entry.dateText.substr(0, 10)),
              amountText(item.entry.expense), amountText(item.entry.income),
              QString::fromStdString(item.entry.person), QString::fromStdString(item.entry.note),
              QString::fromStdString(item.deletedAt)}});
    }
    return rows;
}

Status RecycleBinWindow::restoreOne(long long binId) {
    // Only the status matters here; the value restoreBinnedEntry returns is dropped.
    return restoreBinnedEntry(ledger_, ledgerPath_, binId).status();
}

Result<bool> RecycleBinWindow::purge(const std::vector<long long>& binIds, Prompts& prompts) {
    // The prompts go straight through together with the opening ledger's path; the result is true
    // when entries were removed.
    return purgeBinnedEntries(ledger_, ledgerPath_, binIds, prompts);
}

}  // namespace pennywren
