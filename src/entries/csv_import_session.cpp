#include "entries/csv_import_session.h"

#include <map>

#include "entries/frequency_learning.h"
#include "ledger/conversions.h"
#include "ledger/entry_records.h"
#include "ledger/month_totals.h"

namespace pennywren {

Result<std::unique_ptr<CsvImportSession>> CsvImportSession::begin(CurrentLedger& ledger,
                                                                  const std::string& ledgerPath) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    if (Status begun = ledger.store().beginTransaction(); !begun) return begun;
    return std::unique_ptr<CsvImportSession>(new CsvImportSession(ledger));
}

CsvImportSession::~CsvImportSession() { abandon(); }

Status CsvImportSession::add(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        auto id = addEntry(ledger_.cursor(), entry);
        if (!id) return id.status().withContext("没有导入任何记录: ");
        Entry stored = entry;
        stored.id = *id;
        extendRun(*undoable_.run, stored);
        if (++added_ <= static_cast<long long>(kRedoableImport)) {
            undoable_.after.push_back(std::move(stored));
        } else if (!undoable_.after.empty()) {
            std::vector<Entry>().swap(undoable_.after);
        }
    }
    return learn(entries).withContext("没有导入任何记录: ");
}

// Each learned value of the batch is counted once with its number of uses.
Status CsvImportSession::learn(const std::vector<Entry>& entries) {
    std::map<std::pair<EntryKind, std::string>, std::pair<double, int>> amounts;
    std::map<std::pair<EntryKind, std::string>, int> descriptions;
    std::map<std::string, int> persons;
    for (const Entry& entry : entries) {
        const bool expense = isNonZeroAmount(entry.expense);
        const EntryKind kind = expense ? EntryKind::Expense : EntryKind::Income;
        const double amount = expense ? entry.expense : entry.income;
        auto& counted = amounts[{kind, numberText(amount)}];
        counted.first = amount;
        ++counted.second;
        ++descriptions[{kind, entry.note}];
        ++persons[entry.person];
    }
    LedgerCursor& cursor = ledger_.frequencyCursor();
    for (const auto& [key, counted] : amounts) {
        if (Status s = learnAmount(cursor, key.first, counted.first, counted.second); !s) return s;
    }
    for (const auto& [key, times] : descriptions) {
        if (Status s = learnDescription(cursor, key.first, key.second, times); !s) return s;
    }
    for (const auto& [person, times] : persons) {
        if (Status s = learnPersonName(cursor, person, times); !s) return s;
    }
    return Status::ok();
}

Result<long long> CsvImportSession::commit() {
    Status written = settleMonthTotals(ledger_.cursor());
    if (written) written = ledger_.store().commit();
    if (!written) {
        abandon();
        return written.withContext("没有导入任何记录: ");
    }
    open_ = false;
    if (added_ > 0) {
        // A small import keeps its Entries, so it can be redone like any addition.
        if (!undoable_.after.empty()) undoable_.run.reset();
        ledger_.history().record(std::move(undoable_));
    }
    return added_;
}

void CsvImportSession::abandon() {
    if (!open_) return;
    open_ = false;
    (void)ledger_.store().rollback();
    ledger_.cursor().closeCursor();
}

}  // namespace pennywren
