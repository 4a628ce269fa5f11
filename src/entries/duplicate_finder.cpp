/*
 * Opens a store connection of its own, binds a cursor to it, and answers one Entry at a time
 * whether a row with the same date, amounts, description and person exists. holds batches its
 * queries into transactions of kQuestionsPerTransaction: after that many it commits and begins the
 * next one. The destructor commits whatever transaction is still open.
 */
#include "entries/duplicate_finder.h"

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace {

constexpr int kQuestionsPerTransaction = 4096;

}  // namespace

Result<std::unique_ptr<DuplicateFinder>> DuplicateFinder::open(const std::string& ledgerPath) {
    std::unique_ptr<DuplicateFinder> finder(new DuplicateFinder);
    if (Status connected = finder->store_.connect(ledgerPath); !connected) return connected;
    finder->store_.bindCursor(finder->cursor_);
    return finder;
}

DuplicateFinder::~DuplicateFinder() {
    if (inTransaction_) (void)store_.commit();
}

Result<bool> DuplicateFinder::holds(const Entry& entry) {
    // The 4097th question first commits the full batch. inTransaction_ is cleared before the
    // commit, so if the commit fails the next call begins a fresh transaction.
    if (inTransaction_ && askedInTransaction_ == kQuestionsPerTransaction) {
        inTransaction_ = false;
        if (Status ended = store_.commit(); !ended) return ended;
    }
    if (!inTransaction_) {
        if (Status begun = store_.beginTransaction(); !begun) return begun;
        inTransaction_ = true;
        askedInTransaction_ = 0;
    }
    ++askedInTransaction_;
    bool found = false;
    // LIMIT 1 stops at the first match, so the callback runs at most once. The description and
    // person compare byte for byte.
    const Status read = cursor_.forEachRow(
        sqlText({"SELECT 1 FROM ", schema::kEntryTable,
                 " WHERE 我的日期 = ? AND 我的支出 = ? AND 我的收入 = ? AND "
                 "我的备注 = ? COLLATE BINARY AND 我的操作员 = ? COLLATE BINARY LIMIT 1"}),
        {entry.dateText, entry.expense, entry.income, entry.note, entry.person},
        [&](const RowReader&) { found = true; });
    if (!read) return read;
    return found;
}

}  // namespace pennywren
