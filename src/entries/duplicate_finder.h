#pragma once

#include <memory>
#include <string>

#include "ledger/entry.h"
#include "ledger/ledger_store.h"
#include "platform/status.h"

namespace pennywren {

// Tells whether a ledger holds an Entry already: the same time, amounts,
// description and person. Works on a connection of its own, which only reads,
// so a worker thread can ask while the windows keep theirs; each question is
// a statement of its own, so writers wait for no more than one.
class DuplicateFinder {
  public:
    static Result<std::unique_ptr<DuplicateFinder>> open(const std::string& ledgerPath);

    Result<bool> holds(const Entry& entry);

  private:
    DuplicateFinder() = default;

    LedgerStore store_;
    LedgerCursor cursor_;
};

}  // namespace pennywren
