#pragma once

#include <string>

#include "ledger/current_ledger.h"
#include "platform/ui/bin_window.h"

namespace pennywren {

// "回收站": the deleted entries of the ledger current when it opened, latest
// deletion first; they can go back into the ledger or be removed for good.
// Follows every change of the bin, whichever window made it. It closes when
// another ledger is about to become current; a listing, restore or purge that
// still reaches it afterwards is refused with a message and writes nothing
// (CurrentLedger::confirm on the ledger it opened on).
class RecycleBinWindow : public BinWindow {
    Q_OBJECT
  public:
    RecycleBinWindow(CurrentLedger& ledger, Dialogs& dialogs, QWidget* parent = nullptr);

  protected:
    Result<std::vector<Row>> binRows() override;
    Status restoreOne(long long binId) override;
    Result<bool> purge(const std::vector<long long>& binIds, Prompts& prompts) override;

  private:
    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    CurrentLedger::Subscription switchSubscription_;
    CurrentLedger::Subscription changesSubscription_;
};

}  // namespace pennywren
