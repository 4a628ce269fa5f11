#pragma once

#include <memory>
#include <string>

#include "ledger/entry.h"
#include "ledger/ledger_store.h"
#include "platform/status.h"

namespace pennywren {

// Tells whether a ledger holds an Entry already: the same time, amounts,
// description and person. Works on a connection of its own, which only reads,
// so a worker thread can ask while the windows keep theirs. The questions are
// asked in read transactions of a few thousand, which spares the file locks
// of each and keeps a writer waiting for no more than milliseconds; the last
// one lasts until the finder is gone, so it must not outlive its questions.
class DuplicateFinder {
  public:
    static Result<std::unique_ptr<DuplicateFinder>> open(const std::string& ledgerPath);
    ~DuplicateFinder();

    Result<bool> holds(const Entry& entry);

  private:
    DuplicateFinder() = default;

    LedgerStore store_;
    LedgerCursor cursor_;
    int askedInTransaction_ = 0;
    bool inTransaction_ = false;
};

}  // namespace pennywren
