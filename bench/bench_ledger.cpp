/*
 * Builds the ledgers the benchmarks run on. scratchFolder wipes and recreates a folder under the
 * system temp directory. Each Ledger gets its own folder, where its constructor writes the
 * template file, connects the store, upgrades it and binds the cursor. insertEntries fills a bound
 * cursor inside one transaction. filledLedger builds a single 100,000-entry Ledger on its first
 * call and returns that same one afterwards.
 */
#include "bench_ledger.h"

#include <cstdlib>
#include <filesystem>

#include "ledger/entry_records.h"
#include "ledger/month_totals.h"
#include "ledger/schema_version.h"
#include "ledger/templates.h"

namespace pennywren::bench {

std::string scratchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / "pennywren-bench" / name;
    // Removing first makes every call start empty, so anything left from an earlier run under this
    // name is lost.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

Status insertEntries(LedgerStore& store, LedgerCursor& cursor, int count) {
    if (Status begun = store.beginTransaction(); !begun) return begun;
    DateTime day{2010, 1, 1, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        // The day advances at i = 26, 53, 80 and so on: the first day holds 26 entries and each
        // later day holds 27.
        if (i % 27 == 26) day = addDays(day, 1);
        DateTime at = day;
        at.hour = (i * 7) % 24;
        at.minute = (i * 13) % 60;
        const bool income = i % 10 == 0;
        // i*37 % 5000 lies in 0..4999, so the amount lies between 1.0 and 500.9.
        const double amount = 1 + (i * 37 % 5000) / 10.0;
        auto added =
            addEntry(cursor, makeEntry(at, income ? amount : 0, income ? 0 : amount,
                                       "奶粉 " + std::to_string(i % 50), i % 3 ? "妈妈" : "爸爸"));
        if (!added) return added.status();
    }
    if (auto settled = settleMonthTotals(cursor); !settled) return settled.status();
    return store.commit();
}

Ledger::Ledger() {
    // Numbers the folders ledger1, ledger2 and so on, so two Ledgers never share a file.
    static int counter = 0;
    path = scratchFolder("ledger" + std::to_string(++counter)) + "/baby.mdb";
    if (!writeLedgerTemplate(path) || !store.connect(path) ||
        !upgradeLedger(store, path + ".backup")) {
        std::abort();
    }
    store.bindCursor(cursor);
}

Ledger& filledLedger() {
    // A function-local static, so it is built once, and the Ledger is never freed.
    static Ledger* ledger = [] {
        auto* filled = new Ledger;
        if (!insertEntries(filled->store, filled->cursor, 100000)) std::abort();
        return filled;
    }();
    return *ledger;
}

}  // namespace pennywren::bench
