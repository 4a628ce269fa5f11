/*
 * Wraps one EntryWrite around a whole import: add stores each batch and builds a single Add action
 * for the history, commit records that action inside the write's commit, and abandon drops the
 * write uncommitted. Once write_ is reset, every further add or commit is refused.
 */
#include "entries/csv_import_session.h"

namespace pennywren {

Result<std::unique_ptr<CsvImportSession>> CsvImportSession::begin(CurrentLedger& ledger,
                                                                  const std::string& ledgerPath) {
    auto write = EntryWrite::begin(ledger, ledgerPath);
    if (!write) return write.status();
    return std::unique_ptr<CsvImportSession>(new CsvImportSession(std::move(write).value()));
}

Status CsvImportSession::add(const std::vector<Entry>& entries) {
    if (!write_) return Status::refused("导入已结束。");
    for (const Entry& entry : entries) {
        auto id = write_->add(entry);
        // The first failing Entry stops the batch; those added before it stay in the write until
        // commit or abandon.
        if (!id) return id.status().withContext("没有导入任何记录: ");
        Entry stored = entry;
        stored.id = *id;
        // Every Entry extends the run, so undo works at any size; only the first kRedoableImport
        // Entries are also kept for redo.
        extendRun(*undoable_.run, stored);
        if (++added_ <= static_cast<long long>(kRedoableImport)) {
            undoable_.after.push_back(std::move(stored));
        } else if (!undoable_.after.empty()) {
            std::vector<Entry>().swap(undoable_.after);
        }
    }
    return write_->learnAdded(entries).withContext("没有导入任何记录: ");
}

Result<long long> CsvImportSession::commit() {
    if (!write_) return Status::refused("导入已结束。");
    auto written = write_->commit([this](EntryHistory& history) {
        // An import that added nothing leaves no action in the history.
        if (added_ == 0) return;
        // A small import keeps its Entries, so it can be redone like any addition.
        if (!undoable_.after.empty()) undoable_.run.reset();
        history.record(std::move(undoable_));
    });
    // write_ is reset whether or not the commit succeeded, so a failed commit cannot be retried.
    write_.reset();
    if (!written) return written.status().withContext("没有导入任何记录: ");
    return added_;
}

void CsvImportSession::abandon() { write_.reset(); }

}  // namespace pennywren
