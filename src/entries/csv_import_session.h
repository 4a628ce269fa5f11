#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entries/entry_writes.h"
#include "ledger/current_ledger.h"
#include "ledger/entry.h"
#include "ledger/entry_history.h"
#include "platform/status.h"

namespace pennywren {

// An import holds its Entries for a redo up to this many; beyond, only their
// run, so a large import can be undone but not redone.
inline constexpr std::size_t kRedoableImport = 10000;

// Adds the Entries of an import batch by batch, all in one write, with their
// keys and counts as the editor would store them: all of them or none. One
// undo takes the whole import back.
class CsvImportSession {
  public:
    // Starts the transaction; fails unless the ledger at the path is current.
    static Result<std::unique_ptr<CsvImportSession>> begin(CurrentLedger& ledger,
                                                           const std::string& ledgerPath);
    // Takes back what was not committed.
    ~CsvImportSession() = default;
    CsvImportSession(const CsvImportSession&) = delete;
    CsvImportSession& operator=(const CsvImportSession&) = delete;

    Status add(const std::vector<Entry>& entries);
    long long added() const { return added_; }
    // Settles the month totals and commits; returns how many were added.
    Result<long long> commit();
    // Takes back everything added: the ledger is as before.
    void abandon();

  private:
    explicit CsvImportSession(std::unique_ptr<EntryWrite> write) : write_(std::move(write)) {}

    std::unique_ptr<EntryWrite> write_;  // none once committed or abandoned
    long long added_ = 0;
    EntryAction undoable_{EntryActionKind::Add, {}, {}, {}, EntryRun{}};
};

}  // namespace pennywren
